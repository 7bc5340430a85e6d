#pragma once

#include "backend/api/WorkSessionStore.h"
#include "state/focus/DistractionRowStore.h"

namespace wenu {

// Distraction and idle rows in the backend's work-session store.
class StoredDistractionRows final : public DistractionRowStore
{
public:
    // store must outlive the rows.
    explicit StoredDistractionRows(WorkSessionStore &store)
        : m_store(store)
    { }

    QCoro::Task<DistractionRowWrite> createDistraction(QString sessionId, QString description,
                                                       qint64 timestampSeconds) override;
    QCoro::Task<DistractionRowWrite> updateDistractionDuration(QString distractionId, qint64 durationSeconds) override;

private:
    WorkSessionStore &m_store;
};

} // namespace wenu
