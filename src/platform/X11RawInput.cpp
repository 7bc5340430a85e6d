#include "platform/X11RawInput.h"

#include "platform/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace wenu {

namespace {

// A moving mouse sends hundreds of events a second. After one we stop
// listening to motion for this long: the idle time is read once a second and
// compared against whole seconds, so it loses nothing that matters.
constexpr Clock::Duration motionPause{500};

constexpr int leftButton = 1;
constexpr int rightButton = 3;
constexpr int firstScrollButton = 4;
constexpr int lastScrollButton = 7;

QSet<int> modifierKeycodes(Display *display)
{
    QSet<int> keycodes;
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return keycodes;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        if (map->modifiermap[i])
            keycodes.insert(map->modifiermap[i]);
    }
    XFreeModifiermap(map);
    return keycodes;
}

} // namespace

X11RawInput::X11RawInput(std::shared_ptr<X11Connection> connection, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_clock(clock)
{
    if (!m_connection || !m_connection->hasXInput2())
        return;
    m_modifierKeycodes = modifierKeycodes(m_connection->display());
    m_handlerId = m_connection->addEventHandler([this](XEvent &event) {
        const XGenericEventCookie &cookie = event.xcookie;
        if (event.type != GenericEvent || cookie.extension != m_connection->xinputOpcode() || !cookie.data)
            return;
        handleRawEvent(cookie.evtype, static_cast<const XIRawEvent *>(cookie.data)->detail);
    });
    m_watching = true;
    selectEvents(true);
}

X11RawInput::~X11RawInput()
{
    if (m_motionResume)
        m_motionResume->cancel();
    if (!m_watching)
        return;
    m_connection->removeEventHandler(m_handlerId);
    if (m_connection->isAlive()) {
        XIEventMask mask{XIAllMasterDevices, 0, nullptr};
        XISelectEvents(m_connection->display(), m_connection->rootWindow(), &mask, 1);
        XFlush(m_connection->display());
    }
}

std::optional<Clock::Duration> X11RawInput::lastInput(InputKind kind) const
{
    return m_last[std::size_t(kind)];
}

void X11RawInput::selectEvents(bool withMotion)
{
    if (!m_connection->isAlive())
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    if (withMotion)
        XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    XISelectEvents(m_connection->display(), m_connection->rootWindow(), &mask, 1);
    XFlush(m_connection->display());
    // Sending reads what waits on the socket: a key pressed just then would
    // wait, unread, for the next event.
    m_connection->dispatchQueuedEventsSoon();
}

void X11RawInput::record(InputKind kind)
{
    m_last[std::size_t(kind)] = m_clock.monotonic();
    m_recorded = true;
}

void X11RawInput::handleRawEvent(int type, int detail)
{
    m_recorded = false;
    recordRawEvent(type, detail);
    if (m_recorded)
        Q_EMIT inputSeen();
}

void X11RawInput::recordRawEvent(int type, int detail)
{
    switch (type) {
    case XI_RawMotion:
        record(InputKind::mouseMoved);
        if (m_leftHeld)
            record(InputKind::leftMouseDragged);
        if (m_rightHeld)
            record(InputKind::rightMouseDragged);
        selectEvents(false);
        if (m_motionResume)
            m_motionResume->cancel();
        m_motionResume = m_clock.singleShot(motionPause, this, [this] { selectEvents(true); });
        break;
    case XI_RawButtonPress:
        if (detail == leftButton) {
            m_leftHeld = true;
            record(InputKind::leftMouseDown);
            Q_EMIT pointerOrKeyActivity(false);
        } else if (detail == rightButton) {
            m_rightHeld = true;
            record(InputKind::rightMouseDown);
            Q_EMIT pointerOrKeyActivity(false);
        } else if (detail >= firstScrollButton && detail <= lastScrollButton) {
            record(InputKind::scrollWheel);
        }
        break;
    case XI_RawButtonRelease:
        if (detail == leftButton)
            m_leftHeld = false;
        else if (detail == rightButton)
            m_rightHeld = false;
        break;
    case XI_RawKeyPress:
    case XI_RawKeyRelease:
        if (m_modifierKeycodes.contains(detail))
            break;
        if (type == XI_RawKeyPress)
            record(InputKind::keyDown);
        Q_EMIT pointerOrKeyActivity(true);
        break;
    default: break;
    }
}

} // namespace wenu
