#pragma once

#include "base/Clock.h"
#include "panel/theme/Motion.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QVariantAnimation;

namespace wenu {

// The one way the panel animates: a value driven from A to B on a
// QVariantAnimation, calling update() on its widget and emitting valueChanged
// each step; a new target restarts from where the value stands. Tests and the
// screenshot tool switch animations off globally, which makes every change land
// at once (and every endless loop rest on its resting value).
class AnimatedValue : public QObject
{
    Q_OBJECT
public:
    explicit AnimatedValue(QWidget *target, qreal initial = 0);
    ~AnimatedValue() override;

    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    qreal value() const { return m_value; }
    // Where the value is heading (its value when at rest).
    qreal target() const { return m_target; }
    bool isRunning() const;

    void animateTo(qreal end, int durationMs, QEasingCurve curve = QEasingCurve::InOutQuad);
    void animateTo(qreal end, const theme::Motion &motion);
    // The same, already a frame in: what answers a press shows in the next
    // paint, where a fresh animation's first frames barely move from the start.
    void animateToAtOnce(qreal end, const theme::Motion &motion);
    // Stops any animation and jumps.
    void setValue(qreal value);
    // Repeats from `from` to `to` forever (there and back when `reverse`), after
    // delayMs on the clock. Disabled animations leave the value at `from`.
    void loop(qreal from, qreal to, int durationMs, QEasingCurve curve, bool reverse = false, int delayMs = 0);
    void loop(qreal from, qreal to, const theme::Motion &motion, bool reverse = false,
              std::chrono::milliseconds delay = std::chrono::milliseconds(0));

Q_SIGNALS:
    void valueChanged(qreal value);

private:
    void stop();
    void apply(qreal value);
    void startAnimation(qreal from, qreal to, int durationMs, const QEasingCurve &curve, int loops);

    QPointer<QWidget> m_widget;
    QVariantAnimation *m_animation = nullptr;
    Clock::TimerPtr m_delay;
    qreal m_value;
    qreal m_target;
};

// The easing of a curve of the motion table; the spring, critically damped,
// settles like a cubic ease-out.
QEasingCurve easingFor(theme::Curve curve);

} // namespace wenu
