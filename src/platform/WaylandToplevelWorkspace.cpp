#include "platform/WaylandToplevelWorkspace.h"

#include "platform/WaylandConnection.h"
#include "platform/WaylandGlobals.h"
#include "platform/wayland/wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>

namespace wenu {

namespace {

// A peer's text, cut to at most limit bytes.
QString boundedText(const char *text, qsizetype limit)
{
    return text ? QString::fromUtf8(text, qsizetype(qstrnlen(text, size_t(limit)))) : QString();
}

bool holdsActivated(const wl_array *state)
{
    const auto *entries = static_cast<const uint32_t *>(state->data);
    const std::size_t count = state->size / sizeof(uint32_t);
    return std::find(entries, entries + count, uint32_t(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED))
        != entries + count;
}

void ignoreOutput(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *)
{ }
void ignoreParent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *)
{ }

} // namespace

WaylandToplevelWorkspace::WaylandToplevelWorkspace(std::unique_ptr<WaylandConnection> connection,
                                                   ApplicationCatalog &catalog)
    : m_connection(std::move(connection))
    , m_catalog(catalog)
{ }

WaylandToplevelWorkspace::~WaylandToplevelWorkspace()
{
    for (Toplevel &toplevel : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
}

std::unique_ptr<WaylandToplevelWorkspace> WaylandToplevelWorkspace::connectTo(const QByteArray &displayName,
                                                                              ApplicationCatalog &catalog)
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(displayName);
    if (!connection)
        return nullptr;
    std::unique_ptr<WaylandToplevelWorkspace> workspace(new WaylandToplevelWorkspace(std::move(connection), catalog));
    if (!workspace->subscribe())
        return nullptr;
    return workspace;
}

bool WaylandToplevelWorkspace::subscribe()
{
    m_manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        m_connection->globals().bind(&zwlr_foreign_toplevel_manager_v1_interface, 2));
    if (!m_manager)
        return false;
    static const zwlr_foreign_toplevel_manager_v1_listener listener = {&WaylandToplevelWorkspace::toplevelAdded,
                                                                       &WaylandToplevelWorkspace::finished};
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &listener, this);
    // The windows already open are sent on binding: known before the first question.
    if (!waylandRoundTrip(m_connection->display()))
        return false;
    connect(m_connection.get(), &WaylandConnection::lost, this, &WaylandToplevelWorkspace::markLost);
    m_connection->startDispatching();
    return true;
}

bool WaylandToplevelWorkspace::isAvailable() const
{
    return !m_lost;
}

void WaylandToplevelWorkspace::toplevelAdded(void *data, zwlr_foreign_toplevel_manager_v1 *,
                                             zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<WaylandToplevelWorkspace *>(data);
    if (self->m_toplevels.size() >= mostWindows) {
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
        return;
    }
    static const zwlr_foreign_toplevel_handle_v1_listener listener = {
        &WaylandToplevelWorkspace::titleChanged,
        &WaylandToplevelWorkspace::appIdChanged,
        &ignoreOutput,
        &ignoreOutput,
        &WaylandToplevelWorkspace::stateChanged,
        &WaylandToplevelWorkspace::done,
        &WaylandToplevelWorkspace::closed,
        &ignoreParent,
    };
    Toplevel &toplevel = self->m_toplevels.emplace_back();
    toplevel.owner = self;
    toplevel.handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, &toplevel);
}

void WaylandToplevelWorkspace::finished(void *data, zwlr_foreign_toplevel_manager_v1 *)
{
    auto *self = static_cast<WaylandToplevelWorkspace *>(data);
    // The compositor destroys its side after this event.
    zwlr_foreign_toplevel_manager_v1_destroy(std::exchange(self->m_manager, nullptr));
    self->markLost();
}

void WaylandToplevelWorkspace::titleChanged(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *title)
{
    static_cast<Toplevel *>(data)->pendingTitle = boundedText(title, longestTitle);
}

