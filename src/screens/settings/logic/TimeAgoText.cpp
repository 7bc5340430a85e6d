/*
 * Words a moment's age by whole elapsed seconds, falling back to local clock time from one hour
 * on.
 */
#include "screens/settings/logic/TimeAgoText.h"

namespace wenu {

QString timeAgoText(const QDateTime &moment, const QDateTime &now, const QLocale &locale)
{
    const qint64 seconds = moment.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600) {
        // Division drops the remainder: 119 seconds gives 1, 3599 gives 59.
        const qint64 minutes = seconds / 60;
        return QStringLiteral("%1 minute%2 ago").arg(minutes).arg(minutes == 1 ? QString() : QStringLiteral("s"));
    }
    return locale.toString(moment.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace wenu
