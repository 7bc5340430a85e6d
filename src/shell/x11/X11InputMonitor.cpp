#include "shell/x11/X11InputMonitor.h"

#include "base/Log.h"
#include "shell/x11/InputConnection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace wenu {

namespace {

// libinput reports 15 units per wheel click; a delta is scaled to that.
constexpr double unitsPerClick = 15;

} // namespace

X11InputMonitor::X11InputMonitor(InputConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    Display *display = connection.display();
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 1; // smooth scrolling
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || (major == 2 && minor < 1)) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("SwipeMonitor"),
                QStringLiteral("XInput2 is unavailable - swipes and the left edge are seen over the panel only"));
        return;
    }
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawMotion);
    XISetMask(mask, XI_HierarchyChanged);
    XIEventMask eventMask{XIAllMasterDevices, int(sizeof(mask)), mask};
    XISelectEvents(display, connection.rootWindow(), &eventMask, 1);
    XIEventMask hierarchyMask{XIAllDevices, int(sizeof(mask)), mask};
    XISelectEvents(display, connection.rootWindow(), &hierarchyMask, 1);
    readScrollAxes();
    connection.flush();
    m_available = true;

    connection.addHandler([this](XEvent &xevent) {
        XGenericEventCookie *cookie = &xevent.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode
            || !XGetEventData(m_connection.display(), cookie))
            return;
        if (cookie->evtype == XI_HierarchyChanged) {
            readScrollAxes();
        } else if (cookie->evtype == XI_RawMotion) {
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            const ScrollAxes axes = m_axes.value(raw->sourceid);
            double dx = 0;
            double dy = 0;
            const double *value = raw->raw_values;
            bool pointerMoved = false;
            for (int i = 0; i < raw->valuators.mask_len * 8; ++i) {
                if (!XIMaskIsSet(raw->valuators.mask, i))
                    continue;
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
            m_moved = m_moved || pointerMoved;
        }
        XFreeEventData(m_connection.display(), cookie);
    });
    // One pointer query per batch, not per event.
    connection.addBatchHandler([this] {
        if (!m_moved)
            return;
        m_moved = false;
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int buttons = 0;
        if (XQueryPointer(m_connection.display(), m_connection.rootWindow(), &root, &child, &rootX, &rootY, &x, &y,
                          &buttons))
            Q_EMIT pointerMoved(QPoint(rootX, rootY));
    });
}

void X11InputMonitor::readScrollAxes()
{
    m_axes.clear();
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(m_connection.display(), XIAllDevices, &count);
    for (int d = 0; d < count; ++d) {
        ScrollAxes axes;
        for (int c = 0; c < devices[d].num_classes; ++c) {
            if (devices[d].classes[c]->type != XIScrollClass)
                continue;
            const auto *scroll = reinterpret_cast<const XIScrollClassInfo *>(devices[d].classes[c]);
            const double increment = scroll->increment != 0 ? std::abs(scroll->increment) : unitsPerClick;
            if (scroll->scroll_type == XIScrollTypeHorizontal) {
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
}

} // namespace wenu
