#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace wenu {

// "Just now" under a minute (and for a moment in the future), "1 minute ago"
// … "59 minutes ago", then the moment's time of day alone in the locale's
// short form, whatever the day.
QString timeAgoText(const QDateTime &moment, const QDateTime &now, const QLocale &locale = QLocale());

} // namespace wenu
