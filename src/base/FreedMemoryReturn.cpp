#include "base/FreedMemoryReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wenu {

FreedMemoryReturn::FreedMemoryReturn(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

void FreedMemoryReturn::returnLargeBlocksAtOnce()
{
#if defined(__GLIBC__)
    // Setting the threshold stops glibc from raising it to the size of the
    // largest block freed so far, after which such blocks came from the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void FreedMemoryReturn::schedule()
{
    if (m_timer)
        m_timer->cancel();
    m_timer = m_clock.singleShot(settleTime, this, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

} // namespace wenu
