#pragma once

#include "base/Clock.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace wenu {
class NotificationCenter;

// Turns launch, reopen and opened URLs into the in-app notifications
// "OpenMiniPanel" and "HandleDeepLink" (user information "url": the first URL).
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr Clock::Duration openPanelDelay = std::chrono::milliseconds(300);
    // The notifications' names and the deep link's user-information key.
    static const QString openMiniPanel;
    static const QString handleDeepLink;
    static const QString urlKey;

    explicit AppDelegate(NotificationCenter &center, Clock &clock = Clock::current(), QObject *parent = nullptr);

    void applicationDidFinishLaunching();
    // A second launch or an address opened while we run: always true.
    bool applicationShouldHandleReopen();
    void openUrls(const QList<QUrl> &urls);

private:
    NotificationCenter &m_center;
    Clock &m_clock;
};

} // namespace wenu
