#pragma once

#include <QThreadPool>

namespace wenu {

// A thread of its own, so that work never waits behind long work on the global
// pool (a speech model loading); pieces run one after the other. The thread
// ends a second after its last piece, and with it the buffers that work kept.
class SingleThreadPool : public QThreadPool
{
public:
    SingleThreadPool()
    {
        setMaxThreadCount(1);
        setExpiryTimeout(1000);
    }
};

} // namespace wenu
