/*
 * Passes distraction writes on to the work-session store and reduces its answers to a row or an
 * error text. No member is used after a wait, so these coroutines need no guard for their own
 * object.
 */
#include "state/worksession/StoredDistractionRows.h"

namespace wenu {

namespace {

// Fills one half of the result: success gives the stored row and an empty text, failure gives no
// row and the localized error.
DistractionRowWrite rowWrite(const ServiceResult<WorkSessionDistraction> &result)
{
    if (!result)
        return {std::nullopt, result.error().localizedDescription()};
    return {result.value(), {}};
}

} // namespace

QCoro::Task<DistractionRowWrite> StoredDistractionRows::createDistraction(QString sessionId, QString description,
                                                                          qint64 timestampSeconds)
{
    // Open rows leave the duration to their closing.
    co_return rowWrite(
        co_await m_store.createWorkSessionDistraction(sessionId, description, timestampSeconds, std::nullopt));
}

QCoro::Task<DistractionRowWrite> StoredDistractionRows::updateDistractionDuration(QString distractionId,
                                                                                  qint64 durationSeconds)
{
    // The answer carries the whole updated row, not just the new duration.
    co_return rowWrite(co_await m_store.updateDistractionDuration(distractionId, durationSeconds));
}

} // namespace wenu
