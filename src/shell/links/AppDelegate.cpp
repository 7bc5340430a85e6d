#include "shell/links/AppDelegate.h"

#include "base/NotificationCenter.h"

namespace wenu {

AppDelegate::AppDelegate(NotificationCenter &center, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_clock(clock)
{ }

void AppDelegate::applicationDidFinishLaunching()
{
    m_clock.singleShot(openPanelDelay, this, [this] { m_center.post(QStringLiteral("OpenMiniPanel")); });
}

bool AppDelegate::applicationShouldHandleReopen()
{
    m_center.post(QStringLiteral("OpenMiniPanel"));
    return true;
}

void AppDelegate::openUrls(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    m_center.post(QStringLiteral("HandleDeepLink"), {{QStringLiteral("url"), QVariant(urls.first())}});
}

} // namespace wenu
