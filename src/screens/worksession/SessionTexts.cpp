/*
 * Turns session values into the short texts the screens show, with no state of its own.
 */
#include "screens/worksession/SessionTexts.h"

namespace wenu {

std::optional<QString> timeLostText(qint64 seconds)
{
    if (seconds < 1)
        return std::nullopt;
    return formatCompactDurationWithUnits(seconds, QStringLiteral("h lost"), QStringLiteral("m lost"),
                                          QStringLiteral("s lost"));
}

WarningStatus warningStatus(qint64 countdown, bool logged)
{
    // The countdown outranks the flag: 2 and logged still counts down, and only at 0 or below does
    // logged decide.
    if (countdown > 0)
        return WarningStatus::countingDown;
    return logged ? WarningStatus::logged : WarningStatus::loggedPending;
}

QString warningStatusText(qint64 countdown, bool logged)
{
    switch (warningStatus(countdown, logged)) {
    case WarningStatus::countingDown: return QStringLiteral("Logging distraction in %1s...").arg(countdown);
    case WarningStatus::logged: return QStringLiteral("Distraction Logged");
    case WarningStatus::loggedPending: return QStringLiteral("Logged");
    }
    // The cases cover the whole enum without a default, so a value added later can draw a compiler
    // warning.
    return {};
}

QString clockTimeText(const QDateTime &time, const QLocale &locale)
{
    return locale.toString(time.toLocalTime(), QStringLiteral("h:mm AP"));
}

} // namespace wenu
