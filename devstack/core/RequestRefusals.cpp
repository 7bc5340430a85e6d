/*
 * Keeps counted refusals per method and path; take() uses up one count of the first exact match.
 */
#include "devstack/core/RequestRefusals.h"

namespace wenu::devstack {

void RequestRefusals::add(const QString &method, const QString &path, int times)
{
    if (times > 0)
        m_pending.append({method.toUpper(), path, times});
}

bool RequestRefusals::take(const QString &method, const QString &path)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        Pending &pending = m_pending[i];
        if (pending.method != method || pending.path != path)
            continue;
        // Removing the entry leaves the reference dangling, so nothing may touch it before the
        // return.
        if (--pending.times == 0)
            m_pending.removeAt(i);
        return true;
    }
    return false;
}

} // namespace wenu::devstack
