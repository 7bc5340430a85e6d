#pragma once

#include "screens/sessiontimeline/SessionTimeline.h"

#include <QWidget>

namespace wenu {

class AnimatedValue;

// The summary's timeline: the heading, the session as a bar with its
// distractions and markers, and one row per event on a vertical line. Its
// entrance plays once start() is called.
class SessionTimelineView : public QWidget
{
    Q_OBJECT
public:
    explicit SessionTimelineView(QWidget *parent = nullptr);

    void setSession(qint64 elapsed, const QList<TimelineEvent> &events);
    const QList<TimelineEvent> &events() const { return m_events; }
    // Plays the entrance: the bar fills, segments and markers come in along it, then the rows one by one.
    void start();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Progress 0 … 1 of an entrance step that starts after delay seconds and lasts duration.
    double stepProgress(double delay, double duration) const;
    void paintBar(QPainter &painter, const QRectF &bar) const;
    void paintRow(QPainter &painter, int index, const QRectF &row) const;

    qint64 m_elapsed = 0;
    QList<TimelineEvent> m_events;
    AnimatedValue *m_time;
};

} // namespace wenu
