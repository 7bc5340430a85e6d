#pragma once

#include "screens/sessiontimeline/SessionFigures.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace wenu {

// The distractions' summed length as "5m lost"; none under a second.
std::optional<QString> timeLostText(qint64 seconds);

// What a warning row says after the source and the dash.
enum class WarningStatus { countingDown, logged, loggedPending };
WarningStatus warningStatus(qint64 countdown, bool logged);
// "Logging distraction in 5s...", "Distraction Logged" or "Logged".
QString warningStatusText(qint64 countdown, bool logged);

// A time of day on the 12-hour clock ("9:05 AM") in the locale and the local time zone.
QString clockTimeText(const QDateTime &time, const QLocale &locale = QLocale());

} // namespace wenu
