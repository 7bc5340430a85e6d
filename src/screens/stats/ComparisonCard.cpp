#include "screens/stats/ComparisonCard.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr int padding = statslook::cardPadding;
constexpr int rowGap = 8;

QFont titleFont()
{
    return theme::font(10);
}
QFont valueFont()
{
    return theme::font(18, QFont::DemiBold);
}
QFont badgeFont()
{
    return theme::font(11, QFont::Medium);
}

} // namespace

ComparisonCard::ComparisonCard(QWidget *parent)
    : QWidget(parent)
    , m_value(new AnimatedValue(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleRole(this, QAccessible::StaticText);
}

void ComparisonCard::setData(const ComparisonCardData &data)
{
    const bool valueChanged = data.value != m_data.value;
    m_data = data;
    setAccessibleName(data.title);
    const std::optional<ChangeBadge> badge = changeBadge(data.change, data.invertColors);
    setAccessibleDescription(formatStatValue(data.format, data.value) + QStringLiteral(", ")
                             + (badge ? badge->arrow + QLatin1Char(' ') + badge->magnitude : QStringLiteral("—")));
    if (m_hasAppeared && valueChanged)
        m_value->animateTo(data.value, theme::motion::comparisonChange);
    update();
}

QString ComparisonCard::valueText() const
{
    return formatStatValue(m_data.format, m_value->value());
}

QSize ComparisonCard::sizeHint() const
{
    const int header = QFontMetrics(titleFont()).height();
    const int value = QFontMetrics(valueFont()).height();
    const int badge = QFontMetrics(badgeFont()).height();
    return {140, 2 * padding + header + value + badge + 2 * rowGap};
}

void ComparisonCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    m_value->animateTo(m_data.value, theme::motion::comparisonEntrance);
}

void ComparisonCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    statslook::paintPanel(painter, rect(), 10, 0.04, 0.08);
    const qreal inner = width() - 2 * padding;

    const QFontMetricsF titleMetrics(titleFont());
    qreal y = padding;
    const qreal symbol = titleMetrics.height() * 0.9;
    paintSymbol(painter, m_data.icon, QRectF(padding, y + (titleMetrics.height() - symbol) / 2, symbol, symbol),
                theme::white(0.5));
    painter.setFont(titleFont());
    painter.setPen(theme::white(0.5));
    const qreal titleX = padding + symbol + 6;
    painter.drawText(QRectF(titleX, y, inner - symbol - 6, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_data.title, Qt::ElideRight, inner - symbol - 6));
    y += titleMetrics.height() + rowGap;

    const QFontMetricsF valueMetrics(valueFont());
    painter.setFont(valueFont());
    painter.setPen(theme::white());
    painter.drawText(QRectF(padding, y, inner, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(valueText(), Qt::ElideRight, inner));
    y += valueMetrics.height() + rowGap;

    const QFontMetricsF badgeMetrics(badgeFont());
    const QRectF badgeRow(padding, y, inner, badgeMetrics.height());
    const std::optional<ChangeBadge> badge = changeBadge(m_data.change, m_data.invertColors);
    if (!badge) {
        painter.setFont(theme::font(11));
        painter.setPen(theme::white(0.4));
        painter.drawText(badgeRow, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
        return;
    }
    const QColor color = badge->isGood ? theme::successGreen() : theme::warningRed();
    painter.setPen(color);
    painter.setFont(theme::font(10));
    const qreal arrowWidth = QFontMetricsF(painter.font()).horizontalAdvance(badge->arrow);
    painter.drawText(badgeRow, Qt::AlignLeft | Qt::AlignVCenter, badge->arrow);
    painter.setFont(badgeFont());
    painter.drawText(badgeRow.adjusted(arrowWidth + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, badge->magnitude);
}

} // namespace wenu
