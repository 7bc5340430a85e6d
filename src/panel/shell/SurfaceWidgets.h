#pragma once

#include <QWidget>

class QPainter;

namespace wenu::panel {

// A plain desktop behind the transparent panel, for the preview and the benchmark.
void paintStandInDesktop(QPainter &painter, const QRect &rect);

// The painted stand-in for the blurred card behind a panel screen.
class BlurCardWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The card shown while the stored session is being checked.
class LoadingCard : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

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
