/*
 * Moves one number to a target over time and hands each step to the apply callback. animateTo
 * replaces a running animation with a new one starting at m_value, while jumpTo stops it and
 * applies the target directly. One switch, shared by all instances, turns later animateTo calls
 * into jumps.
 */
#include "panel/shell/MotionAnimation.h"

namespace wenu::panel {

namespace {
bool animationsEnabled = true;
}

void MotionAnimation::setAnimationsEnabled(bool enabled)
{
    animationsEnabled = enabled;
}

QEasingCurve easingFor(Curve curve)
{
    switch (curve) {
    case Curve::easeInOut: return QEasingCurve::InOutQuad;
    case Curve::easeOut: return QEasingCurve::OutQuad;
    case Curve::easeIn: return QEasingCurve::InQuad;
    // A critically damped spring settles like a cubic ease-out.
    case Curve::spring: return QEasingCurve::OutCubic;
    }
    return QEasingCurve::Linear;
}

MotionAnimation::MotionAnimation(double value, std::function<void(double)> apply, QObject *parent)
    : QObject(parent)
    , m_value(value)
    , m_target(value)
    , m_apply(std::move(apply))
{ }

bool MotionAnimation::isRunning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void MotionAnimation::animateTo(double target, Motion motion)
{
    // Repeating the current target must not restart a running animation, which would stretch its
    // duration. A stopped one that fell short of its target may start again.
    if (target == m_target && (isRunning() || target == m_value))
        return;
    if (!animationsEnabled) {
        jumpTo(target);
        return;
    }
    if (m_animation)
        m_animation->stop();
    m_target = target;
    auto *animation = new QVariantAnimation(this);
    // Starting from the current value avoids a jump: turned back at 40 on the way from 0 to 100,
    // it runs from 40 to 0.
    animation->setStartValue(m_value);
    animation->setEndValue(target);
    animation->setDuration(int(motion.duration.count()));
    animation->setEasingCurve(easingFor(motion.curve));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toDouble();
        m_apply(m_value);
    });
    m_animation = animation;
    // The animation deletes itself when it stops; m_animation is a QPointer, so it then becomes
    // null instead of dangling.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MotionAnimation::jumpTo(double target)
{
    if (m_animation)
        m_animation->stop();
    m_target = target;
    m_value = target;
    m_apply(target);
}

} // namespace wenu::panel
