#pragma once

#include "model/WorkSession.h"

#include <QList>
#include <QObject>

namespace wenu {

// The recent work sessions the full panel lists, as the state last published them.
class WorkSessionList : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<WorkSessionWithDetails> &sessions() const { return m_sessions; }
    void setSessions(const QList<WorkSessionWithDetails> &sessions);

Q_SIGNALS:
    void changed();

private:
    QList<WorkSessionWithDetails> m_sessions;
};

} // namespace wenu
