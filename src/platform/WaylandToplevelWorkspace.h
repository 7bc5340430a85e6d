#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/WindowApps.h"
#include "platform/Workspace.h"

#include <list>
#include <memory>

struct wl_array;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace wenu {

class WaylandConnection;

// The running applications and the front one from the compositor's
// wlr-foreign-toplevel-management list: every window's app id, title and
// state; the activated one is in front. Each app id is named by
// its desktop file, as a window's class is on X11. Main thread only.
class WaylandToplevelWorkspace final : public Workspace
{
    Q_OBJECT
public:
    // Longest title and app id kept, in bytes; the compositor passes on what
    // any program chose to call its window.
    static constexpr qsizetype longestTitle = 1024;
    static constexpr qsizetype longestAppId = 255;
    // Windows beyond this many are not followed.
    static constexpr std::size_t mostWindows = 1000;

    // Null when no compositor answers at displayName (as WaylandGlobals::probe
    // reads it) or it offers no zwlr_foreign_toplevel_manager_v1.
    static std::unique_ptr<WaylandToplevelWorkspace> connectTo(const QByteArray &displayName,
                                                               ApplicationCatalog &catalog);
    ~WaylandToplevelWorkspace() override;

    // False once the compositor went away or stopped sending its list.
    bool isAvailable() const override;
    QList<DesktopApp> runningApplications() override;
    void startActivationReports() override;
    void stopActivationReports() override;

    // The front window's title; empty when none is in front.
    QString frontTitle() const;

Q_SIGNALS:
    // The window list stopped for good; sent once.
    void lost();

private:
    // One window as the compositor last described it (the pending parts
    // count from its next "done").
    struct Toplevel
    {
        WaylandToplevelWorkspace *owner = nullptr;
        zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
        QString appId;
        QString title;
        bool activated = false;
        QString pendingAppId;
        QString pendingTitle;
        bool pendingActivated = false;
    };

    WaylandToplevelWorkspace(std::unique_ptr<WaylandConnection> connection, ApplicationCatalog &catalog);
    bool subscribe();
    const Toplevel *front() const;
    std::optional<DesktopApp> appOf(const Toplevel &toplevel);
    void frontMayHaveChanged();
    void checkFront();
    void markLost();
    void forget(Toplevel *toplevel);

    static void toplevelAdded(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle);
    static void finished(void *data, zwlr_foreign_toplevel_manager_v1 *);
    static void titleChanged(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *title);
    static void appIdChanged(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *appId);
    static void stateChanged(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *state);
    static void done(void *data, zwlr_foreign_toplevel_handle_v1 *);
    static void closed(void *data, zwlr_foreign_toplevel_handle_v1 *);

    // Declared first: it outlives the objects made on it.
    std::unique_ptr<WaylandConnection> m_connection;
    ApplicationCatalog &m_catalog;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    // A list: the handles' listeners keep pointers to its elements.
    std::list<Toplevel> m_toplevels;
    bool m_lost = false;
    bool m_frontCheckQueued = false;
    ActivationFilter m_activationFilter;
};

} // namespace wenu
