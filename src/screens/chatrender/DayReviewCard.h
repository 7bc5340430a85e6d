#pragma once

#include "screens/chatrender/PaintedBlock.h"
#include "screens/chatrender/ReviewData.h"

namespace wenu {

// The day at a glance under a review reply; it only displays.
PaintedBlock layOutDayReviewCard(const ReviewData &review, qreal width);

// At most this many tasks of a section are listed; the rest are counted.
inline constexpr qsizetype reviewTasksShown = 5;

} // namespace wenu
