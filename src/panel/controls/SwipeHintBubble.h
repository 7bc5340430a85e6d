#pragma once

#include <QWidget>

namespace wenu {

// The one-time bubble that tells how to bring the panel back: the "hand.draw"
// symbol and "Hover and swipe with 2 fingers here" on a dark rounded
// rectangle with a shadow. A tap on it emits tapped().
class SwipeHintBubble : public QWidget
{
    Q_OBJECT

public:
    explicit SwipeHintBubble(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    static QString text();

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace wenu
