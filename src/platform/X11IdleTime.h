#pragma once

#include "base/Clock.h"
#include "platform/IdleTime.h"

#include <memory>

namespace wenu {

class X11Connection;
class X11RawInput;

// Idle time per kind from raw input events, each reported as it comes
// (inputSeen); where the server lacks XInput2, the screen saver's idle time
// (which also counts modifier keys) for every kind, and no reports.
class X11IdleTime final : public IdleTime
{
    Q_OBJECT
public:
    // connection may be null: then nothing is known. rawInput must outlive this.
    X11IdleTime(std::shared_ptr<X11Connection> connection, X11RawInput &rawInput, Clock &clock,
                QObject *parent = nullptr);

    std::optional<double> secondsSince(InputKind kind) override;

private:
    std::optional<double> screenSaverIdleSeconds();

    std::shared_ptr<X11Connection> m_connection;
    X11RawInput &m_rawInput;
    Clock &m_clock;
    // Input before we started listening is only known from the screen saver.
    Clock::Duration m_inputBeforeStart{0};
};

} // namespace wenu
