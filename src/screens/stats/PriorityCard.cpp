#include "screens/stats/PriorityCard.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr int padding = statslook::cardPadding;
constexpr int headerGap = 12;
constexpr int rowGap = 8;
constexpr int rowHeight = 16;
constexpr int labelWidth = 50;
constexpr int countsWidth = 40;
constexpr int shareWidth = 32;
constexpr int columnGap = 10;

} // namespace

PriorityCard::PriorityCard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(QStringLiteral("Priority Distribution"));
}

void PriorityCard::setRows(const QList<PriorityRowData> &rows)
{
    while (m_rows.size() < rows.size())
        m_rows.append({{}, new AnimatedValue(this), new AnimatedValue(this), new AnimatedValue(this)});
    QStringList described;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PriorityRowData &data = rows[i];
        described.append(data.label + QLatin1Char(' ') + countsText(data.completed, data.total) + QLatin1Char(' ')
                         + shareText(completedShare(data.completed, data.total)));
        if (m_hasAppeared)
            animateRow(m_rows[i], data, theme::motion::figureChange);
        m_rows[i].data = data;
    }
    setAccessibleDescription(described.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

void PriorityCard::animateRow(Row &row, const PriorityRowData &data, const theme::Motion &motion)
{
    row.completed->animateTo(data.completed, motion);
    row.total->animateTo(data.total, motion);
    row.share->animateTo(completedShare(data.completed, data.total), motion);
}

QString PriorityCard::countsShown(int row) const
{
    return countsText(m_rows[row].completed->value(), m_rows[row].total->value());
}

QString PriorityCard::shareShown(int row) const
{
    return shareText(m_rows[row].share->value());
}

QSize PriorityCard::sizeHint() const
{
    const int header = QFontMetrics(theme::font(13, QFont::DemiBold)).height();
    const int rows = int(m_rows.size());
    return {288, 2 * padding + header + headerGap + rows * rowHeight + std::max(rows - 1, 0) * rowGap};
}

void PriorityCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    for (Row &row : m_rows)
        animateRow(row, row.data, theme::motion::figureEntrance);
}

void PriorityCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    statslook::paintPanel(painter, rect(), 12, 0.06, 0.1);

    const QFont headerFont = theme::font(13, QFont::DemiBold);
    const int header = QFontMetrics(headerFont).height();
    paintSymbol(painter, QStringLiteral("flag.fill"), QRectF(padding, padding + (header - 14) / 2.0, 14, 14),
                theme::accent());
    painter.setFont(headerFont);
    painter.setPen(theme::white());
    painter.drawText(QRectF(padding + 22, padding, width() - 2 * padding - 22, header),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Priority Distribution"));

    qreal y = padding + header + headerGap;
    // Counts beyond three digits widen their column rather than run into the bar.
    const QFontMetricsF countsMetrics(theme::font(10, QFont::Medium));
    qreal counts = countsWidth;
    for (const Row &row : m_rows)
        counts = std::max(counts, countsMetrics.horizontalAdvance(countsText(row.data.completed, row.data.total)));
    const qreal barLeft = padding + labelWidth + columnGap;
    const qreal barRight = width() - padding - shareWidth - columnGap - counts - columnGap;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        const QColor color = statslook::toneColor(row.data.tone);
        const QRectF line(padding, y, width() - 2 * padding, rowHeight);
        painter.setFont(theme::font(11, QFont::Medium));
        painter.setPen(theme::white(0.7));
        painter.drawText(QRectF(line.left(), y, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(painter.font()).elidedText(row.data.label, Qt::ElideRight, labelWidth));
        statslook::paintShareBar(painter, QRectF(barLeft, y + rowHeight / 2.0 - 3, barRight - barLeft, 6),
                                 row.share->value(), color);
        painter.setFont(theme::font(10, QFont::Medium));
        painter.setPen(theme::white(0.6));
        painter.drawText(QRectF(barRight + columnGap, y, counts, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         countsShown(int(i)));
        painter.setFont(theme::font(10, QFont::DemiBold));
        painter.setPen(color);
        painter.drawText(QRectF(line.right() - shareWidth, y, shareWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         shareShown(int(i)));
        y += rowHeight + rowGap;
    }
}

} // namespace wenu
