#pragma once

#include "platform/DesktopApp.h"

#include <QList>
#include <QObject>

namespace wenu {

// The running applications and which one is in front.
class Workspace : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the desktop cannot tell (no X server, a Wayland desktop without a window list).
    virtual bool isAvailable() const = 0;
    // One record per running application instance with a window, the front one active.
    virtual QList<DesktopApp> runningApplications() = 0;
    // applicationActivated is emitted only between these two calls.
    virtual void startActivationReports() = 0;
    virtual void stopActivationReports() = 0;

Q_SIGNALS:
    // Another application came to the front.
    void applicationActivated(const wenu::DesktopApp &app);
};

} // namespace wenu
