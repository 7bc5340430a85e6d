/*
 * Serves the window list of the fake compositor and turns each test action into protocol events. A
 * window holds one handle for each manager it was announced to, and a manager that binds late is
 * told of the windows already open. Actions run on the server thread through onServer, change the
 * stored window and then send to its handles, with a done event closing each batch. Destroy
 * callbacks take resources out of the lists, so a loop that destroys managers has to walk a copy.
 */
#include "FakeCompositorServer.h"

#include "platform/wayland/wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

namespace {

using Server = FakeCompositor::Server;

void destroyHandle(wl_client *, wl_resource *handle)
{
    wl_resource_destroy(handle);
}

const struct zwlr_foreign_toplevel_handle_v1_interface handleImplementation = {.destroy = destroyHandle};

// The state event carries the full set of states, so an empty array is how a window is told it
// lost focus.
void sendState(wl_resource *handle, const FakeToplevel &toplevel)
{
    wl_array state;
    wl_array_init(&state);
    if (toplevel.activated)
        *static_cast<uint32_t *>(wl_array_add(&state, sizeof(uint32_t))) =
            ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    zwlr_foreign_toplevel_handle_v1_send_state(handle, &state);
    wl_array_release(&state);
}

void announce(Server &server, wl_resource *manager, FakeToplevel &toplevel)
{
    // Id 0 makes the library allocate a server-side id, as the handle is introduced by an event
    // and not by a client request.
    wl_resource *handle =
        wl_resource_create(wl_resource_get_client(manager), &zwlr_foreign_toplevel_handle_v1_interface,
                           wl_resource_get_version(manager), 0);
    wl_resource_set_implementation(handle, &handleImplementation, &server, [](wl_resource *gone) {
        // Searches every window because the handle does not know its own. After closeWindow the
        // window is gone from the list, and the search then finds nothing to remove.
        for (FakeToplevel &each : static_cast<Server *>(wl_resource_get_user_data(gone))->toplevels)
            each.handles.removeAll(gone);
    });
    toplevel.handles.append(handle);
    // The client must learn of the handle before any event can arrive on it, so this precedes the
    // app id, title and state.
    zwlr_foreign_toplevel_manager_v1_send_toplevel(manager, handle);
    zwlr_foreign_toplevel_handle_v1_send_app_id(handle, toplevel.appId.constData());
    zwlr_foreign_toplevel_handle_v1_send_title(handle, toplevel.title.constData());
    sendState(handle, toplevel);
    zwlr_foreign_toplevel_handle_v1_send_done(handle);
}

void stop(wl_client *, wl_resource *manager)
{
    zwlr_foreign_toplevel_manager_v1_send_finished(manager);
    wl_resource_destroy(manager);
}

const struct zwlr_foreign_toplevel_manager_v1_interface managerImplementation = {stop};

void bindManager(wl_client *client, void *data, uint32_t version, uint32_t id)
{
    auto &server = *static_cast<Server *>(data);
    wl_resource *manager = wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface, int(version), id);
    wl_resource_set_implementation(manager, &managerImplementation, &server, [](wl_resource *gone) {
        static_cast<Server *>(wl_resource_get_user_data(gone))->toplevelManagers.removeAll(gone);
    });
    server.toplevelManagers.append(manager);
    for (FakeToplevel &toplevel : server.toplevels)
        announce(server, manager, toplevel);
}

void sendActivation(const FakeToplevel &toplevel)
{
    for (wl_resource *handle : toplevel.handles) {
        sendState(handle, toplevel);
        zwlr_foreign_toplevel_handle_v1_send_done(handle);
    }
}

} // namespace

void offerToplevelManager(Server &server)
{
    // Offered at the latest version, as sway and labwc do; the client takes the one it knows.
    wl_global_create(server.display, &zwlr_foreign_toplevel_manager_v1_interface, 3, &server, bindManager);
}

// Returns null for an id that was never given or whose window is closed. The pointer survives
// other windows coming and going, since std::list does not move its elements.
FakeToplevel *FakeCompositor::Server::toplevel(int id)
{
    for (FakeToplevel &each : toplevels) {
        if (each.id == id)
            return &each;
    }
    return nullptr;
}

int FakeCompositor::openWindow(const QByteArray &appId, const QByteArray &title)
{
    int id = 0;
    onServer([&](Server &server) {
        FakeToplevel &toplevel = server.toplevels.emplace_back();
        // Ids start at 1. After quit the task does not run and the caller gets 0, which matches no
        // window.
        toplevel.id = id = ++server.lastToplevelId;
        toplevel.appId = appId;
        toplevel.title = title;
        for (wl_resource *manager : std::as_const(server.toplevelManagers))
            announce(server, manager, toplevel);
    });
    return id;
}

// With window 1 active, activating 2 in losingFirst order sends 1 an empty state and then 2 its
// activated one. With gainingFirst both appear active until the second message. An unknown id
// changes nothing, and activating the active window just repeats its state.
void FakeCompositor::activateWindow(int window, Order order)
{
    onServer([&](Server &server) {
        FakeToplevel *gaining = server.toplevel(window);
        if (!gaining)
            return;
        gaining->activated = true;
        if (order == Order::gainingFirst)
            sendActivation(*gaining);
        for (FakeToplevel &other : server.toplevels) {
            // The exchange clears the flag and reports its old value, so windows that were already
            // inactive send nothing.
            if (&other != gaining && std::exchange(other.activated, false))
                sendActivation(other);
        }
        if (order == Order::losingFirst)
            sendActivation(*gaining);
    });
}

void FakeCompositor::retitleWindow(int window, const QByteArray &title)
{
    onServer([&](Server &server) {
        FakeToplevel *toplevel = server.toplevel(window);
        if (!toplevel)
            return;
        toplevel->title = title;
        for (wl_resource *handle : std::as_const(toplevel->handles)) {
            zwlr_foreign_toplevel_handle_v1_send_title(handle, title.constData());
            zwlr_foreign_toplevel_handle_v1_send_done(handle);
        }
    });
}

void FakeCompositor::closeWindow(int window, bool keepTalking)
{
    onServer([&](Server &server) {
        FakeToplevel *toplevel = server.toplevel(window);
        if (!toplevel)
            return;
        for (wl_resource *handle : std::as_const(toplevel->handles)) {
            zwlr_foreign_toplevel_handle_v1_send_closed(handle);
            if (keepTalking) {
                // A copy carries the false activation, so the ghost claims focus whatever the
                // window's real state was.
                FakeToplevel ghost = *toplevel;
                ghost.activated = true;
                zwlr_foreign_toplevel_handle_v1_send_title(handle, "closed but talking");
                sendState(handle, ghost);
                zwlr_foreign_toplevel_handle_v1_send_done(handle);
            }
        }
        // Its handles live on until each client destroys its own.
        server.toplevels.remove_if([window](const FakeToplevel &each) { return each.id == window; });
    });
}

void FakeCompositor::finishToplevelLists()
{
    onServer([](Server &server) {
        // Destroying a manager removes it from toplevelManagers through its callback, which would
        // upset a loop over the list itself. Windows and their handles stay.
        for (wl_resource *manager : QList(server.toplevelManagers)) {
            zwlr_foreign_toplevel_manager_v1_send_finished(manager);
            wl_resource_destroy(manager);
        }
    });
}
