#pragma once

#include "model/WorkSession.h"

#include <QString>

#include <optional>

namespace wenu {

// What the focus guard needs of the running work session (local or mirrored).
class FocusSession
{
public:
    virtual ~FocusSession() = default;

    virtual bool isWorkSessionActive() const = 0;
    // The running session's row id; absent when there is none.
    virtual std::optional<QString> activeSessionId() const = 0;
    // Seconds into the session, counted by its one-second timer.
    virtual qint64 workSessionElapsed() const = 0;

    // The session's distraction log as the screens show it.
    virtual void appendDistraction(const WorkSessionDistraction &row) = 0;
    // Replaces the first row with the same id; nothing when none has it.
    virtual void replaceDistraction(const WorkSessionDistraction &row) = 0;
    // The failure text the user sees.
    virtual void setErrorMessage(const QString &message) = 0;
};

} // namespace wenu
