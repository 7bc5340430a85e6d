#pragma once

#include <QColor>
#include <QWidget>

namespace wenu {

// A plain container painted as a glass rounded rectangle (the dropdown's list,
// the date picker's calendar).
class GlassCard : public QWidget
{
    Q_OBJECT
public:
    GlassCard(const QColor &fill, const QColor &outline, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_outline;
};

} // namespace wenu
