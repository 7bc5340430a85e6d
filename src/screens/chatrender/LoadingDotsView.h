#pragma once

#include "panel/theme/Motion.h"

#include <QColor>
#include <QWidget>

#include <array>

namespace wenu {

class AnimatedValue;

// Three dots that pulse one after another while a reply is on its way. Each
// dot eases between its resting and its full look and back, forever, a little
// behind the one before it.
class LoadingDotsView : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        qreal diameter = 6;
        qreal spacing = 6;
        QColor color;
        qreal restScale = 0.4;
        qreal restOpacity = 0.3; // the full look is opaque
        theme::Motion motion = theme::motion::loadingDot; // one way
        std::chrono::milliseconds delayStep = theme::motion::loadingDotStep;
    };
    // The chat's dots.
    static Look chatLook();

    explicit LoadingDotsView(QWidget *parent = nullptr);
    LoadingDotsView(const Look &look, QWidget *parent);

    bool isAnimating() const { return m_animating; }
    // 0 at rest, 1 at the full look.
    qreal dotProgress(int index) const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    std::array<AnimatedValue *, 3> m_dots{};
    bool m_animating = false;
};

} // namespace wenu
