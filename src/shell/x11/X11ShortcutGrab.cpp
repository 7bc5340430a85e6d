/*
 * Grabs one key together with Ctrl and Shift on the root window and emits activated() when it is
 * pressed. The constructor settles the outcome: it requests every grab, learns through a temporary
 * error handler whether one was refused, then either undoes them all or starts listening.
 * m_available records success, and the destructor releases grabs only if it is set.
 */
#include "shell/x11/X11ShortcutGrab.h"

#include "base/Log.h"
#include "shell/x11/InputConnection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace wenu {

namespace {

constexpr unsigned int shortcutModifiers = ControlMask | ShiftMask;
constexpr unsigned int optionalModifiers[] = {LockMask, Mod2Mask, Mod1Mask, Mod4Mask};

bool grabFailed = false;

int recordGrabError(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        grabFailed = true;
    return 0;
}

// A key grab matches the modifier state exactly, so each of the 16 lock and modifier combinations
// needs its own. For bits = 5 (binary 0101) LockMask and Mod1Mask are added.
template <typename Fn>
void forEachModifierSet(Fn fn)
{
    for (unsigned int bits = 0; bits < 16; ++bits) {
        unsigned int modifiers = shortcutModifiers;
        for (int i = 0; i < 4; ++i) {
            if (bits & (1u << i))
                modifiers |= optionalModifiers[i];
        }
        fn(modifiers);
    }
}

void reportUnavailable(const QString &why)
{
    logLine(QStringLiteral("⚠️"), QStringLiteral("KeyboardShortcut"),
            QStringLiteral("Ctrl+Shift+E is unavailable: ") + why);
}

} // namespace

X11ShortcutGrab::X11ShortcutGrab(InputConnection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    if (!connection) {
        reportUnavailable(QStringLiteral("no X11 display"));
        return;
    }
    Display *display = connection->display();
    m_keycode = XKeysymToKeycode(display, XK_e);
    // X errors arrive later than the requests that cause them. This sync leaves earlier errors to
    // the previous handler; the one after the grabs brings in theirs before that handler is
    // restored.
    XSync(display, False);
    grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(recordGrabError);
    forEachModifierSet([&](unsigned int modifiers) {
        XGrabKey(display, m_keycode, modifiers, connection->rootWindow(), True, GrabModeAsync, GrabModeAsync);
    });
    XSync(display, False);
    XSetErrorHandler(previous);
    // One refused combination gives up all of them, so the shortcut never works only in some lock
    // states.
    if (grabFailed) {
        forEachModifierSet(
            [&](unsigned int modifiers) { XUngrabKey(display, m_keycode, modifiers, connection->rootWindow()); });
        reportUnavailable(QStringLiteral("another program holds it"));
        return;
    }
    m_available = true;
    connection->addHandler([this](XEvent &event) {
        if (event.type == KeyPress && int(event.xkey.keycode) == m_keycode
            && (event.xkey.state & shortcutModifiers) == shortcutModifiers)
            Q_EMIT activated();
    });
}

X11ShortcutGrab::~X11ShortcutGrab()
{
    if (!m_available)
        return;
    Display *display = m_connection->display();
    forEachModifierSet(
        [&](unsigned int modifiers) { XUngrabKey(display, m_keycode, modifiers, m_connection->rootWindow()); });
    m_connection->flush();
}

} // namespace wenu
