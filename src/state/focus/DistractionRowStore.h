#pragma once

#include "model/WorkSession.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The stored row, or the failure's description.
struct DistractionRowWrite
{
    std::optional<WorkSessionDistraction> row;
    QString error;

    bool operator==(const DistractionRowWrite &) const = default;
};

// Where distraction and idle rows of a session are stored.
class DistractionRowStore
{
public:
    virtual ~DistractionRowStore() = default;

    // Stores an open row (no duration).
    virtual QCoro::Task<DistractionRowWrite> createDistraction(QString sessionId, QString description,
                                                               qint64 timestampSeconds) = 0;
    virtual QCoro::Task<DistractionRowWrite> updateDistractionDuration(QString distractionId,
                                                                       qint64 durationSeconds) = 0;
};

} // namespace wenu
