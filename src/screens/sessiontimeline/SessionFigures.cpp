/*
 * Shows the figures of a session as two painted cards side by side, and supplies the card
 * background and a compact duration text for use elsewhere. setFigures() stores the texts and
 * counts, renews the accessibility texts and asks for a repaint; paintEvent() then draws from the
 * stored figures, with no child widgets. sizeHint() adds up font heights to set the fixed height,
 * so fonts, gaps and lines changed in the painting need the same change there.
 */
#include "screens/sessiontimeline/SessionFigures.h"

#include "panel/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace wenu {

namespace {

constexpr int cardPadding = 12;
constexpr int cardSpacing = 10;
constexpr double cardRadius = 12;

struct CountLine
{
    QString count;
    QColor color;
    QString label;
};

} // namespace

QString formatCompactDurationWithUnits(qint64 seconds, const QString &hourUnit, const QString &minuteUnit,
                                       const QString &secondUnit)
{
    if (seconds >= 3600) {
        const qint64 rest = seconds % 3600;
        // Fewer than 60 seconds past the hour are dropped with the minutes: 3659 leaves 59 and
        // shows whole hours only, while 3660 leaves 60 and shows 1 minute.
        if (rest > 59)
            return QStringLiteral("%1h %2%3").arg(seconds / 3600).arg(rest / 60).arg(minuteUnit);
        return QString::number(seconds / 3600) + hourUnit;
    }
    // Both signs are tested so that -90 gives -1 in minutes, as division truncates toward zero.
    // Negative values do not reach the hours: -7200 gives -120 in minutes.
    if (seconds >= 60 || seconds <= -60)
        return QString::number(seconds / 60) + minuteUnit;
    return QString::number(seconds) + secondUnit;
}

void paintSessionCard(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(theme::white(0.1), 1));
    painter.setBrush(theme::white(0.06));
    // A pen 1 wide is centred on its path, so the half point inset keeps the whole stroke inside
    // rect and unclipped at the widget's edge.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
}

SessionCard::SessionCard(QWidget *content, QWidget *parent, int padding)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    // The layout makes the card the parent of content, which is then deleted with it.
    layout->addWidget(content);
}

void SessionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSessionCard(painter, rect());
}

SessionFiguresView::Captions SessionFiguresView::summaryCaptions()
{
    return {QStringLiteral("Started at"), QStringLiteral("Ended at"), 62, 10};
}

SessionFiguresView::Captions SessionFiguresView::detailCaptions()
{
    return {QStringLiteral("Start"), QStringLiteral("End"), 34, 8};
}

