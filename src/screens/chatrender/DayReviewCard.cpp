/*
 * Builds the day review as one painted block, from the top down. layOutDayReviewCard takes the
 * padding off the width and gives the rest to each section, which returns a finished block; these
 * are stacked in a column and put on the card surface, where the padding comes back as margins.
 * Sections measure their fixed parts first and leave the remainder to the text. Nothing is kept
 * between calls, so a new width means a new layout.
 */
#include "screens/chatrender/DayReviewCard.h"

#include "panel/format/TaskNameText.h"
#include "panel/theme/Theme.h"
#include "screens/chatrender/BlockLayout.h"
#include "screens/chatrender/CardText.h"

#include <QFontMetricsF>

namespace wenu {

namespace {

constexpr qreal padding = 16;

QFont italic(qreal size)
{
    QFont font = theme::font(size);
    font.setItalic(true);
    return font;
}

struct Section
{
    QString symbol;
    QString title;
    QColor color;
    // A reference into the review, not a copy: a Section must not outlive the ReviewData it was
    // made from.
    const QList<ReviewTaskItem> &tasks;
    qint64 leftOut; // sent, but past what the review holds
    QString emptyText;
};

PaintedBlock taskSection(const Section &section, qreal width)
{
    std::vector<PaintedBlock> parts;
    // The heading counts tasks that were sent but not held too: 8 held and 3 left out show as
    // "(11)".
    const qint64 total = section.tasks.size() + section.leftOut;
    // Laid out before the heading row because the title gets what the count leaves. With a count
    // 25 wide in a width of 300, the title has 300 - 14 - 25 - 12 = 249, where 14 is the icon and
    // 12 the two gaps of 6.
    const PaintedBlock count =
        blocks::text(QStringLiteral("(%1)").arg(total), theme::font(13), theme::white(0.5), width, 1);
    parts.push_back(blocks::row({blocks::symbol(section.symbol, 14, section.color),
                                 blocks::text(section.title, theme::font(14, QFont::DemiBold), section.color,
                                              width - 14 - count.width() - 12, 1),
                                 count},
                                6));
    if (section.tasks.isEmpty()) {
        parts.push_back(blocks::text(section.emptyText, italic(14), theme::white(0.5), width));
    } else {
        // Of 8 held and 3 left out, five are listed and the closing line counts 11 - 5 = 6, which
        // covers both the held tasks not listed and those left out.
        for (qsizetype i = 0; i < qMin(section.tasks.size(), reviewTasksShown); ++i) {
            PaintedBlock dot;
            dot.addEllipse(QRectF(0, 0, 5, 5), theme::faded(section.color, 0.6));
            dot.setSize(QSizeF(5, 5));
            const PaintedBlock name =
                blocks::text(shownTaskName(section.tasks[i].name), theme::font(14), theme::white(0.85), width - 5 - 8);
            // The dot sits by the first line of a name that wraps.
            PaintedBlock row;
            // Centred on one line's height rather than the whole name: a line of 17 puts the dot
            // (17 - 5) / 2 = 6 down, however many lines follow. The smaller height is taken so
            // that the dot never hangs below a short name.
            const qreal firstLine = qMin(name.height(), QFontMetricsF(theme::font(14)).height());
            row.addBlock(dot, QPointF(0, (firstLine - 5) / 2));
            row.addBlock(name, QPointF(5 + 8, 0));
            row.setSize(QSizeF(5 + 8 + name.width(), name.height()));
            parts.push_back(row);
        }
        if (total > reviewTasksShown)
            parts.push_back(
                blocks::text(cardtext::moreCount(total - reviewTasksShown), theme::font(13), theme::white(0.5), width));
    }
    return blocks::column(parts, 8);
}

// A label may reach past its share of the row as long as it stays inside the
// row: "Distractions" is a little wider than a third of a panel card.
constexpr qreal statisticOverhang = 24;
// The least distance kept between a column and either side of the statistics surface.
constexpr qreal statisticInset = 6;

// A label row over its value, as wide as the wider of them, both centred.
PaintedBlock statistic(const QString &symbol, const QColor &symbolColor, const QString &label, const QString &value,
                       const QColor &valueColor, qreal share)
{
    // Label and value may both use the overhang. A share of 96 allows 120, of which the label's
    // text gets 120 - 12 - 4 = 104 after the icon and its gap.
    const qreal widest = share + statisticOverhang;
    const PaintedBlock labelRow =
        blocks::row({blocks::symbol(symbol, 12, symbolColor),
                     blocks::text(label, theme::font(12, QFont::Medium), theme::white(0.6), widest - 12 - 4, 1)},
                    4);
    const PaintedBlock valueText = blocks::text(value, theme::font(16, QFont::DemiBold), valueColor, widest, 1);
    const qreal width = qMax(labelRow.width(), valueText.width());
    PaintedBlock column;
    // The narrower of the two is indented by half the difference: a label row 90 wide over a value
    // 40 wide puts the value at 25.
    column.addBlock(labelRow, QPointF((width - labelRow.width()) / 2, 0));
    column.addBlock(valueText, QPointF((width - valueText.width()) / 2, labelRow.height() + 4));
    column.setSize(QSizeF(width, labelRow.height() + 4 + valueText.height()));
    return column;
}

PaintedBlock statistics(const ReviewData &review, qreal width)
{
    const qreal share = width / 3;
    const PaintedBlock columns[] = {
        statistic(QStringLiteral("timer"), theme::accent(), QStringLiteral("Focus"),
                  cardtext::focusTime(review.focusHours), theme::accent(), share),
        statistic(QStringLiteral("bolt.fill"), theme::accent(), QStringLiteral("Sessions"),
                  QString::number(review.sessionCount), theme::accent(), share),
        statistic(QStringLiteral("exclamationmark.triangle"), theme::systemRed(0.7), QStringLiteral("Distractions"),
                  QString::number(review.distractionCount), theme::systemRed(0.8), share),
    };
    // The tallest column sets the height; the surface adds 12 above and 12 below.
    qreal height = 0;
    for (const PaintedBlock &column : columns)
        height = qMax(height, column.height());
    PaintedBlock block;
    block.addSurface(QRectF(0, 0, width, height + 24), {theme::white(0.05), Qt::transparent, 10, 0});
    for (int i = 0; i < 3; ++i) {
        const PaintedBlock &column = columns[i];
        const qreal centred = i * share + (share - column.width()) / 2;
        // Each column is centred in its third, then pushed back inside. At width 288 the share is
        // 96, and a last column 108 wide would start at 192 - 6 = 186, reaching 294; the bound
        // moves it to 288 - 108 - 6 = 174. qBound needs its lower limit not above the upper, so a
        // column must be at least 12 narrower than the block.
        const qreal left = qBound(statisticInset, centred, width - column.width() - statisticInset);
        block.addBlock(column, QPointF(left, 12 + (height - column.height()) / 2));
    }
    block.setSize(QSizeF(width, height + 24));
    return block;
}

PaintedBlock projectsSection(const QStringList &projects, qint64 leftOut, qreal width)
{
    const PaintedBlock header =
        blocks::row({blocks::symbol(QStringLiteral("target"), 14, theme::accent()),
                     blocks::text(QStringLiteral("Projects Touched Today"), theme::font(14, QFont::DemiBold),
                                  theme::accent(), width - 14 - 6, 1)},
                    6);
    QList<blocks::Pill> pills;
    for (const QString &project : projects)
        pills.append({project, theme::accent()});
    const blocks::PillLook look{theme::font(13, QFont::Medium), QMarginsF(12, 5, 12, 5), 8};
    std::vector<PaintedBlock> parts{header, blocks::pillFlow(pills, look, width)};
    // The pills show only the projects the review holds; the line below them accounts for the
    // others.
    if (leftOut > 0)
        parts.push_back(blocks::text(cardtext::leftOutLine(leftOut), theme::font(13), theme::white(0.5), width));
    return blocks::column(parts, 8);
}

} // namespace

PaintedBlock layOutDayReviewCard(const ReviewData &review, qreal width)
{
    // Rows are laid out at this width and the surface adds the same padding again, so the two must
    // agree: a card 320 wide has rows of 288.
    const qreal inner = width - 2 * padding;
    std::vector<PaintedBlock> rows;
    rows.push_back(blocks::row({blocks::symbol(QStringLiteral("chart.bar.fill"), 16, theme::accent()),
                                blocks::text(QStringLiteral("Your Day in Review"), theme::font(17, QFont::DemiBold),
                                             theme::accent(), inner - 16 - 8)},
                               8));
    rows.push_back(blocks::text(review.encouragement, theme::font(15), theme::white(0.9), inner));
    rows.push_back(
        taskSection({QStringLiteral("checkmark.circle.fill"), QStringLiteral("Completed"), theme::systemGreen(),
                     review.completedTasks, review.completedTasksLeftOut, QStringLiteral("No tasks completed yet")},
                    inner));
    rows.push_back(
        taskSection({QStringLiteral("hourglass"), QStringLiteral("Still To Do"), theme::systemOrange(),
                     review.remainingTasks, review.remainingTasksLeftOut, QStringLiteral("All done for today!")},
                    inner));
    rows.push_back(statistics(review, inner));
    // With no project to show, the heading goes too, and the column leaves no gap for it.
    if (!review.projects.isEmpty())
        rows.push_back(projectsSection(review.projects, review.projectsLeftOut, inner));
    rows.push_back(
        blocks::row({blocks::symbol(QStringLiteral("pencil.and.outline"), 14, theme::white(0.6)),
                     blocks::text(QStringLiteral("Say \"yes\" or \"add reflection\" to write about your day"),
                                  italic(13), theme::white(0.6), inner - 14 - 8)},
                    8));

    return blocks::onSurface(blocks::column(rows, 14), blocks::cardSurface(), width,
                             QMarginsF(padding, padding, padding, padding));
}

} // namespace wenu
