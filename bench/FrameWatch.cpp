/*
 * Measures from outside how quickly a window responds and when it draws. The constructor sets up
 * the X connection, the damage reports and the listening on the root window, then starts one
 * thread that sends numbered pings, collects answers and damage, and sleeps until the next event
 * or ping. That thread appends to two lists in time order, and the query methods read them under
 * the same mutex. If the setup fails, no thread starts, the lists stay empty and isWatching() is
 * false.
 */
#include "bench/FrameWatch.h"

#include "bench/MonotonicMicroseconds.h"

#include <xcb/damage.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace wenu::bench {

namespace {

constexpr qint64 pingIntervalUs = 5000;

// Waits for the server's reply, so it costs a round trip. The 0 asks for the atom to be created if
// it does not exist yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

// The events whose time lies from fromUs up to toUs.
template <typename Event>
std::vector<Event> between(const std::vector<Event> &events, qint64 Event::*at, qint64 fromUs, qint64 toUs)
{
    // Both ends are included. The result is a copy, so callers can use it after the lock is
    // released while the thread goes on appending.
    std::vector<Event> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [&](const Event &event) { return event.*at >= fromUs && event.*at <= toUs; });
    return found;
}

} // namespace

FrameWatch::FrameWatch(xcb_window_t window)
    : m_window(window)
{
    // xcb_connect returns an object even on failure, hence the error check instead of a null
    // check, and the destructor can disconnect in either case.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        std::fputs("the frame watch has no X server\n", stderr);
        return;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fputs("the X server has no damage extension\n", stderr);
        return;
    }
    // The extension expects a client to negotiate the version before its other requests; the reply
    // itself is not needed.
    std::free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    // Raw rectangles report each drawing operation as it comes, without the damage having to be
    // subtracted before more is reported.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // The window answers a ping on the root window, to its structure's listeners.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // An event mask belongs to the client that sets it, so this does not disturb what others, such
    // as a window manager, selected on the root.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_watching = true;
    // The server assigns extension event codes at run time, so the damage event's code is its base
    // plus the offset. The atoms are looked up here, before the thread starts.
    m_thread = std::thread([this, root, damageEvent = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY),
                            protocols = atom(m_connection, "WM_PROTOCOLS"), ping = atom(m_connection, "_NET_WM_PING")] {
        uint32_t sent = 0;
        qint64 nextPingUs = nowMicroseconds();
        const int fd = xcb_get_file_descriptor(m_connection);
        while (!m_stop) {
            const qint64 now = nowMicroseconds();
            if (now >= nextPingUs) {
                xcb_client_message_event_t event{};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = m_window;
                event.type = protocols;
                event.data.data32[0] = ping;
                event.data.data32[1] = ++sent; // the ping's number, in its time stamp
                event.data.data32[2] = m_window;
                {
                    // Ping number n is stored at index n - 1, which is how its answer finds it
                    // below.
                    const std::lock_guard lock(m_mutex);
                    m_pings.push_back({now, -1});
                }
                // With an empty event mask the server delivers the event to the client that
                // created the window.
                xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(&event));
                xcb_flush(m_connection);
                // Keeps to the 5 ms grid unless the thread is late. Due at 10,000 and sent at
                // 10,200, the next is at 15,000; sent at 18,000, it is at 19,000, so missed pings
                // do not follow in a burst.
                nextPingUs = std::max(nextPingUs + pingIntervalUs, now + 1000);
            }
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const qint64 at = nowMicroseconds();
                // The top bit marks events sent by another client, as ping answers are, and must
                // be masked off before comparing types.
                const uint8_t type = event->response_type & 0x7f;
                if (type == damageEvent) {
                    const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
                    const std::lock_guard lock(m_mutex);
                    m_damages.push_back(
                        {at, QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height)});
                } else if (type == XCB_CLIENT_MESSAGE) {
                    const auto *reply = reinterpret_cast<const xcb_client_message_event_t *>(event);
                    const uint32_t number = reply->data.data32[1];
                    if (reply->window == root && reply->data.data32[0] == ping && number >= 1) {
                        const std::lock_guard lock(m_mutex);
                        // Numbers beyond the pings sent are ignored, and only the first answer to
                        // a ping sets its round trip.
                        if (number <= m_pings.size() && m_pings[number - 1].roundTripUs < 0)
                            m_pings[number - 1].roundTripUs = at - m_pings[number - 1].sentUs;
                    }
                }
                std::free(event);
            }
            if (xcb_connection_has_error(m_connection))
                break;
            // Sleeps at most until the next ping is due, so m_stop is also noticed by then. The
            // queue was drained first because events xcb has already read no longer make the
            // descriptor readable.
            const qint64 waitUs = std::max<qint64>(0, nextPingUs - nowMicroseconds());
            const timespec timeout{time_t(waitUs / 1'000'000), long(waitUs % 1'000'000) * 1000};
            pollfd readable{fd, POLLIN, 0};
            ppoll(&readable, 1, &timeout, nullptr);
        }
    });
}

FrameWatch::~FrameWatch()
{
    // The thread uses the connection, so it must have ended before the disconnect. It is not
    // joinable when the constructor returned early.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    xcb_disconnect(m_connection);
}

qint64 FrameWatch::longestRoundTripUs(qint64 fromUs, qint64 toUs) const
{
    const std::lock_guard lock(m_mutex);
    qint64 longest = 0;
    for (const Ping &ping : m_pings) {
        // Pings are stored in the order sent, so no later one can fall inside the stretch.
        if (ping.sentUs > toUs)
            break;
        // For 1,000 to 9,000, a ping sent at 500 and answered at 4,000 counts 3,000; one sent at
        // 6,000 and answered at 11,000 also counts 3,000, cut at the end.
        const qint64 answered = ping.roundTripUs < 0 ? toUs : ping.sentUs + ping.roundTripUs;
        // Of a ping sent before the stretch, only its part inside counts.
        const qint64 start = std::max(ping.sentUs, fromUs);
        if (answered > start)
            longest = std::max(longest, std::min(answered, toUs) - start);
    }
    return longest;
}

qint64 FrameWatch::firstDamageAfterUs(qint64 fromUs, const QRect &ignored) const
{
    const std::lock_guard lock(m_mutex);
    for (const Damage &damage : m_damages) {
        // Damage that reaches even partly outside ignored counts, and a null rectangle excludes
        // nothing.
        if (damage.atUs > fromUs && !ignored.contains(damage.area))
            return damage.atUs;
    }
    return -1;
}

int FrameWatch::damagesBetween(qint64 fromUs, qint64 toUs) const
{
    const std::lock_guard lock(m_mutex);
    return int(std::count_if(m_damages.begin(), m_damages.end(),
                             [&](const Damage &damage) { return damage.atUs >= fromUs && damage.atUs <= toUs; }));
}

std::vector<FrameWatch::Damage> FrameWatch::damages(qint64 fromUs, qint64 toUs) const
{
    const std::lock_guard lock(m_mutex);
    return between(m_damages, &Damage::atUs, fromUs, toUs);
}

std::vector<FrameWatch::Ping> FrameWatch::pings(qint64 fromUs, qint64 toUs) const
{
    const std::lock_guard lock(m_mutex);
    return between(m_pings, &Ping::sentUs, fromUs, toUs);
}

} // namespace wenu::bench
