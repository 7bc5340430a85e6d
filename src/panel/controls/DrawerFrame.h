#pragma once

#include <QWidget>

namespace wenu {

// The background every drawer puts behind its content: the blur material with
// square leading and rounded trailing corners, and the open drawer outline in
// white at 0.2. Content widgets are children drawn above it.
class DrawerFrame : public QWidget
{
    Q_OBJECT
public:
    explicit DrawerFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace wenu
