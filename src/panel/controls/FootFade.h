#pragma once

#include <QGraphicsEffect>

namespace wenu {

// Fades out whatever `target` shows in its lowest `height` pixels. An opacity
// mask would render the whole target offscreen on every repaint; this paints
// it straight and takes only the faded band through a pixmap, and of both only
// what the repaint asked for.
class FootFade : public QGraphicsEffect
{
public:
    FootFade(QWidget *target, int height);

protected:
    void draw(QPainter *painter) override;

private:
    QRegion exposed(const QPainter &painter) const;

    QWidget *m_target;
    int m_height;
};

} // namespace wenu
