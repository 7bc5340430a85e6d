#pragma once

#include "screens/chatrender/BlockLayout.h"
#include "screens/chatrender/PaintedBlock.h"
#include "screens/chatrender/PreviewData.h"

#include <QList>
#include <QRectF>

namespace wenu {

// The chat's card shows a project, milestone, habit or note header as the
// preview asks, with each item's body and weekly target; the first-task
// onboarding's card always has the tasks header and every row its project pill.
enum class PreviewCardStyle { full, tasksOnly };

struct PreviewHeader
{
    enum class Kind { project, milestone, titled };
    Kind kind = Kind::titled;
    QString symbol; // titled headers only
    QString title;
};

// The header the card shows, by the first rule that applies.
PreviewHeader previewHeader(const PreviewData &preview, PreviewCardStyle style);
// The rows' items as they show: the list (tasks and events, a blank name shown
// as shownTaskName has it), else the single item, else none.
QList<PreviewItem> previewRows(const PreviewData &preview);
// Date, estimate, priority and project pills of one row, in that order.
QList<blocks::Pill> previewItemPills(const PreviewItem &item, bool hideProjectPill);

struct PreviewCardLayout
{
    PaintedBlock card; // everything but the button
    QRectF confirmRect; // where the button goes, in the card's coordinates
};

PreviewCardLayout layOutPreviewCard(const PreviewData &preview, PreviewCardStyle style, qreal width);

} // namespace wenu
