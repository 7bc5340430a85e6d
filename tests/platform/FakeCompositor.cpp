/*
 * Runs a Wayland server on its own thread and lets a test act on it through queued functions. The
 * constructor sets up the socket, globals and wake descriptor before the thread starts. After
 * that, onServer queues a function, wakes the loop and blocks until it has run, which keeps the
 * resource lists on the server thread. Client requests add notifications to those lists, and
 * goIdle and resume send to them. Shutdown stops the loop and joins the thread before the display
 * is destroyed.
 */
#include "FakeCompositorServer.h"

#include "platform/wayland/ext-idle-notify-v1-server-protocol.h"

#include <future>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

int runTasks(int fd, uint32_t, void *data)
{
    auto *server = static_cast<FakeCompositor::Server *>(data);
    // Reading resets the eventfd counter; otherwise the descriptor would stay readable and the
    // loop would wake again without new work.
    uint64_t count = 0;
    (void)!read(fd, &count, sizeof count);
    QList<std::function<void(FakeCompositor::Server &)>> due;
    {
        QMutexLocker lock(&server->mutex);
        // One wake may stand for several tasks, so the whole queue is taken at once and run after
        // the lock is released.
        due.swap(server->tasks);
    }
    for (const auto &task : due)
        task(*server);
    return 0;
}

void destroyResource(wl_client *, wl_resource *resource)
{
    wl_resource_destroy(resource);
}

const struct ext_idle_notification_v1_interface notificationImplementation = {destroyResource};

void getIdleNotification(wl_client *client, wl_resource *notifier, uint32_t id, uint32_t timeout, wl_resource *)
{
    auto *server = static_cast<FakeCompositor::Server *>(wl_resource_get_user_data(notifier));
    wl_resource *notification = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    server->notifications.append(notification);
    // Timeouts stay recorded after their notification is destroyed, so they form a history of
    // requests in arrival order.
    server->timeouts.append(timeout);
    // Runs on an explicit destroy and on a disconnect alike, so goIdle and resume never send to a
    // freed resource.
    wl_resource_set_implementation(notification, &notificationImplementation, server, [](wl_resource *gone) {
        static_cast<FakeCompositor::Server *>(wl_resource_get_user_data(gone))->notifications.removeAll(gone);
    });
}

const struct ext_idle_notifier_v1_interface notifierImplementation = {destroyResource, getIdleNotification};

void bindNotifier(wl_client *client, void *data, uint32_t version, uint32_t id)
{
    wl_resource *resource = wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id);
    wl_resource_set_implementation(resource, &notifierImplementation, data, nullptr);
}

void bindSeat(wl_client *client, void *, uint32_t version, uint32_t id)
{
    wl_resource *resource = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(resource, nullptr, nullptr, nullptr);
    wl_seat_send_capabilities(resource, 0);
}

// Binding raises a protocol error, which is fatal to the client's connection; these globals can
// only be listed.
void bindNothing(wl_client *client, void *, uint32_t, uint32_t)
{
    wl_client_post_implementation_error(client, "announced only");
}

} // namespace

FakeCompositor::FakeCompositor(Offers offers)
    : m_server(std::make_unique<Server>())
{
    Server &server = *m_server;
    server.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    server.socket = wl_display_add_socket_auto(server.display);
    if (offers.seat)
        wl_global_create(server.display, &wl_seat_interface, 1, &server, bindSeat);
    if (offers.idleNotifier)
        wl_global_create(server.display, &ext_idle_notifier_v1_interface, 1, &server, bindNotifier);
    if (offers.toplevelManager)
        offerToplevelManager(server);
    server.otherNames = offers.otherGlobals;
    // Each global keeps a pointer to its interface, so the list must not reallocate while it
    // grows. The name bytes are kept in otherNames for the same reason.
    server.otherInterfaces.reserve(offers.otherGlobals.size());
    for (const QByteArray &name : std::as_const(server.otherNames)) {
        server.otherInterfaces.append(wl_interface{name.constData(), 1, 0, nullptr, 0, nullptr});
        wl_global_create(server.display, &server.otherInterfaces.last(), 1, &server, bindNothing);
    }
    wl_event_loop *loop = wl_display_get_event_loop(server.display);
    wl_event_loop_add_fd(loop, server.wake, WL_EVENT_READABLE, &runTasks, &server);
    server.thread.reset(QThread::create([&server, loop] {
        while (server.running) {
            // Events queued by the last turn must go out before the dispatch below, which can
            // block without limit.
            wl_display_flush_clients(server.display);
            wl_event_loop_dispatch(loop, -1);
        }
    }));
    server.thread->start();
}

FakeCompositor::~FakeCompositor()
{
    quit();
    close(m_server->wake);
}

// Must not be called from the server thread, which would then wait for a task only it can run.
// After quit it returns without calling fn, so requestedTimeouts gives an empty list.
void FakeCompositor::onServer(const std::function<void(Server &)> &fn)
{
    if (!m_server->running)
        return;
    std::promise<void> done;
    {
        QMutexLocker lock(&m_server->mutex);
        // Capturing by reference works because the caller stays blocked below until the task has
        // finished with fn and done.
        m_server->tasks.append([&](Server &server) {
            fn(server);
            done.set_value();
        });
    }
    const uint64_t one = 1;
    (void)!write(m_server->wake, &one, sizeof one);
    done.get_future().wait();
}

void FakeCompositor::onDisplay(const std::function<void(wl_display *)> &fn)
{
    onServer([&](Server &server) {
        fn(server.display);
        // What a library defers to the loop's idle time goes out with this turn's flush.
        wl_event_loop_dispatch_idle(wl_display_get_event_loop(server.display));
    });
}

QByteArray FakeCompositor::socketName() const
{
    return m_server->socket;
}

QList<quint32> FakeCompositor::requestedTimeouts()
{
    QList<quint32> timeouts;
    onServer([&](Server &server) { timeouts = server.timeouts; });
    return timeouts;
}

void FakeCompositor::goIdle()
{
    onServer([](Server &server) {
        for (wl_resource *notification : std::as_const(server.notifications))
            ext_idle_notification_v1_send_idled(notification);
    });
}

void FakeCompositor::resume()
{
    onServer([](Server &server) {
        for (wl_resource *notification : std::as_const(server.notifications))
            ext_idle_notification_v1_send_resumed(notification);
    });
}

void FakeCompositor::quit()
{
    // The flag changes inside a task, so the loop is already awake and sees it on its next check.
    // On a second call the thread is gone and nothing more happens, which lets the destructor
    // follow an explicit quit.
    onServer([](Server &server) { server.running = false; });
    if (m_server->thread) {
        m_server->thread->wait();
        m_server->thread.reset();
        wl_display_destroy_clients(m_server->display);
        wl_display_destroy(m_server->display);
        m_server->display = nullptr;
    }
}
