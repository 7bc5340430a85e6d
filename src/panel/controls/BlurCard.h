#pragma once

#include <QWidget>

namespace wenu {

// The standard card background: the blur material in a rounded rectangle of
// radius 22 with a 1-point white line at 0.2 lying wholly inside it.
class BlurCard : public QWidget
{
    Q_OBJECT
public:
    explicit BlurCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace wenu
