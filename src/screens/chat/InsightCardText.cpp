#include "screens/chat/InsightCardText.h"

#include "screens/chat/OverdueTasks.h"

namespace wenu {

namespace {

// An optional sign and decimal digits within the signed 64-bit range.
bool isWholeNumber(const QString &text)
{
    const qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return false;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    bool ok = false;
    // QString::toLongLong refuses a leading "+", which still reads as a whole number.
    (void)QStringView(text).mid(digitsFrom == 1 && text[0] == u'+' ? 1 : 0).toLongLong(&ok);
    return ok;
}

} // namespace

LeadingCount splitLeadingCount(const QString &title)
{
    qsizetype start = 0;
    while (start < title.size() && title[start] == u' ')
        ++start;
    const qsizetype blank = title.indexOf(u' ', start);
    if (start == title.size() || blank < 0 || blank + 1 == title.size())
        return {QString(), title};
    const QString first = title.mid(start, blank - start);
    if (!isWholeNumber(first))
        return {QString(), title};
    return {first, title.mid(blank + 1)};
}

bool isWarningInsight(const DynamicInsight &insight)
{
    return insight.id == overdueTasksInsightId;
}

} // namespace wenu
