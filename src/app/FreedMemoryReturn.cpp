/*
 * Under glibc, hands free heap memory back to the system once settleTime passes without another
 * schedule() call restarting the wait.
 */
#include "app/FreedMemoryReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wenu {

FreedMemoryReturn::FreedMemoryReturn(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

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
