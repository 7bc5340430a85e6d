#include "screens/worksession/SessionTexts.h"

namespace wenu {

QString formatCompactDurationWithUnits(qint64 seconds, const QString &hourUnit, const QString &minuteUnit,
                                       const QString &secondUnit)
{
    if (seconds >= 3600) {
        const qint64 rest = seconds % 3600;
        if (rest > 59)
            return QStringLiteral("%1h %2%3").arg(seconds / 3600).arg(rest / 60).arg(minuteUnit);
        return QString::number(seconds / 3600) + hourUnit;
    }
    if (seconds >= 60 || seconds <= -60)
        return QString::number(seconds / 60) + minuteUnit;
    return QString::number(seconds) + secondUnit;
}

std::optional<QString> timeLostText(qint64 seconds)
{
    if (seconds < 1)
        return std::nullopt;
    return formatCompactDurationWithUnits(seconds, QStringLiteral("h lost"), QStringLiteral("m lost"),
                                          QStringLiteral("s lost"));
}

WarningStatus warningStatus(qint64 countdown, bool logged)
{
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
    return {};
}

QString clockTimeText(const QDateTime &time, const QLocale &locale)
{
    return locale.toString(time.toLocalTime(), QStringLiteral("h:mm AP"));
}

} // namespace wenu