void WaylandToplevelWorkspace::appIdChanged(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *appId)
{
    static_cast<Toplevel *>(data)->pendingAppId = boundedText(appId, longestAppId);
}

void WaylandToplevelWorkspace::stateChanged(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *state)
{
    static_cast<Toplevel *>(data)->pendingActivated = holdsActivated(state);
}

void WaylandToplevelWorkspace::done(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    auto *toplevel = static_cast<Toplevel *>(data);
    WaylandToplevelWorkspace *self = toplevel->owner;
    toplevel->appId = toplevel->pendingAppId;
    toplevel->title = toplevel->pendingTitle;
    toplevel->activated = toplevel->pendingActivated;
    self->frontMayHaveChanged();
}

void WaylandToplevelWorkspace::closed(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    auto *toplevel = static_cast<Toplevel *>(data);
    WaylandToplevelWorkspace *self = toplevel->owner;
    self->forget(toplevel);
    self->frontMayHaveChanged();
}

void WaylandToplevelWorkspace::forget(Toplevel *toplevel)
{
    // Its proxy destroyed, whatever a compositor still sends for it is dropped unread.
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    m_toplevels.remove_if([toplevel](const Toplevel &other) { return &other == toplevel; });
}

const WaylandToplevelWorkspace::Toplevel *WaylandToplevelWorkspace::front() const
{
    const auto active = std::find_if(m_toplevels.cbegin(), m_toplevels.cend(),
                                     [](const Toplevel &toplevel) { return toplevel.activated; });
    return active == m_toplevels.cend() ? nullptr : &*active;
}

std::optional<DesktopApp> WaylandToplevelWorkspace::appOf(const Toplevel &toplevel)
{
    // An app id is a desktop-file id by convention; XWayland windows carry their class instead.
    return appOfWindow(m_catalog, {.applicationId = toplevel.appId, .wmClass = toplevel.appId});
}

QString WaylandToplevelWorkspace::frontTitle() const
{
    const Toplevel *toplevel = m_lost ? nullptr : front();
    return toplevel ? toplevel->title : QString();
}

QList<DesktopApp> WaylandToplevelWorkspace::runningApplications()
{
    if (m_lost)
        return {};
    const Toplevel *inFront = front();
    QList<DesktopApp> apps;
    for (const Toplevel &toplevel : std::as_const(m_toplevels)) {
        std::optional<DesktopApp> app = appOf(toplevel);
        if (!app)
            continue;
        app->isActive = &toplevel == inFront;
        addRunningApp(apps, *app);
    }
    return apps;
}

void WaylandToplevelWorkspace::startActivationReports()
{
    if (m_lost || m_activationFilter.isOn())
        return;
    const Toplevel *inFront = front();
    m_activationFilter.start(inFront ? appOf(*inFront) : std::nullopt);
}

void WaylandToplevelWorkspace::stopActivationReports()
{
    m_activationFilter.stop();
}

// Focus moving from one window to another arrives as one "done" per window: between
// them none or both may say they are activated. Judged once the whole batch is read.
void WaylandToplevelWorkspace::frontMayHaveChanged()
{
    if (m_frontCheckQueued)
        return;
    m_frontCheckQueued = true;
    QMetaObject::invokeMethod(this, &WaylandToplevelWorkspace::checkFront, Qt::QueuedConnection);
}

void WaylandToplevelWorkspace::checkFront()
{
    m_frontCheckQueued = false;
    if (m_lost || !m_activationFilter.isOn())
        return;
    const Toplevel *inFront = front();
    if (const std::optional<DesktopApp> app = m_activationFilter.activated(inFront ? appOf(*inFront) : std::nullopt))
        Q_EMIT applicationActivated(*app);
}

void WaylandToplevelWorkspace::markLost()
{
    if (std::exchange(m_lost, true))
        return;
    m_activationFilter.stop();
    Q_EMIT lost();
}

} // namespace wenu
