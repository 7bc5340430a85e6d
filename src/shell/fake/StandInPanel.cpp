/*
 * Draws a placeholder panel card from the overlay controller's layout. Its change signal leads to
 * follow(), which works out the card's rectangle and status text, stores them and schedules
 * repaints. paintEvent() draws from those stored values alone.
 */
#include "shell/fake/StandInPanel.h"

#include "panel/theme/Geometry.h"
#include "shell/overlay/OverlayWindowController.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

StandInPanel::StandInPanel(OverlayWindowController &overlay, QWidget *parent)
    : QWidget(parent)
    , m_overlay(overlay)
{
    connect(&overlay, &OverlayWindowController::changed, this, &StandInPanel::follow);
    // The signal tells only of later changes, so the layout at construction is read here.
    follow();
}

void StandInPanel::follow()
{
    const PanelLayoutState &layout = m_overlay.layout();
    // In full mode a usable height of 900 gives a card of 890. A closed panel gets an empty
    // rectangle whatever the height.
    const double height = layout.panelMode == PanelMode::full ? m_overlay.usableScreenHeight() - 10 : 150;
    const QRect card = layout.panelMode == PanelMode::closed
        ? QRect()
        : QRect(theme::geometry::leadingPadding, int(m_overlay.topPadding()), theme::geometry::panelWidth, int(height));
    const QString status = layout.isInLoginMode ? QStringLiteral("Signed out") : QStringLiteral("Starting…");
    if (card == m_card && status == m_status)
        return;
    // Both the old and the new place repaint, which keeps the visible shape in step.
    update(m_card);
    m_card = card;
    m_status = status;
    update(m_card);
}

void StandInPanel::paintEvent(QPaintEvent *)
{
    if (m_card.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates count from the card's top left corner.
    painter.translate(m_card.topLeft());
    const QRect rect(QPoint(), m_card.size());
    QPainterPath card;
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // card's rectangle.
    card.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, QColor(24, 26, 34, 235));
    painter.setPen(QColor(255, 255, 255, 40));
    painter.drawPath(card);

    QFont title = font();
    title.setPixelSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(20, 18, rect.width() - 40, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Wenu"));

    QFont body = font();
    body.setPixelSize(14);
    painter.setFont(body);
    painter.setPen(QColor(255, 255, 255, 160));
    // The 70 is the 56 above the text plus 14 below it: a card 150 high leaves 80 for the status.
    painter.drawText(QRect(20, 56, rect.width() - 40, rect.height() - 70),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_status);
}

} // namespace wenu
