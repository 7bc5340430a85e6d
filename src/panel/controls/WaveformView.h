#pragma once

#include "base/Clock.h"

#include <QWidget>

namespace wenu {

// Fourteen white bars following a moving sine wave, 20 steps a second on the
// clock while shown.
class WaveformView : public QWidget
{
    Q_OBJECT
public:
    explicit WaveformView(QWidget *parent = nullptr);
    ~WaveformView() override;

    static constexpr int barCount = 14;
    // |sin(2t + 0.6i)| × 20 + 4: between 4 and 24.
    static qreal barHeight(double animationTime, int index);

    double animationTime() const { return m_animationTime; }
    bool hasLiveTimer() const { return m_timer && m_timer->isActive(); }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void stopTimer();

    double m_animationTime = 0;
    Clock::TimerPtr m_timer;
};

} // namespace wenu
