/*
 * Creates the decoding pool on first use; later calls share it.
 */
#include "base/DecodeAway.h"

#include "base/SingleThreadPool.h"

namespace wenu {

QThreadPool &decodingThread()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace wenu
