#include "platform/X11IdleTime.h"

#include "platform/X11Connection.h"
#include "platform/X11RawInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace wenu {

X11IdleTime::X11IdleTime(std::shared_ptr<X11Connection> connection, X11RawInput &rawInput, Clock &clock,
                         QObject *parent)
    : IdleTime(parent)
    , m_connection(std::move(connection))
    , m_rawInput(rawInput)
    , m_clock(clock)
{
    connect(&m_rawInput, &X11RawInput::inputSeen, this, &IdleTime::inputSeen);
    const std::optional<double> idle = screenSaverIdleSeconds();
    m_inputBeforeStart = m_clock.monotonic() - Clock::Duration(qint64((idle ? *idle : 0) * 1000));
}

std::optional<double> X11IdleTime::screenSaverIdleSeconds()
{
    if (!m_connection || !m_connection->isAlive() || !m_connection->hasScreenSaver())
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> seconds;
    if (XScreenSaverQueryInfo(m_connection->display(), m_connection->rootWindow(), info))
        seconds = double(info->idle) / 1000.0;
    XFree(info);
    return seconds;
}

std::optional<double> X11IdleTime::secondsSince(InputKind kind)
{
    if (!m_connection || !m_connection->isAlive())
        return std::nullopt;
    if (!m_rawInput.isWatching())
        return screenSaverIdleSeconds();
    const Clock::Duration last = m_rawInput.lastInput(kind).value_or(m_inputBeforeStart);
    return double((m_clock.monotonic() - last).count()) / 1000.0;
}

} // namespace wenu
