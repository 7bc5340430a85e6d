#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace wenu {

class AnimatedValue;
class BannerMessage;
class QueueIconButton;
class QueuePanel;
class StopControl;
class TaskCheckbox;
class WorkSessionPill;
enum class PillTone;

// The running session's layer over the panel: it fills the window, paints
// the pill at the bottom-left corner with its row, and places the stop
// control above it. Only the pill and the stop control take the pointer.
class PillView : public QWidget
{
    Q_OBJECT
public:
    PillView(WorkSessionPill &pill, QWidget *parent = nullptr);

    WorkSessionPill &pill() const { return m_pill; }
    // The pill's outline as drawn now, in this widget's coordinates.
    QRectF pillRect() const;
    TaskCheckbox *checkbox() const { return m_checkbox; }
    QueueIconButton *queueIcon() const { return m_queueIcon; }
    StopControl *stopControl() const { return m_stop; }
    QueuePanel *queuePanel() const { return m_queue; }
    BannerMessage *bannerMessage() const { return m_bannerMessage; }
    // The natural width of the row the pill shows, padding included.
    double rowWidth() const { return m_rowWidth; }
    // Where the row is drawn now: from the pill's leading edge while the pill
    // is narrower than the row, so the clock never slides under the edge.
    QRectF rowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct RowLayout;
    // What the frame's look depends on; the pill's rectangle is in the frame
    // image's own coordinates, so that a pill that only moves keeps its image.
    struct FrameLook
    {
        QRectF pill;
        double radius = 0;
        bool expanded = false;
        PillTone tone{};
        double glow = 0;
        double hoverPosition = 0;
        bool queueExpanded = false;
        bool focused = false;
        qreal devicePixelRatio = 1;

        bool operator==(const FrameLook &) const = default;
    };
    RowLayout layoutRow() const;
    void followKeyboard();
    void follow();
    void relayout();
    void paintFrame(QPainter &painter, const QRectF &pill);
    static void paintFrameLook(QPainter &painter, const FrameLook &look);
    void paintRow(QPainter &painter, const QRectF &row, const RowLayout &layout);
    void paintClock(QPainter &painter, const QRectF &row, qint64 seconds, const QColor &color) const;
    void paintWarning(QPainter &painter, const QRectF &row, const RowLayout &layout) const;
    void paintBanner(QPainter &painter, const QRectF &row, const RowLayout &layout) const;
    void paintNormalRow(QPainter &painter, const QRectF &row, const RowLayout &layout) const;

    WorkSessionPill &m_pill;
    TaskCheckbox *m_checkbox;
    QueueIconButton *m_queueIcon;
    StopControl *m_stop;
    QueuePanel *m_queue;
    BannerMessage *m_bannerMessage;
    AnimatedValue *m_slide;
    AnimatedValue *m_width;
    AnimatedValue *m_height;
    AnimatedValue *m_content;
    AnimatedValue *m_stopShown;
    AnimatedValue *m_stopWidth;
    AnimatedValue *m_strike;
    AnimatedValue *m_taskFade;
    AnimatedValue *m_glow;
    double m_rowWidth = 44;
    double m_rowHeight = 44;
    bool m_appeared = false;
    // What was last drawn, but for the clock: a closed pill skips the clock's ticks.
    QString m_drawnSignature;
    // Where the pill and the stop control were last drawn: the part of the layer that takes the pointer.
    QRegion m_drawnRegion;
    // A banner's message in lines, as last made.
    struct WrappedMessage
    {
        QString message;
        double width = 0;
        int maxLines = 0;
        QFont font;
        QStringList lines;
    };
    mutable WrappedMessage m_wrapped;
    // The frame (shadow, material, tint, border) as last drawn, and its look.
    QImage m_frameImage;
    std::optional<FrameLook> m_frameLook;
};

} // namespace wenu
