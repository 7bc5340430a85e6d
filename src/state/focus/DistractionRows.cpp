/*
 * Writes a distraction row to the store first and changes the session's log only once the store
 * has answered. Ids and texts are taken by value because both coroutines still use them after
 * suspending, when the caller's own may be gone.
 */
#include "state/focus/DistractionRows.h"

#include "base/Log.h"

namespace wenu {

QCoro::Task<std::optional<WorkSessionDistraction>> openDistractionRow(QPointer<QObject> owner, FocusSession &session,
                                                                      DistractionRowStore &store, QString sessionId,
                                                                      QString description, qint64 offset,
                                                                      QString failurePhrase)
{
    const DistractionRowWrite written = co_await store.createDistraction(sessionId, description, offset);
    // Tested before session is touched, since session is only promised to live as long as owner.
    if (!owner)
        co_return std::nullopt;
    if (!written.row) {
        session.setErrorMessage(failurePhrase + written.error);
        co_return std::nullopt;
    }
    if (session.activeSessionId() != sessionId)
        co_return std::nullopt;
    session.appendDistraction(*written.row);
    co_return written.row;
}

QCoro::Task<> closeDistractionRow(QPointer<QObject> owner, FocusSession &session, DistractionRowStore &store,
                                  WorkSessionDistraction row, qint64 length, QString failurePhrase)
{
    // A row opened and closed at second 40 has length 0: nothing is written and the logged row
    // keeps no duration.
    if (length <= 0)
        co_return;
    const DistractionRowWrite written = co_await store.updateDistractionDuration(row.id, length);
    if (!owner)
        co_return;
    if (!written.row) {
        logLine(QStringLiteral("❌"), failurePhrase + escapedForLog(written.error));
        co_return;
    }
    session.replaceDistraction(*written.row);
}

} // namespace wenu
