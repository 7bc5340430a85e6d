/*
 * Posts in-app notifications for application events: the one for launch after a delay through the
 * clock, those for reopening and for addresses at once.
 */
#include "shell/links/AppDelegate.h"

#include "base/NotificationCenter.h"

namespace wenu {

// These are set up during static initialisation, so code in other source files must not use them
// before main() starts.
const QString AppDelegate::openMiniPanel = QStringLiteral("OpenMiniPanel");
const QString AppDelegate::handleDeepLink = QStringLiteral("HandleDeepLink");
const QString AppDelegate::urlKey = QStringLiteral("url");

AppDelegate::AppDelegate(NotificationCenter &center, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_clock(clock)
{ }

void AppDelegate::applicationDidFinishLaunching()
{
    m_clock.singleShot(openPanelDelay, this, [this] { m_center.post(openMiniPanel); });
}

bool AppDelegate::applicationShouldHandleReopen()
{
    m_center.post(openMiniPanel);
    return true;
}

void AppDelegate::openUrls(const QList<QUrl> &urls)
{
    // first() below needs a list that is not empty.
    if (urls.isEmpty())
        return;
    m_center.post(handleDeepLink, {{urlKey, QVariant(urls.first())}});
}

} // namespace wenu
