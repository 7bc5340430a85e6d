#include "platform/DesktopSession.h"

#include "base/Log.h"

namespace wenu {

namespace {

bool isSet(const QProcessEnvironment &environment, const QString &name)
{
    return !environment.value(name).isEmpty();
}

} // namespace

SessionType sessionTypeOf(const QProcessEnvironment &environment)
{
    const QString declared = environment.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed().toLower();
    if (declared == QLatin1String("wayland"))
        return SessionType::wayland;
    if (declared == QLatin1String("x11"))
        return SessionType::x11;
    // A terminal's own session type ("tty") says nothing about the display it reaches.
    if (isSet(environment, QStringLiteral("WAYLAND_DISPLAY")))
        return SessionType::wayland;
    if (isSet(environment, QStringLiteral("DISPLAY")))
        return SessionType::x11;
    return SessionType::none;
}

std::optional<QByteArray> platformPluginFor(SessionType session, const QProcessEnvironment &environment)
{
    if (session != SessionType::wayland || isSet(environment, QStringLiteral("QT_QPA_PLATFORM")))
        return std::nullopt;
    if (environment.value(QStringLiteral("WENU_NATIVE_WAYLAND")) == QLatin1String("1"))
        return QByteArray("wayland;xcb");
    // Without XWayland the X11 plugin cannot start at all; Wayland still shows the panel.
    if (!isSet(environment, QStringLiteral("DISPLAY")))
        return QByteArray("wayland");
    return QByteArray("xcb");
}

SessionType chooseWindowSystem(const QProcessEnvironment &environment)
{
    const SessionType session = sessionTypeOf(environment);
    const std::optional<QByteArray> plugin = platformPluginFor(session, environment);
    if (!plugin)
        return session;
    qputenv("QT_QPA_PLATFORM", *plugin);
    logLine(QStringLiteral("ℹ️"), QStringLiteral("Platform"),
            *plugin == "xcb" ? QStringLiteral("Wayland session: running through XWayland "
                                              "(WENU_NATIVE_WAYLAND=1 runs on Wayland itself)")
                             : QStringLiteral("Wayland session: running on Wayland itself; the panel's "
                                              "shapes, shortcut and input monitor need X11"));
    return session;
}

} // namespace wenu
