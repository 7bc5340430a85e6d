#pragma once

#include <chrono>

// How things move in time: every animation and delay of the panel in one
// table. Plain values, no Qt, so logic objects and tests compare them.
namespace wenu::theme {

// spring settles like a cubic ease-out; overshoot passes its end a little and comes back.
enum class Curve { easeInOut, easeOut, easeIn, spring, linear, overshoot };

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

// The screens' own feedback.
inline constexpr Motion hover{Curve::easeInOut, milliseconds(timing::hover)};
// A switch's knob crossing to its new side.
inline constexpr Motion switchKnob{Curve::easeInOut, milliseconds(timing::openClose)};
// A form moving on by a page when its scroll hint is clicked.
inline constexpr Motion formPage{Curve::easeInOut, milliseconds(250)};
// One turn of a spinner, repeated while something loads.
inline constexpr Motion spinnerTurn{Curve::linear, milliseconds(900)};
inline constexpr Motion chatScroll{Curve::easeInOut, milliseconds(200)};
// The light that sweeps over the chat's waiting text, once a loop.
inline constexpr Motion chatShimmer{Curve::linear, milliseconds(2500)};
// A dot of the waiting reply, one way, each dot starting a step after the one before.
inline constexpr Motion loadingDot{Curve::easeInOut, milliseconds(400)};
inline constexpr milliseconds loadingDotStep(150);
// The listening overlay's pulse, one way.
inline constexpr Motion listeningPulse{Curve::easeInOut, milliseconds(800)};
inline constexpr Motion insightSlideOut{Curve::easeInOut, milliseconds(300)};
// The statistics' figures count up when their card first shows, and ease to a new value after.
inline constexpr Motion figureEntrance{Curve::spring, milliseconds(800)};
inline constexpr Motion figureChange{Curve::easeInOut, milliseconds(500)};
inline constexpr Motion comparisonEntrance{Curve::spring, milliseconds(600)};
inline constexpr Motion comparisonChange{Curve::easeInOut, milliseconds(400)};
inline constexpr Motion chartDrawIn{Curve::spring, milliseconds(700)};
inline constexpr milliseconds chartDrawInDelay(50);
inline constexpr Motion chartPointFade{Curve::spring, milliseconds(200)};
// The work-session pill: its size, its slide in and out, and what moves inside it.
inline constexpr Motion pillResize{Curve::spring, milliseconds(400)};
inline constexpr Motion pillSlideIn{Curve::easeOut, milliseconds(400)};
inline constexpr Motion pillSlideOut{Curve::easeIn, milliseconds(350)};
inline constexpr Motion pillContent{Curve::easeInOut, milliseconds(200)};
inline constexpr Motion pillStrike{Curve::easeInOut, milliseconds(200)};
inline constexpr Motion pillTaskFade{Curve::easeInOut, milliseconds(250)};
inline constexpr Motion pillGlow{Curve::easeInOut, milliseconds(500)};
// The light on the stop control, following the pointer.
inline constexpr Motion pillShineFollow{Curve::linear, milliseconds(100)};
// The guided tour's card and a permission page's sample: in with an overshoot, out quickly.
inline constexpr Motion tourCardIn{Curve::overshoot, milliseconds(400)};
inline constexpr Motion tourCardOut{Curve::easeIn, milliseconds(200)};
inline constexpr Motion sampleIn{Curve::overshoot, milliseconds(500)};
inline constexpr Motion sampleOut{Curve::easeIn, milliseconds(300)};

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
// A session's timeline starts this long after its page or drawer shows.
inline constexpr milliseconds timelineEntranceDelay(200);
} // namespace motion

} // namespace wenu::theme
