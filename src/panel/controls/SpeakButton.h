#pragma once

#include "panel/controls/PlainButton.h"

namespace wenu {

class AnimatedValue;
class SoundwaveBars;

// The wide "Speak" button of the voice input: "Listening..." with bouncing
// bars, a stronger fill and a sweeping light while dictation runs.
class SpeakButton : public PlainButton
{
    Q_OBJECT
public:
    explicit SpeakButton(QWidget *parent = nullptr);

    bool isListening() const { return m_listening; }
    void setListening(bool listening);
    QString caption() const;
    qreal shimmerPhase() const;
    QColor currentFill() const;
    QColor currentOutline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF contentRect() const;

    bool m_listening = false;
    SoundwaveBars *m_bars;
    AnimatedValue *m_shimmer;
};

} // namespace wenu
