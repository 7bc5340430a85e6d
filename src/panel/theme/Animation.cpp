/*
 * Drives one number over time and repaints a widget as it moves. animateTo, setValue and loop
 * first stop what is running or waiting, then either apply a value at once or start a
 * QVariantAnimation whose steps go through apply. The object is a child of its widget and is
 * deleted with it.
 */
#include "panel/theme/Animation.h"

#include <QVariantAnimation>
#include <QWidget>

namespace wenu {

namespace {

bool g_animationsEnabled = true;

// Out and back within one loop, so an endless loop "reverses each time".
qreal thereAndBack(qreal progress)
{
    // Progress 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again, so the loop ends where it
    // began.
    const qreal half = progress < 0.5 ? progress * 2 : (1 - progress) * 2;
    return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(half);
}

} // namespace

AnimatedValue::AnimatedValue(QWidget *target, qreal initial)
    : QObject(target)
    , m_widget(target)
    , m_value(initial)
    , m_target(initial)
{ }

AnimatedValue::~AnimatedValue()
{
    // The delayed start captures this, so it must not fire after destruction.
    if (m_delay)
        m_delay->cancel();
}

void AnimatedValue::setAnimationsEnabled(bool enabled)
{
    g_animationsEnabled = enabled;
}

bool AnimatedValue::animationsEnabled()
{
    return g_animationsEnabled;
}

// A finished animation stays in m_animation until the next stop(), hence the check of its state. A
// loop still waiting for its delay counts as running.
bool AnimatedValue::isRunning() const
{
    return (m_animation && m_animation->state() == QAbstractAnimation::Running) || (m_delay && m_delay->isActive());
}

// Adding 1 to both sides lets qFuzzyCompare work near 0, where its relative tolerance shrinks to
// nothing. A repeated call for the same end keeps the duration and curve already in use.
void AnimatedValue::animateTo(qreal end, int durationMs, QEasingCurve curve)
{
    // Already heading there, or resting there: nothing to restart.
    if (qFuzzyCompare(end + 1, m_target + 1) && (isRunning() || qFuzzyCompare(end + 1, m_value + 1)))
        return;
    stop();
    m_target = end;
    if (!g_animationsEnabled || durationMs <= 0) {
        apply(end);
        return;
    }
    startAnimation(m_value, end, durationMs, curve, 1);
}

void AnimatedValue::animateTo(qreal end, const theme::Motion &motion)
{
    animateTo(end, int(motion.duration.count()), easingFor(motion.curve));
}

void AnimatedValue::animateToAtOnce(qreal end, const theme::Motion &motion)
{
    const bool wasRunning = isRunning();
    animateTo(end, motion);
    // One frame of a 60 Hz display, into a motion this call began: a value
    // already resting at end keeps it, rather than going back to the first
    // frame of the motion that took it there.
    constexpr int frameMs = 16;
    if (m_animation && !wasRunning && isRunning() && m_animation->duration() > frameMs)
        m_animation->setCurrentTime(frameMs);
}

void AnimatedValue::setValue(qreal value)
{
    stop();
    m_target = value;
    apply(value);
}

void AnimatedValue::loop(qreal from, qreal to, int durationMs, QEasingCurve curve, bool reverse, int delayMs)
{
    stop();
    m_target = from;
    apply(from);
    if (!g_animationsEnabled || durationMs <= 0)
        return;
    if (reverse) {
        // The custom curve replaces the caller's and covers both directions, so the loop takes
        // twice as long: with durationMs 400 it lasts 800, and the value reaches `to` at 400.
        curve = QEasingCurve();
        curve.setCustomType(thereAndBack);
    }
    const int loopMs = reverse ? durationMs * 2 : durationMs;
    auto start = [this, from, to, loopMs, curve] { startAnimation(from, to, loopMs, curve, -1); };
    if (delayMs > 0)
        m_delay = Clock::current().singleShot(std::chrono::milliseconds(delayMs), this, start);
    else
        start();
}

void AnimatedValue::loop(qreal from, qreal to, const theme::Motion &motion, bool reverse,
                         std::chrono::milliseconds delay)
{
    loop(from, to, int(motion.duration.count()), easingFor(motion.curve), reverse, int(delay.count()));
}

// Leaves m_value where it stands, which is where the next animateTo starts. deleteLater is used
// because stop() can be reached from a slot of valueChanged, while the animation is still
// emitting.
void AnimatedValue::stop()
{
    if (m_delay) {
        m_delay->cancel();
        m_delay.reset();
    }
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
}

// The value is stored before the signal, so slots read the new one. An unchanged value causes
// neither a repaint nor a signal.
void AnimatedValue::apply(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    if (m_widget)
        m_widget->update();
    Q_EMIT valueChanged(value);
}

void AnimatedValue::startAnimation(qreal from, qreal to, int durationMs, const QEasingCurve &curve, int loops)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
    m_animation->setLoopCount(loops);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { apply(value.toReal()); });
    m_animation->start();
}

QEasingCurve easingFor(theme::Curve curve)
{
    switch (curve) {
    case theme::Curve::easeInOut: return QEasingCurve::InOutQuad;
    case theme::Curve::easeOut: return QEasingCurve::OutQuad;
    case theme::Curve::easeIn: return QEasingCurve::InQuad;
    case theme::Curve::spring: return QEasingCurve::OutCubic;
    case theme::Curve::linear: return QEasingCurve::Linear;
    case theme::Curve::overshoot: return QEasingCurve::OutBack;
    }
    return QEasingCurve::Linear;
}

} // namespace wenu
