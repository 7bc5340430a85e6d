#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <optional>

namespace wenu {

// What kind of graphical session the program was started in.
enum class SessionType {
    x11,
    wayland,
    // A text console, or no session variables at all.
    none,
};

// Read from XDG_SESSION_TYPE, else from which display variable is set.
SessionType sessionTypeOf(const QProcessEnvironment &environment);

// The value QT_QPA_PLATFORM should take, or nothing to leave Qt's own choice.
// In a Wayland session the panel's window shapes, input and window tracking
// are X11, so it runs through XWayland unless the user chose otherwise
// (WENU_NATIVE_WAYLAND=1, or QT_QPA_PLATFORM set by hand).
std::optional<QByteArray> platformPluginFor(SessionType session, const QProcessEnvironment &environment);

// Applies platformPluginFor to this process; call before the application object exists.
SessionType chooseWindowSystem(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace wenu
