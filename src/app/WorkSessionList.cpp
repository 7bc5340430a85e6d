/*
 * Keeps the latest list and emits changed only when the contents differ.
 */
#include "app/WorkSessionList.h"

namespace wenu {

void WorkSessionList::setSessions(const QList<WorkSessionWithDetails> &sessions)
{
    if (m_sessions == sessions)
        return;
    m_sessions = sessions;
    Q_EMIT changed();
}

} // namespace wenu
