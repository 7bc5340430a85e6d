#pragma once

#include "base/Clock.h"
#include "platform/InputKind.h"

#include <QObject>
#include <QSet>

#include <array>
#include <memory>
#include <optional>

namespace wenu {

class X11Connection;

// Watches the user's input everywhere on the display through XInput2 raw
// events, which every client may receive whatever window has the focus.
class X11RawInput : public QObject
{
    Q_OBJECT
public:
    // Does nothing when the server lacks XInput 2.2.
    X11RawInput(std::shared_ptr<X11Connection> connection, Clock &clock, QObject *parent = nullptr);
    ~X11RawInput() override;

    bool isWatching() const { return m_watching; }
    // Monotonic time of the last input of that kind; absent before any was seen.
    std::optional<Clock::Duration> lastInput(InputKind kind) const;

Q_SIGNALS:
    // A left or right button press, or a non-modifier key press or release.
    void pointerOrKeyActivity(bool fromKeyboard);
    // Input of one of the kinds that count as presence, as it arrives.
    void inputSeen();

private:
    void selectEvents(bool withMotion);
    void handleRawEvent(int type, int detail);
    void recordRawEvent(int type, int detail);
    void record(InputKind kind);

    std::shared_ptr<X11Connection> m_connection;
    Clock &m_clock;
    int m_handlerId = 0;
    bool m_watching = false;
    std::array<std::optional<Clock::Duration>, std::size(allInputKinds)> m_last;
    QSet<int> m_modifierKeycodes;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    // The event being handled was one of the kinds.
    bool m_recorded = false;
    Clock::TimerPtr m_motionResume;
};

} // namespace wenu
