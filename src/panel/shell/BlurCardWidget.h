#pragma once

#include <QWidget>

class QPainter;

namespace wenu::panel {

// Paints a glass card with the given corner radius.
void paintGlassCard(QPainter &painter, const QRectF &box, qreal radius);

// The painted stand-in for the blurred card behind a panel screen.
class BlurCardWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace wenu::panel
