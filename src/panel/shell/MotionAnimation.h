#pragma once

#include "panel/shell/ShellMotion.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>

namespace wenu::panel {

QEasingCurve easingFor(Curve curve);

// One animated number: a new target restarts from where it stands now.
class MotionAnimation : public QObject
{
    Q_OBJECT

public:
    MotionAnimation(double value, std::function<void(double)> apply, QObject *parent);

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const;
    void animateTo(double target, Motion motion);
    void jumpTo(double target);

    // Off: every change lands at once (tests, reduced motion).
    static void setAnimationsEnabled(bool enabled);

private:
    double m_value;
    double m_target;
    std::function<void(double)> m_apply;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace wenu::panel
