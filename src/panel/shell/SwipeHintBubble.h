#pragma once

#include <QWidget>

namespace wenu::panel {

// The one-time bubble that tells how to bring the panel back.
class SwipeHintBubble : public QWidget
{
    Q_OBJECT

public:
    explicit SwipeHintBubble(QWidget *parent = nullptr);
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace wenu::panel
