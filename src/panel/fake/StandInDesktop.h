#pragma once

class QPainter;
class QRect;

namespace wenu::panel {

// A plain desktop behind the transparent panel, for the preview and the benchmark.
void paintStandInDesktop(QPainter &painter, const QRect &rect);

} // namespace wenu::panel
