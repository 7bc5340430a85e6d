#pragma once

#include <QWidget>

namespace wenu {

// The program's mark, painted: a glass tile in the accent's blues carrying a
// white "W", with a soft shadow below when asked for.
class WenuLogo : public QWidget
{
    Q_OBJECT
public:
    WenuLogo(int side, qreal cornerRadius, bool shadow, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side;
    qreal m_radius;
    bool m_shadow;
};

} // namespace wenu
