/*
 * Shows a card whose header row opens and closes the content below it. A click does not change the
 * card: it passes the wanted state to the owner's callback, and the card changes when
 * setExpanded() is called. That method keeps the header's chevron, the content's visibility and
 * the accessible description in agreement.
 */
#include "screens/settings/SettingsCardWidget.h"

#include "panel/controls/PlainButton.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

// The card's header: the whole row is the button.
class SettingsCardHeader : public PlainButton
{
public:
    SettingsCardHeader(const QString &title, const QString &icon, QWidget *parent)
        : PlainButton(parent)
        , m_icon(icon)
    {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int mid = height() / 2;
        // The 12 px symbol is centred in a 20 px column that starts at 12, hence the extra 4. The
        // title follows at 42, after a 10 px gap.
        paintSymbol(painter, m_icon, QRectF(12 + 4, mid - 6, 12, 12), theme::accent());
        painter.setFont(theme::font(13, QFont::DemiBold));
        painter.setPen(theme::white());
        painter.drawText(QRect(12 + 20 + 10, 0, width() - 80, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        painter.save();
        // Moves the origin to the chevron's centre so that the rotation turns it in place.
        painter.translate(width() - 12 - 5.5, mid);
        painter.rotate(m_open ? 90 : 0);
        paintSymbol(painter, QStringLiteral("chevron.right"), QRectF(-5.5, -5.5, 11, 11), theme::white(0.5),
                    QFont::DemiBold);
        painter.restore();
    }

public:
    // The header's copy of the card's state, written by setExpanded() and read when the chevron is
    // painted.
    bool m_open = false;

private:
    QString m_icon;
};

SettingsCardWidget::SettingsCardWidget(const QString &title, const QString &icon, QWidget *content,
                                       std::function<void(bool open)> onToggle, QWidget *parent)
    : QWidget(parent)
    , m_header(new SettingsCardHeader(title, icon, this))
    , m_content(content)
{
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_content);
    m_content->setParent(this);
    m_content->setContentsMargins(12, 12, 12, 12);
    // Passes on the opposite of the current state without storing it, so an owner that does
    // nothing leaves the card as it is.
    onClick(m_header, [this, onToggle = std::move(onToggle)] { onToggle(!m_expanded); });
    // The hover tint is painted by the card, not by the header, so the card has to repaint as
    // well.
    connect(m_header, &PlainButton::hoveringChanged, this, [this] { update(); });
    // Cards start closed, and the callback is not called for this.
    setExpanded(false);
}

void SettingsCardWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->m_open = expanded;
    m_header->setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
    m_header->update();
    m_content->setVisible(expanded);
    update();
}

void SettingsCardWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side, so the 1 px border falls inside the widget instead of
    // being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme::white(0.1), 1));
    // Only a closed card lights up under the pointer; an open one keeps its normal background.
    painter.setBrush(theme::white(m_header->isHovering() && !m_expanded ? 0.08 : 0.06));
    painter.drawRoundedRect(box, 10, 10);
    if (m_expanded)
        painter.fillRect(QRectF(12, m_header->height(), width() - 24, 1), theme::white(0.1));
}

} // namespace wenu
