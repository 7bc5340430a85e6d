#include "screens/chatrender/OverdueTasksCard.h"

#include "panel/theme/Theme.h"
#include "screens/chatrender/BlockLayout.h"
#include "screens/chatrender/CardText.h"

#include <algorithm>

namespace wenu {

namespace {

constexpr qreal sidePadding = 16;

PaintedBlock taskRow(const OverdueTask &task, qreal width)
{
    const qreal inner = width - 2 * sidePadding;
    const PaintedBlock dateText = blocks::text(cardtext::shortDate(task.scheduledDate), theme::font(11, QFont::Medium),
                                               theme::accent(), inner / 3, 1);
    const PaintedBlock date = blocks::capsule(dateText, QMarginsF(8, 4, 8, 4), theme::accent(0.15));
    const PaintedBlock icon = blocks::symbol(QStringLiteral("square"), 14, theme::accent(0.6));
    const qreal nameWidth = inner - icon.width() - date.width() - 2 * 12;
    const PaintedBlock name = blocks::text(task.name, theme::font(14, QFont::Medium), theme::white(), nameWidth, 2);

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
    const QString title = tasks.size() == 1 ? QStringLiteral("Overdue Task") : QStringLiteral("Overdue Tasks");
    const PaintedBlock header = blocks::padded(
        blocks::row(
            {blocks::symbol(QStringLiteral("exclamationmark.triangle.fill"), 15, theme::accent()),
             blocks::text(title, theme::font(15, QFont::DemiBold), theme::accent(), width - 2 * sidePadding - 15 - 8)},
            8),
        QMarginsF(sidePadding, 12, sidePadding, 8));

    PaintedBlock card;
    qreal y = header.height();
    PaintedBlock rows;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (i > 0) {
            rows.addDivider(QRectF(0, y, width, 1), theme::white(0.1));
            y += 1;
        }
        const PaintedBlock row = taskRow(tasks[i], width);
        rows.addBlock(row, QPointF(0, y));
        y += row.height();
    }
    const qreal height = y + 12;
    card.addSurface(QRectF(0, 0, width, height), 14, theme::accent(0.12), theme::accent(0.3), 1);
    card.addBlock(header, QPointF(0, 0));
    card.addBlock(rows, QPointF(0, 0));
    card.setSize(QSizeF(width, height));
    return card;
}

} // namespace wenu
