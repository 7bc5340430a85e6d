#pragma once

#include "base/Clock.h"
#include "model/WorkSession.h"

#include <QAbstractListModel>
#include <QTimeZone>

namespace wenu {

// The session cards of the history: one row per stored session, with the
// texts its card shows.
class WorkSessionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        timeRangeRole, // "9:05 AM - 10:30 AM"
        durationRole, // "1h 25m"
        tasksRole, // "3 tasks"
        distractionsRole, // "1 distractions"
    };

    explicit WorkSessionListModel(Clock &clock = Clock::current(), const QTimeZone &zone = QTimeZone::systemTimeZone(),
                                  QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    // Display: the session's name, or its default name.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const WorkSessionWithDetails &session(int row) const { return m_sessions.at(row); }
    void setSessions(const QList<WorkSessionWithDetails> &sessions);

private:
    Clock &m_clock;
    QTimeZone m_zone;
    QList<WorkSessionWithDetails> m_sessions;
};

} // namespace wenu
