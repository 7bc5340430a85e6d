#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/WindowApps.h"
#include "platform/Workspace.h"

#include <memory>
#include <optional>

namespace wenu {

class X11Connection;

// The front application from the window manager's _NET_ACTIVE_WINDOW, the
// running ones from _NET_CLIENT_LIST; each window is named by its desktop file.
class X11Workspace final : public Workspace
{
    Q_OBJECT
public:
    // connection may be null: then nothing is known.
    X11Workspace(std::shared_ptr<X11Connection> connection, ApplicationCatalog &catalog, QObject *parent = nullptr);
    ~X11Workspace() override;

    bool isAvailable() const override;
    QList<DesktopApp> runningApplications() override;
    void startActivationReports() override;
    void stopActivationReports() override;

private:
    std::optional<DesktopApp> appOfWindow(unsigned long window);
    unsigned long activeWindow();
    void onActiveWindowMaybeChanged();

    std::shared_ptr<X11Connection> m_connection;
    ApplicationCatalog &m_catalog;
    int m_handlerId = 0;
    ActivationFilter m_activations;
};

} // namespace wenu