SessionFiguresView::SessionFiguresView(Captions captions, QWidget *parent)
    : QWidget(parent)
    , m_captions(std::move(captions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SessionFiguresView::setFigures(const SessionFigures &figures)
{
    if (figures == m_figures)
        return;
    // Compared before m_figures is overwritten. Only the presence of the lost time affects the
    // height; other changes need just a repaint.
    const bool resized = figures.timeLost.has_value() != m_figures.timeLost.has_value();
    m_figures = figures;
    // The three texts go in with a single arg() call, so a percent sign in one of them is not
    // taken for a placeholder of the next.
    setAccessibleName(QStringLiteral("Duration %1, started at %2, ended at %3")
                          .arg(figures.duration, figures.startedAt, figures.endedAt));
    setAccessibleDescription(
        QStringLiteral("%1 tasks, %2 distractions%3, %4 milestones")
            .arg(figures.tasks)
            .arg(figures.distractions)
            .arg(figures.timeLost ? QStringLiteral(" (") + *figures.timeLost + QStringLiteral(")") : QString())
            .arg(figures.milestones));
    if (resized)
        updateGeometry();
    update();
}

QSize SessionFiguresView::sizeHint() const
{
    // The time card from top to bottom: its heading, the large duration, and the two lines of
    // start and end, with the same gaps as the painting uses.
    const double timeCard = QFontMetricsF(theme::font(11, QFont::Medium)).height() + 6
        + QFontMetricsF(theme::font(24, QFont::Bold)).height() + 6 + 2 * QFontMetricsF(theme::font(10)).height() + 3;
    const double countLine = QFontMetricsF(theme::font(16, QFont::Bold)).height();
    double countsCard = 3 * countLine + 2 * m_captions.countSpacing;
    // The lost time stands as a second line beside the distractions count, which makes that row
    // taller.
    if (m_figures.timeLost)
        countsCard += QFontMetricsF(theme::font(9, QFont::Medium)).height() / 2 + 4;
    // The taller card decides, rounded up so that fractional font heights are not cut off, plus
    // the padding above and below.
    return {288, int(std::ceil(std::max(timeCard, countsCard))) + 2 * cardPadding};
}

void SessionFiguresView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gap comes off first and the rest is halved: at 288 wide each card gets 139, and the
    // second starts at 149.
    const double cardWidth = (width() - cardSpacing) / 2.0;
    const QRectF timeCard(0, 0, cardWidth, height());
    const QRectF countsCard(cardWidth + cardSpacing, 0, cardWidth, height());
    paintSessionCard(painter, timeCard);
    paintSessionCard(painter, countsCard);

    // The time card.
    QRectF inner = timeCard.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    double y = inner.top();
    // Draws one elided line at y and returns its height without moving y, so that a caption and
    // its value can share a row. A negative width means the rest of the card.
    auto line = [&painter, &inner, &y](const QString &text, const QFont &font, const QColor &color, double left = 0,
                                       double width = -1) {
        const double height = QFontMetricsF(font).height();
        painter.setFont(font);
        painter.setPen(color);
        const QRectF box(inner.left() + left, y, width < 0 ? inner.width() - left : width, height);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
        return height;
    };
    y += line(QStringLiteral("Duration"), theme::font(11, QFont::Medium), theme::white(0.6)) + 6;
    y += line(m_figures.duration, theme::font(24, QFont::Bold), Qt::white) + 6;
    const double labelWidth = m_captions.labelWidth;
    for (const auto &[caption, value] :
         {std::pair{m_captions.start, m_figures.startedAt}, std::pair{m_captions.end, m_figures.endedAt}}) {
        // The returned height is ignored on purpose: the value comes next on the same y, shifted
        // right by labelWidth, and only then does y advance.
        line(caption, theme::font(10), theme::white(0.4), 0, labelWidth);
        y += line(value, theme::font(10, QFont::DemiBold), theme::white(0.7), labelWidth) + 3;
    }

    // The counts card.
    inner = countsCard.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    const QFont countFont = theme::font(16, QFont::Bold);
    const QFontMetricsF countMetrics(countFont);
    const double lineHeight = countMetrics.height();
    // The order matters: the loop below attaches the lost time to index 1, the distractions.
    const QList<CountLine> counts = {
        {QString::number(m_figures.tasks), theme::systemGreen(), QStringLiteral("tasks")},
        {QString::number(m_figures.distractions), theme::systemRed(), QStringLiteral("distractions")},
        {QString::number(m_figures.milestones), theme::systemYellow(), QStringLiteral("milestones")},
    };
    y = inner.top();
    for (int i = 0; i < counts.size(); ++i) {
        const CountLine &count = counts.at(i);
        const double countWidth = countMetrics.horizontalAdvance(count.count);
        const bool withLoss = i == 1 && m_figures.timeLost;
        const double lossHeight = withLoss ? QFontMetricsF(theme::font(9, QFont::Medium)).height() : 0;
        // With a lost time the row must hold two small lines, which may be higher than the count;
        // without one, lossHeight is 0 and the count's or the caption's height decides.
        const double rowHeight =
            std::max(lineHeight, QFontMetricsF(theme::font(12, QFont::Medium)).height() + lossHeight);
        painter.setFont(countFont);
        painter.setPen(count.color);
        // The extra point keeps rounding of the measured width from clipping the last digit.
        painter.drawText(QRectF(inner.left(), y, countWidth + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         count.count);
        const double left = inner.left() + countWidth + 6;
        const QRectF captionBox(left, y, inner.right() - left, rowHeight);
        painter.setFont(theme::font(12, QFont::Medium));
        painter.setPen(theme::white(0.6));
        if (!withLoss) {
            painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter, count.label);
        } else {
            const double captionHeight = QFontMetricsF(theme::font(12, QFont::Medium)).height();
            // Centres the caption and the lost time as one block, level with the middle of the
            // count. When the block sets the row height, top equals y.
            const double top = captionBox.center().y() - (captionHeight + lossHeight) / 2;
            painter.drawText(QRectF(left, top, captionBox.width(), captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             count.label);
            painter.setFont(theme::font(9, QFont::Medium));
            painter.setPen(theme::systemRed(0.7));
            painter.drawText(QRectF(left, top + captionHeight, captionBox.width(), lossHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, *m_figures.timeLost);
        }
        y += rowHeight + m_captions.countSpacing;
    }
}

} // namespace wenu
