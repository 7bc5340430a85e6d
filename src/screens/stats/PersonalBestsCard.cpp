#include "screens/stats/PersonalBestsCard.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wenu {

namespace {

constexpr int padding = statslook::cardPadding;
constexpr int headerGap = 12;
constexpr int rowGap = 10;
constexpr int subtitleGap = 2;
constexpr int columnGap = 8;
// The figure takes at most this share of a row, and at least the smaller one
// when the title would need more; a long task name is cut short.
constexpr qreal valueShare = 0.6;
constexpr qreal leastValueShare = 0.35;

QFont headerFont()
{
    return theme::font(13, QFont::DemiBold);
}
QFont titleFont()
{
    return theme::font(11);
}
QFont subtitleFont()
{
    return theme::font(10);
}
QFont valueFont()
{
    return theme::font(14, QFont::DemiBold);
}

} // namespace

PersonalBestsCard::PersonalBestsCard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(QStringLiteral("Personal Bests"));
}

qreal PersonalBestsCard::valueRoom(qreal inner, qreal titleWidth)
{
    return std::min(inner * valueShare, std::max(inner * leastValueShare, inner - std::ceil(titleWidth) - columnGap));
}

void PersonalBestsCard::setRows(const QList<PersonalBestRow> &rows)
{
    m_rows = rows;
    QStringList described;
    for (const PersonalBestRow &row : rows) {
        QString line = row.title + QStringLiteral(": ") + row.value;
        if (!row.subtitle.isEmpty())
            line += QStringLiteral(" (") + row.subtitle + QLatin1Char(')');
        described.append(line);
    }
    setAccessibleDescription(described.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

int PersonalBestsCard::rowHeight(const PersonalBestRow &row) const
{
    int left = QFontMetrics(titleFont()).height();
    if (!row.subtitle.isEmpty())
        left += subtitleGap + QFontMetrics(subtitleFont()).height();
    return std::max(left, QFontMetrics(valueFont()).height());
}

int PersonalBestsCard::heightForWidth(int) const
{
    int height = 2 * padding + QFontMetrics(headerFont()).height() + headerGap;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        height += rowHeight(m_rows[i]) + (i > 0 ? 2 * rowGap + 1 : 0);
    return height;
}

QSize PersonalBestsCard::sizeHint() const
{
    return {288, heightForWidth(288)};
}

void PersonalBestsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QLinearGradient glow(rect().topLeft(), rect().bottomRight());
    glow.setColorAt(0, statslook::goldColor(0.12));
    glow.setColorAt(1, statslook::goldColor(0.04));
    painter.fillPath(shape, glow);
    painter.strokePath(shape, QPen(statslook::goldColor(0.3), 1));

    const qreal inner = width() - 2 * padding;
    const int header = QFontMetrics(headerFont()).height();
    paintSymbol(painter, QStringLiteral("trophy.fill"), QRectF(padding, padding + (header - 14) / 2.0, 14, 14),
                statslook::goldColor());
    painter.setFont(headerFont());
    painter.setPen(theme::white());
    painter.drawText(QRectF(padding + 22, padding, inner - 22, header), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Personal Bests"));

    qreal y = padding + header + headerGap;
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    const QFontMetricsF valueMetrics(valueFont());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const PersonalBestRow &row = m_rows[i];
        if (i > 0) {
            painter.fillRect(QRectF(padding, y + rowGap, inner, 1), statslook::goldColor(0.2));
            y += 2 * rowGap + 1;
        }
        const qreal height = rowHeight(row);
        const QString value =
            elidedLine(valueMetrics, row.value, valueRoom(inner, titleMetrics.horizontalAdvance(row.title)));
        const qreal valueWidth = valueMetrics.horizontalAdvance(value);
        painter.setFont(valueFont());
        painter.setPen(theme::white());
        painter.drawText(QRectF(padding + inner - valueWidth, y, valueWidth, height), Qt::AlignRight | Qt::AlignVCenter,
                         value);

        const qreal textWidth = std::max(0.0, inner - valueWidth - columnGap);
        const qreal textHeight =
            titleMetrics.height() + (row.subtitle.isEmpty() ? 0 : subtitleGap + subtitleMetrics.height());
        qreal textY = y + (height - textHeight) / 2;
        painter.setFont(titleFont());
        painter.setPen(theme::white(0.7));
        painter.drawText(QRectF(padding, textY, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
        if (!row.subtitle.isEmpty()) {
            textY += titleMetrics.height() + subtitleGap;
            painter.setFont(subtitleFont());
            painter.setPen(statslook::goldColor(0.6));
            painter.drawText(QRectF(padding, textY, textWidth, subtitleMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             subtitleMetrics.elidedText(row.subtitle, Qt::ElideRight, textWidth));
        }
        y += height;
    }
}

} // namespace wenu
