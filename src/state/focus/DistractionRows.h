#pragma once

#include "state/focus/DistractionRowStore.h"
#include "state/focus/FocusSession.h"

#include <QObject>
#include <QPointer>

namespace wenu {

// Opening and closing rows, shared by the distraction and the idle log. Both
// return quietly once owner is gone; session and store must outlive owner.

// Stores an open row at offset and appends it to the session's log. Absent when
// the write failed (the user sees failurePhrase and the description) or the
// session changed while it was being stored (the late row stays out of the log).
QCoro::Task<std::optional<WorkSessionDistraction>> openDistractionRow(QPointer<QObject> owner, FocusSession &session,
                                                                      DistractionRowStore &store, QString sessionId,
                                                                      QString description, qint64 offset,
                                                                      QString failurePhrase);

// Stores a closed row's length when positive and puts the stored copy in the
// log; a failure is only logged, as failurePhrase and the description.
QCoro::Task<> closeDistractionRow(QPointer<QObject> owner, FocusSession &session, DistractionRowStore &store,
                                  WorkSessionDistraction row, qint64 length, QString failurePhrase);

} // namespace wenu
