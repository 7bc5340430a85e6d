#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/DesktopApp.h"

#include <QList>

#include <optional>

namespace wenu {

// What a window says about its owner; any part may be empty. Window texts
// come from other programs: taken as text, never trusted.
struct WindowOwner
{
    QString applicationId;
    QString wmInstance;
    QString wmClass;
    qint64 processId = 0;
};

// The application a window belongs to, named by its desktop file where one
// matches; absent when the window names no application.
std::optional<DesktopApp> appOfWindow(ApplicationCatalog &catalog, const WindowOwner &owner);

bool sameInstance(const DesktopApp &a, const DesktopApp &b);

// Adds app to apps, or merges it into the record of the same instance (several
// windows of one program are one running application).
void addRunningApp(QList<DesktopApp> &apps, const DesktopApp &app);

// Turns "the front window may have changed" into activations: an application
// other than the last reported one came to the front.
class ActivationFilter
{
public:
    bool isOn() const { return m_on; }
    // The application already in front is not an activation.
    void start(std::optional<DesktopApp> front);
    void stop();
    // The application to report as activated, if front is one.
    std::optional<DesktopApp> activated(std::optional<DesktopApp> front);

private:
    bool m_on = false;
    std::optional<DesktopApp> m_lastReported;
};

} // namespace wenu
