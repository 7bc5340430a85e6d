#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace wenu {

class AnimatedValue;

// A small row of level bars that bounce while shown and rest while hidden.
class SoundwaveBars : public QWidget
{
    Q_OBJECT
public:
    explicit SoundwaveBars(int barCount, const QColor &color, QWidget *parent = nullptr);

    struct BarMotion
    {
        qreal animatingHeight;
        qreal restHeight;
        int durationMs;
    };
    // Indexes 5 and above share the last entry.
    static BarMotion motionOf(int index);

    bool isAnimating() const { return m_animating; }
    int barCount() const { return m_bars.size(); }
    qreal barHeight(int index) const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QList<AnimatedValue *> m_bars;
    bool m_animating = false;
};

} // namespace wenu
