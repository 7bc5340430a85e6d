#pragma once

#include <QWidget>

namespace wenu {

class AnimatedValue;

// A soft accent tint, strongest at the bottom edge, that pulses over the chat
// while dictation runs. It takes no pointer events: everything under it stays
// usable. Size it to its parent's area.
class ListeningOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ListeningOverlay(QWidget *parent = nullptr);

    // 0 hidden, 1 fully shown.
    qreal pulse() const;
    // Rounds the tint's corners to those of the screen it covers.
    void setCornerRadius(qreal radius);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AnimatedValue *m_pulse;
    qreal m_cornerRadius = 0;
    bool m_pulsing = false;
};

} // namespace wenu
