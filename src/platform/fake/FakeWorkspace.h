#pragma once

#include "platform/Workspace.h"

namespace wenu {

// A scripted desktop: tests set the running applications and activate one.
class FakeWorkspace final : public Workspace
{
    Q_OBJECT
public:
    using Workspace::Workspace;

    bool isAvailable() const override { return m_available; }
    QList<DesktopApp> runningApplications() override { return m_running; }
    void startActivationReports() override { m_reporting = true; }
    void stopActivationReports() override { m_reporting = false; }

    void setAvailable(bool available) { m_available = available; }
    void setRunningApplications(QList<DesktopApp> apps) { m_running = std::move(apps); }
    bool isReporting() const { return m_reporting; }
    // Puts app in front of the running ones (added when missing) and reports it
    // when reports are on.
    void activate(const DesktopApp &app);

private:
    bool m_available = true;
    bool m_reporting = false;
    QList<DesktopApp> m_running;
};

} // namespace wenu
