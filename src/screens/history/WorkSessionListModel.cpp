/*
 * Turns stored sessions into the texts of their cards when a view asks for them, so nothing
 * formatted is kept. New content arrives as a whole list through setSessions() and is announced as
 * a model reset.
 */
#include "screens/history/WorkSessionListModel.h"

#include "panel/format/DurationText.h"
#include "screens/history/HistoryText.h"

namespace wenu {

WorkSessionListModel::WorkSessionListModel(Clock &clock, const QTimeZone &zone, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(clock)
    , m_zone(zone)
{ }

int WorkSessionListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : int(m_sessions.size());
}

QVariant WorkSessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sessions.size())
        return {};
    const WorkSessionWithDetails &session = m_sessions.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return sessionDisplayName(session.base, m_zone);
    case idRole: return session.id;
    // The clock is read on each request, not when the list was set.
    case timeRangeRole: return timeRangeText(session.base, m_clock.now(), m_zone);
    case durationRole: return formatCompactDuration(session.base.durationSeconds.value_or(0));
    case tasksRole: return QStringLiteral("%1 tasks").arg(session.tasksCompletedCount);
    case distractionsRole: return QStringLiteral("%1 distractions").arg(session.distractionsCount);
    default: return {};
    }
}

void WorkSessionListModel::setSessions(const QList<WorkSessionWithDetails> &sessions)
{
    // An equal list causes no reset, so a view keeps its hover state.
    if (sessions == m_sessions)
        return;
    beginResetModel();
    m_sessions = sessions;
    endResetModel();
}

} // namespace wenu
