/*
 * Turns preview data into a painted card and the rectangle where its confirm button goes. The
 * header rule is chosen first and decides which header block is built; the items then become rows
 * with pills, and a line for left-out items may follow. Header, rows and an empty space for the
 * button are stacked on one surface. The button itself isn't part of the block, so its look can
 * change without laying out the card again.
 */
#include "screens/chatrender/PreviewCard.h"

#include "panel/format/TaskNameText.h"
#include "panel/theme/Theme.h"
#include "screens/chatrender/CardText.h"
#include "screens/chatrender/ConfirmButton.h"

namespace wenu {

namespace {

constexpr qreal sidePadding = 16;
constexpr qreal headerSpacing = 8;

// An absent text and an empty one count the same, so neither adds an empty line to the card.
bool isPresentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

PaintedBlock titledHeader(const PreviewHeader &header, qreal width)
{
    const qreal iconSize = 15;
    // Leaves the title what the paddings, icon and gap don't take: 320 - 32 - 15 - 8 = 265 at a
    // width of 320.
    const qreal textWidth = width - 2 * sidePadding - iconSize - headerSpacing;
    PaintedBlock content = blocks::row(
        {
            blocks::symbol(header.symbol, iconSize, theme::accent()),
            blocks::text(header.title, theme::font(15, QFont::DemiBold), theme::accent(), textWidth),
        },
        headerSpacing);
    return blocks::padded(content, QMarginsF(sidePadding, 12, sidePadding, 4));
}

PaintedBlock milestoneHeader(const PreviewData &preview, qreal width)
{
    const qreal inner = width - 2 * sidePadding;
    PaintedBlock duration;
    if (preview.milestoneDuration) {
        // The duration is held to one line and half the inner width, so a long one can't push the
        // milestone's name out.
        const PaintedBlock label =
            blocks::text(*preview.milestoneDuration, theme::font(12, QFont::Medium), theme::accent(0.8), inner / 2, 1);
        duration = blocks::capsule(label, QMarginsF(10, 4, 10, 4), theme::accent(0.15));
    }
    // The gap is taken off only when there is a duration capsule: an inner width of 288 with a
    // capsule of 80 leaves 288 - 80 - 8 = 200 for the name.
    const qreal nameWidth = inner - duration.width() - (duration.width() > 0 ? headerSpacing : 0);
    const PaintedBlock name = blocks::text(preview.milestoneName.value_or(QString()), theme::font(15, QFont::DemiBold),
                                           theme::accent(), nameWidth);
    PaintedBlock content;
    // The name may wrap to several lines, so both parts are centred on the taller one.
    const qreal height = qMax(name.height(), duration.height());
    content.addBlock(name, QPointF(0, (height - name.height()) / 2));
    content.addBlock(duration, QPointF(inner - duration.width(), (height - duration.height()) / 2));
    content.setSize(QSizeF(inner, height));
    return blocks::padded(content, QMarginsF(sidePadding, 12, sidePadding, 4));
}

PaintedBlock projectBlock(const PreviewData &preview, qreal width)
{
    const qreal inner = width - 2 * sidePadding;
    std::vector<PaintedBlock> parts;
    parts.push_back(blocks::row({blocks::symbol(QStringLiteral("folder.fill"), 13, theme::accent()),
                                 blocks::text(QStringLiteral("New Project"), theme::font(13, QFont::Medium),
                                              theme::accent(0.8), inner - 13 - headerSpacing)},
                                headerSpacing));
    parts.push_back(
        blocks::text(preview.projectName.value_or(QString()), theme::font(17, QFont::Bold), theme::white(), inner));
    if (isPresentText(preview.projectDescription))
        parts.push_back(blocks::text(*preview.projectDescription, theme::font(13), theme::white(0.6), inner));
    if (isPresentText(preview.timeline)) {
        // Takes off the capsule's side padding of 10 + 10, the icon's 11 and the gap of 6, so that
        // the finished capsule still fits the inner width.
        const qreal textWidth = inner - 20 - 11 - 6;
        const PaintedBlock label = blocks::row(
            {blocks::symbol(QStringLiteral("calendar"), 11, theme::accent()),
             blocks::text(*preview.timeline, theme::font(12, QFont::Medium), theme::accent(), textWidth, 1)},
            6);
        parts.push_back(blocks::capsule(label, QMarginsF(10, 5, 10, 5), theme::accent(0.15)));
    }
    if (preview.items && !preview.items->isEmpty()) {
        const PaintedBlock count =
            blocks::row({blocks::symbol(QStringLiteral("checkmark.square"), 12, theme::accent(0.7)),
                         blocks::text(cardtext::taskCount(preview.items->size() + preview.itemsLeftOut),
                                      theme::font(12, QFont::Medium), theme::accent(0.7), inner - 12 - 6)},
                        6);
        parts.push_back(blocks::padded(count, QMarginsF(0, 4, 0, 0)));
    }
    PaintedBlock block = blocks::padded(blocks::column(parts, 8), QMarginsF(sidePadding, 12, sidePadding, 8));
    // The block grows by one point so the divider has a line of its own under the padding: a block
    // of 100 becomes 101, with the divider at y 100.
    block.setSize(QSizeF(width, block.height() + 1));
    block.addDivider(QRectF(0, block.height() - 1, width, 1), theme::accent(0.2));
    return block;
}

// Stacks name, description, body, weekly target and pills, skipping those the item lacks. Body and
// weekly target appear only in the full style.
PaintedBlock itemRow(const PreviewItem &item, PreviewCardStyle style, bool hideProjectPill, qreal width)
{
    const qreal inner = width - 2 * sidePadding;
    std::vector<PaintedBlock> parts;
    parts.push_back(blocks::text(item.name, theme::font(14, QFont::Medium), theme::white(), inner));
    if (isPresentText(item.description))
        parts.push_back(blocks::text(*item.description, theme::font(12), theme::white(0.6), inner));
    if (style == PreviewCardStyle::full) {
        if (isPresentText(item.body))
            parts.push_back(blocks::text(*item.body, theme::font(12), theme::white(0.6), inner));
        if (item.target_per_week)
            parts.push_back(blocks::text(cardtext::weeklyTarget(*item.target_per_week), theme::font(12),
                                         theme::accent(0.8), inner));
    }
    const QList<blocks::Pill> pills = previewItemPills(item, hideProjectPill);
    // With no pills the part is left out altogether; an empty one would still add the column's gap
    // and its own top padding.
    if (!pills.isEmpty()) {
        const blocks::PillLook look{theme::font(10, QFont::Medium), QMarginsF(8, 4, 8, 4), 6};
        parts.push_back(blocks::padded(blocks::pillFlow(pills, look, inner), QMarginsF(0, 2, 0, 0)));
    }
    return blocks::widened(blocks::padded(blocks::column(parts, 6), QMarginsF(sidePadding, 10, sidePadding, 10)),
                           width);
}

} // namespace

// The order of the checks matters, as the first match wins. A named project comes before a
// milestone, and a milestone name comes before the habit and note types. A project without a name
// falls through to the later checks and can end with the tasks header. The tasksOnly style skips
// straight to that header.
PreviewHeader previewHeader(const PreviewData &preview, PreviewCardStyle style)
{
    using Kind = PreviewHeader::Kind;
    if (style == PreviewCardStyle::full) {
        if (preview.type == QLatin1String("project") && preview.projectName)
            return {Kind::project, {}, QStringLiteral("New Project")};
        if (preview.milestoneName)
            return {Kind::milestone, {}, *preview.milestoneName};
        if (preview.type == QLatin1String("habit"))
            return {Kind::titled, QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("New Habit")};
        if (preview.type == QLatin1String("note"))
            return {Kind::titled, QStringLiteral("doc.text"), QStringLiteral("New Note")};
    }
    // Only a list of exactly one item gets the singular title; an empty list gets the plural.
    const bool one = preview.items && preview.items->size() == 1;
    return {Kind::titled, QStringLiteral("checkmark.square"),
            one ? QStringLiteral("New Task") : QStringLiteral("New Tasks")};
}

// A list that is present but empty still wins over the single item and gives no rows. Names are
// replaced in a copy, so the preview keeps its own; the single item's name is passed on as it is.
QList<PreviewItem> previewRows(const PreviewData &preview)
{
    if (preview.items) {
        QList<PreviewItem> rows = *preview.items;
        for (PreviewItem &row : rows)
            row.name = shownTaskName(row.name);
        return rows;
    }
    if (preview.item)
        return {*preview.item};
    return {};
}

QList<blocks::Pill> previewItemPills(const PreviewItem &item, bool hideProjectPill)
{
    QList<blocks::Pill> pills;
    // A missing date and one that formats to an empty text both end without a pill.
    const QString date = item.date ? cardtext::shortDate(*item.date) : QString();
    if (!date.isEmpty())
        pills.append({date, theme::accent()});
    const QString estimate = cardtext::estimate(item.expected_minutes);
    if (!estimate.isEmpty())
        pills.append({estimate, theme::accent(0.8)});
    if (isPresentText(item.priority))
        pills.append({cardtext::capitalizedWords(*item.priority), cardtext::priorityColor(*item.priority)});
    // An item without a project still gets a pill, reading "No Project", unless the caller hides
    // project pills.
    if (!hideProjectPill)
        pills.append({item.project_name.value_or(QStringLiteral("No Project")), theme::accent(0.7)});
    return pills;
}

// Every part is built at the same card width and stacked without gaps, so the heights of the parts
// above the button add up to its position.
PreviewCardLayout layOutPreviewCard(const PreviewData &preview, PreviewCardStyle style, qreal width)
{
    const PreviewHeader header = previewHeader(preview, style);
    PaintedBlock headerBlock;
    switch (header.kind) {
    case PreviewHeader::Kind::project: headerBlock = projectBlock(preview, width); break;
    case PreviewHeader::Kind::milestone: headerBlock = milestoneHeader(preview, width); break;
    case PreviewHeader::Kind::titled: headerBlock = titledHeader(header, width); break;
    }

    // Follows the preview's type and not the chosen header, so the pills stay hidden even for a
    // project preview that has no name.
    const bool hideProjectPill = style == PreviewCardStyle::full && preview.type == QLatin1String("project");
    std::vector<PaintedBlock> rows;
    for (const PreviewItem &item : previewRows(preview))
        rows.push_back(itemRow(item, style, hideProjectPill, width));
    // The line is added as one more row with the items' padding, so it is divided from them like
    // any other row.
    if (preview.itemsLeftOut > 0) {
        const PaintedBlock leftOut = blocks::text(cardtext::leftOutLine(preview.itemsLeftOut), theme::font(12),
                                                  theme::white(0.6), width - 2 * sidePadding);
        rows.push_back(blocks::widened(blocks::padded(leftOut, QMarginsF(sidePadding, 10, sidePadding, 10)), width));
    }
    const PaintedBlock items =
        blocks::padded(blocks::dividedRows(rows, theme::white(0.1), width), QMarginsF(0, 2, 0, 8));

    // The button goes under the rows, in a space the card leaves for it.
    PaintedBlock buttonSpace;
    // The space has a size but no steps: it makes the surface reach behind the button while
    // nothing is drawn there.
    buttonSpace.setSize(QSizeF(width, confirmButtonHeight()));
    PreviewCardLayout layout;
    layout.card = blocks::onSurface(blocks::column({headerBlock, items, buttonSpace}, 0), blocks::cardSurface(), width,
                                    QMarginsF(0, 0, 0, 12));
    // With a header of 40 and items of 120, the button starts at y 160; at a width of 320 it runs
    // from x 16 for 288. This holds while the column's gap and the surface's left and top margins
    // are 0, so a change to any of them must be matched here.
    layout.confirmRect =
        QRectF(sidePadding, headerBlock.height() + items.height(), width - 2 * sidePadding, confirmButtonHeight());
    return layout;
}

} // namespace wenu
