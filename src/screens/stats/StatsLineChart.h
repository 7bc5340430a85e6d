#pragma once

#include "base/Clock.h"
#include "screens/stats/logic/StatsScreenData.h"

#include <QList>
#include <QWidget>

namespace wenu {

class AnimatedValue;

// The statistics' line chart: four grid lines, a value scale at the right, a
// smooth curve with a fill under it, a dot and a value over every point and a
// label under it. The curve draws in from the left when the chart is first
// shown and whenever its animation key changes; new values under the same key
// are drawn in place.
class StatsLineChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int chartHeight = 140;
    // Room above the plot for the whole value over a point on its top edge.
    static constexpr int headroom = 22;

    explicit StatsLineChart(QWidget *parent = nullptr);

    const StatsChartData &data() const { return m_data; }
    void setData(const StatsChartData &data);
    // How much of the curve shows, 0 to 1.
    qreal drawProgress() const;
    qreal pointOpacity(int index) const;

    QSize sizeHint() const override;

    // Where the texts stand, in the chart's coordinates: the value over point
    // index and the scale's label of grid line index (0 at the top).
    QRectF valueLabelRect(int index) const;
    QRectF scaleLabelRect(int index) const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startDrawIn();
    void followProgress();
    void describe();
    QList<QPointF> plotPoints() const;

    StatsChartData m_data;
    QString m_drawnKey;
    AnimatedValue *m_progress;
    QList<AnimatedValue *> m_pointOpacities;
    Clock::TimerPtr m_delay;
};

} // namespace wenu
