#pragma once

#include <chrono>

// How things move in time: every animation and delay of the panel in one
// table. Plain values, no Qt, so logic objects and tests compare them.
namespace wenu::theme {

enum class Curve { easeInOut, easeOut, easeIn, spring };

// How one change moves on screen.
struct Motion
{
    Curve curve;
    std::chrono::milliseconds duration;

    bool operator==(const Motion &) const = default;
};

// Durations in milliseconds of the controls' own feedback.
namespace timing {
constexpr int hover = 150;
constexpr int selection = 150;
constexpr int openClose = 200;
constexpr int sectionsReflow = 250;
} // namespace timing

namespace motion {
using std::chrono::milliseconds;

inline constexpr Motion modeChange{Curve::easeInOut, milliseconds(180)};
inline constexpr Motion openForOnboarding{Curve::easeInOut, milliseconds(350)};
inline constexpr Motion heightSpring{Curve::spring, milliseconds(350)};
inline constexpr Motion drawerClose{Curve::easeInOut, milliseconds(300)};
inline constexpr Motion drawerSlide{Curve::spring, milliseconds(350)};
inline constexpr Motion drawerColumnFade{Curve::easeInOut, milliseconds(350)};
inline constexpr Motion page{Curve::easeInOut, milliseconds(350)};
inline constexpr Motion chatSlide{Curve::easeInOut, milliseconds(320)};
inline constexpr Motion chatShow{Curve::easeInOut, milliseconds(300)};
inline constexpr Motion edgeStrip{Curve::easeOut, milliseconds(150)};
inline constexpr Motion loginEdgeStrip{Curve::easeInOut, milliseconds(200)};
inline constexpr Motion passwordResetFade{Curve::easeInOut, milliseconds(250)};
inline constexpr Motion swipeHintIn{Curve::easeOut, milliseconds(300)};
inline constexpr Motion swipeHintOut{Curve::easeIn, milliseconds(200)};
inline constexpr Motion taskMarkFade{Curve::easeInOut, milliseconds(250)};
inline constexpr Motion taskStrike{Curve::easeInOut, milliseconds(250)};
inline constexpr Motion taskFilterPick{Curve::easeInOut, milliseconds(200)};
inline constexpr Motion dropLine{Curve::easeInOut, milliseconds(100)};

// Delays of steps that wait for an animation or a person.
inline constexpr milliseconds shrinkAfterClose(350);
inline constexpr milliseconds afterDrawersClosed(350);
inline constexpr milliseconds viewDrawerDelay(400);
inline constexpr milliseconds appDrawerDelay(350);
inline constexpr milliseconds drawerSwitchDelay(350);
inline constexpr milliseconds pillReopen(100);
inline constexpr milliseconds updatePageRequest(400);
inline constexpr milliseconds swipeHintDelay(400);
inline constexpr milliseconds dictationStartDelay(300);
inline constexpr milliseconds dictationPoll(50);
inline constexpr milliseconds taskHold(600);
inline constexpr milliseconds recurringTaskHold(1000);
// A completed row starts to fade this long after its strike began.
inline constexpr milliseconds taskFadeDelay(400);
inline constexpr milliseconds sessionStartPause(500);
} // namespace motion

} // namespace wenu::theme
