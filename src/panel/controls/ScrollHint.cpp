#include "panel/controls/ScrollHint.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace wenu {

namespace {

constexpr qreal chevronSize = 9;
constexpr qreal badgeSize = 20;

} // namespace

ScrollHint::ScrollHint(QScrollArea *area, QWidget *drawer)
    : QWidget(drawer)
    , m_area(area)
    , m_drawer(drawer)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(hintHeight);
    hide();
    const QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollHint::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollHint::follow);
    area->installEventFilter(this);
    // Over the area, below whatever the drawer lays over itself later (an alert).
    raise();
}

bool ScrollHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show
            || event->type() == QEvent::Hide))
        follow();
    return QWidget::eventFilter(watched, event);
}

void ScrollHint::follow()
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    const QRect area(m_area->mapTo(m_drawer, QPoint(0, 0)), m_area->size());
    setGeometry(area.left(), area.bottom() + 1 - hintHeight, area.width(), hintHeight);
    setVisible(m_area->isVisible() && bar->value() < bar->maximum());
}

void ScrollHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawer's own material, from clear at the top to full at the bottom, line by line.
    const QRectF material(mapFrom(m_drawer, QPoint(0, 0)), m_drawer->size());
    for (int line = 0; line < hintHeight; ++line) {
        painter.save();
        painter.setClipRect(QRect(0, line, width(), 1));
        painter.setOpacity(qreal(line + 1) / hintHeight);
        paintGlassMaterial(painter, material);
        painter.restore();
    }
    // The chevron in a small round badge of the material, so it never reads as part of a text under it.
    const QRectF badge(width() / 2.0 - badgeSize / 2, hintHeight - badgeSize - 2, badgeSize, badgeSize);
    QPainterPath round;
    round.addEllipse(badge);
    painter.save();
    painter.setClipPath(round);
    paintGlassMaterial(painter, material);
    painter.restore();
    painter.setPen(QPen(theme::white(0.2), 1));
    painter.setBrush(theme::white(0.06));
    painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF chevron(badge.center() - QPointF(chevronSize / 2, chevronSize / 2 - 1),
                         QSizeF(chevronSize, chevronSize));
    paintSymbol(painter, QStringLiteral("chevron.down"), chevron, theme::white(0.8), QFont::DemiBold);
}

} // namespace wenu
