/*
 * Builds the overdue-tasks card from the inside out: each task becomes a row of icon, name and
 * date capsule, the rows are joined with dividers under a header, and a box surface goes behind it
 * all. Everything is measured against the one width passed in, and the result is a finished block
 * that only needs painting.
 */
#include "screens/chatrender/OverdueTasksCard.h"

#include "panel/format/TaskNameText.h"
#include "panel/theme/Theme.h"
#include "screens/chatrender/BlockLayout.h"
#include "screens/chatrender/CardText.h"

#include <algorithm>
#include <vector>

namespace wenu {

namespace {

constexpr qreal sidePadding = 16;

// Icon and date are measured first, and the name takes what they leave. At a width of 320 the
// inner width is 288; an icon of 14 and a date capsule of 70, with two gaps of 12, leave 180 for
// the name.
PaintedBlock taskRow(const OverdueTask &task, qreal width)
{
    const qreal inner = width - 2 * sidePadding;
    const PaintedBlock dateText = blocks::text(cardtext::shortDate(task.scheduledDate), theme::font(11, QFont::Medium),
                                               theme::accent(), inner / 3, 1);
    const PaintedBlock date = blocks::capsule(dateText, QMarginsF(8, 4, 8, 4), theme::accent(0.15));
    const PaintedBlock icon = blocks::symbol(QStringLiteral("square"), 14, theme::accent(0.6));
    const qreal nameWidth = inner - icon.width() - date.width() - 2 * 12;
    const PaintedBlock name =
        blocks::text(shownTaskName(task.name), theme::font(14, QFont::Medium), theme::white(), nameWidth, 2);

    // The tallest part sets the row's height and the others are centred on it. With a tallest part
    // of 34, the row is 54 high and a 14-high icon starts at 10 + 10 = 20.
    const qreal height = std::max({icon.height(), name.height(), date.height()});
    PaintedBlock row;
    row.addBlock(icon, QPointF(sidePadding, 10 + (height - icon.height()) / 2));
    row.addBlock(name, QPointF(sidePadding + icon.width() + 12, 10 + (height - name.height()) / 2));
    row.addBlock(date, QPointF(width - sidePadding - date.width(), 10 + (height - date.height()) / 2));
    row.setSize(QSizeF(width, height + 20));
    return row;
}

} // namespace

PaintedBlock layOutOverdueTasksCard(const QList<OverdueTask> &tasks, qreal width)
{
    // An empty list also gets the plural title, above no rows.
    const QString title = tasks.size() == 1 ? QStringLiteral("Overdue Task") : QStringLiteral("Overdue Tasks");
    const PaintedBlock header = blocks::padded(
        blocks::row(
            {blocks::symbol(QStringLiteral("exclamationmark.triangle.fill"), 15, theme::accent()),
             blocks::text(title, theme::font(15, QFont::DemiBold), theme::accent(), width - 2 * sidePadding - 15 - 8)},
            8),
        QMarginsF(sidePadding, 12, sidePadding, 8));

    std::vector<PaintedBlock> rows;
    for (const OverdueTask &task : tasks)
        rows.push_back(taskRow(task, width));
    const PaintedBlock content = blocks::column({header, blocks::dividedRows(rows, theme::white(0.1), width)}, 0);
    return blocks::onSurface(content, blocks::boxSurface(14), width, QMarginsF(0, 0, 0, 12));
}

} // namespace wenu
