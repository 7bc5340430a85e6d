/*
 * Turns XInput2 raw motion on the root window into scroll deltas and a notice that the pointer
 * moved. The constructor selects the events, reads which valuators of which device are scroll
 * axes, then registers a handler that sorts raw values by that table. A change in the device
 * hierarchy rebuilds the table. Scrolls are emitted at once, while moves are merged through a
 * queued call.
 */
#include "shell/x11/X11InputMonitor.h"

#include "base/Log.h"
#include "platform/X11Connection.h"

#include <QMetaObject>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>

namespace wenu {

namespace {

// libinput reports 15 units per wheel click; a delta is scaled to that.
constexpr double unitsPerClick = 15;

} // namespace

X11InputMonitor::X11InputMonitor(std::shared_ptr<X11Connection> connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
    // Returning here leaves m_handler at 0, which is what isAvailable() and the destructor test.
    if (!m_connection->hasXInput2()) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("SwipeMonitor"),
                QStringLiteral("XInput2 is unavailable - swipes and the left edge are seen over the panel only"));
        return;
    }
    Display *display = m_connection->display();
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawMotion);
    XISetMask(mask, XI_HierarchyChanged);
    XIEventMask eventMask{XIAllMasterDevices, int(sizeof(mask)), mask};
    XISelectEvents(display, m_connection->rootWindow(), &eventMask, 1);
    XIEventMask hierarchyMask{XIAllDevices, int(sizeof(mask)), mask};
    XISelectEvents(display, m_connection->rootWindow(), &hierarchyMask, 1);
    readScrollAxes();
    XFlush(display);

    const int opcode = m_connection->xinputOpcode();
    m_handler = m_connection->addEventHandler([this, opcode](XEvent &event) {
        XGenericEventCookie *cookie = &event.xcookie;
        // Other extensions share GenericEvent, so the opcode tells XInput2's events apart.
        if (cookie->type != GenericEvent || cookie->extension != opcode || !cookie->data)
            return;
        if (cookie->evtype == XI_HierarchyChanged) {
            readScrollAxes();
            return;
        }
        if (cookie->evtype != XI_RawMotion)
            return;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        // A device missing from the table gets axes of -1, which match no valuator, so all its
        // values count as pointer movement.
        const ScrollAxes axes = m_axes.value(raw->sourceid);
        double dx = 0;
        double dy = 0;
        // The values are packed: with bits 0 and 3 set, the first belongs to valuator 0 and the
        // second to valuator 3. The pointer therefore advances at set bits only.
        const double *value = raw->raw_values;
        bool pointerMoved = false;
        for (int i = 0; i < raw->valuators.mask_len * 8; ++i) {
            if (!XIMaskIsSet(raw->valuators.mask, i))
                continue;
            // With an increment of 120, a raw value of 60 becomes 60 * 15 / 120 = 7.5.
            if (i == axes.horizontal)
                dx = *value * unitsPerClick / axes.horizontalIncrement;
            else if (i == axes.vertical)
                dy = *value * unitsPerClick / axes.verticalIncrement;
            else
                pointerMoved = true;
            ++value;
        }
        if (dx != 0 || dy != 0)
            Q_EMIT scrolled(dx, dy);
        if (pointerMoved && !m_movedQueued) {
            // One position read per batch of events, not per event.
            m_movedQueued = true;
            QMetaObject::invokeMethod(this, &X11InputMonitor::reportMoved, Qt::QueuedConnection);
        }
    });
}

X11InputMonitor::~X11InputMonitor()
{
    // The handler captures this, so it must not outlive the object.
    if (m_handler)
        m_connection->removeEventHandler(m_handler);
}

void X11InputMonitor::reportMoved()
{
    m_movedQueued = false;
    Q_EMIT pointerMoved();
}

void X11InputMonitor::readScrollAxes()
{
    m_axes.clear();
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(m_connection->display(), XIAllDevices, &count);
    for (int d = 0; d < count; ++d) {
        ScrollAxes axes;
        for (int c = 0; c < devices[d].num_classes; ++c) {
            if (devices[d].classes[c]->type != XIScrollClass)
                continue;
            const auto *scroll = reinterpret_cast<const XIScrollClassInfo *>(devices[d].classes[c]);
            // Keeps the divisor above zero; the fallback of 15 leaves raw values unscaled.
            const double increment = scroll->increment != 0 ? std::abs(scroll->increment) : unitsPerClick;
            if (scroll->scroll_type == XIScrollTypeHorizontal) {
                // The class's number is the valuator's index, the same one the handler tests in
                // the raw event's mask.
                axes.horizontal = scroll->number;
                axes.horizontalIncrement = increment;
            } else {
                axes.vertical = scroll->number;
                axes.verticalIncrement = increment;
            }
        }
        if (axes.horizontal >= 0 || axes.vertical >= 0)
            m_axes.insert(devices[d].deviceid, axes);
    }
    XIFreeDeviceInfo(devices);
    // Waiting for the query's reply can move events from the socket into Xlib's queue, where the
    // socket no longer announces them.
    m_connection->dispatchQueuedEventsSoon();
}

} // namespace wenu
