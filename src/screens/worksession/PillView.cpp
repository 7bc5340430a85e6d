/*
 * Turns the state of a WorkSessionPill into an animated pill with child controls. A change of the
 * pill runs follow(), which measures the row with layoutRow(), hands the measured size back and
 * gives the animated values new targets. As the values that affect geometry move, relayout()
 * places the child widgets and sets the mask, and paintEvent() draws from the same values and a
 * fresh layoutRow(). Clicks, hovering and keyboard focus are passed to the pill instead of being
 * decided here. The spacing used for measuring is repeated by the paint methods, so the two must
 * be changed together.
 */
#include "screens/worksession/PillView.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/controls/FocusRing.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/KeyboardLead.h"
#include "panel/controls/VisualEffectBlur.h"
#include "panel/format/DurationText.h"
#include "panel/format/TaskNameText.h"
#include "panel/theme/Animation.h"
#include "panel/theme/QuietPainting.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/worksession/PillControls.h"
#include "screens/worksession/QueueDrag.h"
#include "screens/worksession/QueuePanel.h"
#include "screens/worksession/SessionTexts.h"
#include "screens/worksession/WorkSessionPill.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wenu {

namespace {

// Left edge of both the pill and the stop control, in this widget's coordinates.
constexpr double leading = 20;
constexpr double aboveDock = 28;
constexpr double padding = 16;
// A fixed width for the clock keeps the rest of the row still while the digits change.
constexpr double clockWidth = 72;
constexpr double rowSpacing = 14;
constexpr double warningSpacing = 10;
// Upper bound for the task's name; a wider name is elided to it, and the row's width follows from
// the bounded value.
constexpr double maxNameWidth = 280;
constexpr double maxSourceWidth = 150;
constexpr double maxDistractionBannerWidth = 300;
constexpr double maxNotificationWidth = 350;
// A milestone's banner is at least 80 points high; a longer message grows it by its lines.
constexpr double notificationRowHeight = 80;
constexpr double bannerLinesPadding = 16;
constexpr int distractionBannerLines = 2;
// How far below its resting place the pill waits before it slides in; pillRect() adds what is left
// of it to the bottom edge.
constexpr double slideDistance = 200;
constexpr double stopDrop = 60;
// Room around the pill for its shadow, inside the region that takes the pointer.
constexpr int shadowRoom = 14;
// Room around the pill in its frame's image: the shadow, grown and dropped, whole.
constexpr double frameMargin = 20;

// Measured in layoutRow() and drawn in paintNormalRow(), so both use this one string and the width
// fits the text.
const QString doneText = QStringLiteral("All done. Great job!");
const QString dash = QStringLiteral("—");
const QString bullet = QStringLiteral("•");

QFont clockFont()
{
    return theme::font(16, QFont::DemiBold);
}

// Gives a fractional width. Callers round it up or draw in a box one unit wider, so the last glyph
// isn't lost to a fraction of a pixel.
double advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The neutral tone leaves the switch and becomes white. Only the border shows that white, because
// paintFrameLook() skips the tint for a neutral pill.
QColor toneColor(PillTone tone, double opacity)
{
    switch (tone) {
    case PillTone::orange: return theme::systemOrange(opacity);
    case PillTone::red: return theme::systemRed(opacity);
    case PillTone::blue: return theme::systemBlue(opacity);
    case PillTone::neutral: break;
    }
    return theme::white(opacity);
}

// Used both to break the message into lines and to show it in BannerMessage; a different font in
// either place would make the lines overrun their measured width.
QFont notificationFont()
{
    return theme::font(13, QFont::Medium);
}

QFont distractionBannerFont()
{
    return theme::font(14);
}

} // namespace

// The measured places of one row, relative to the row's top-left corner, so the same layout holds
// wherever the pill has moved. Fields that don't belong to the current row keep their defaults,
// and callers rely on that: an empty messageLines means that no banner is shown.
struct PillView::RowLayout
{
    PillRow row = PillRow::normal;
    double width = 44;
    double height = 44;
    // The normal row, from the row's left edge.
    QRectF queueIcon;
    // Stays empty when there is no task to display.
    QRectF checkbox;
    QRectF name;
    QString nameText;
    double progressLeft = 0;
    // Warnings and banners: where the message starts and how wide it may be.
    double messageLeft = 0;
    // For a warning this spans the source, the dash and the status together; for a banner it is
    // the width the message wraps at.
    double messageWidth = 0;
    double sourceWidth = 0;
    // Banners: the message's lines and where they are drawn, from the row's top-left corner.
    QStringList messageLines;
    QRectF message;
};

// The slide starts at its full distance and the size at 44 by 44, so the first appearance moves in
// from below as a small closed pill. The closing call to follow() needs the children and animated
// values to exist already.
PillView::PillView(WorkSessionPill &pill, QWidget *parent)
    : QWidget(parent)
    , m_pill(pill)
    , m_checkbox(new TaskCheckbox(this))
    , m_queueIcon(new QueueIconButton(this))
    , m_stop(new StopControl(this))
    , m_queue(new QueuePanel(pill, this))
    , m_bannerMessage(new BannerMessage(this))
    , m_slide(new AnimatedValue(this, slideDistance))
    , m_width(new AnimatedValue(this, 44))
    , m_height(new AnimatedValue(this, 44))
    , m_content(new AnimatedValue(this))
    , m_stopShown(new AnimatedValue(this))
    , m_stopWidth(new AnimatedValue(this, 44))
    , m_strike(new AnimatedValue(this))
    , m_taskFade(new AnimatedValue(this))
    , m_glow(new AnimatedValue(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, move events would come only while a button is held, and the glow could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Work session"));
    setAccessibleRole(this, QAccessible::Grouping);
    // Closed, the pill is one stop of its own; the focus on it opens it, and
    // Tab goes on to its controls.
    setFocusPolicy(Qt::TabFocus);
    // Focus does two things here: it may hold the pill open, and it is part of the frame's look,
    // hence the repaint for the focus ring.
    followFocus(this, [this](QWidget *, QWidget *) {
        followKeyboard();
        update();
    });
    // The lead can pass between keyboard and pointer while the focus stays where it is, so the
    // focus callback alone would miss it.
    connect(&KeyboardLead::instance(), &KeyboardLead::changed, this, &PillView::followKeyboard);
    // m_glow is left out because nothing that relayout() reads depends on it.
    for (AnimatedValue *value : {m_slide, m_width, m_height, m_content, m_stopShown, m_stopWidth, m_strike, m_taskFade})
        connect(value, &AnimatedValue::valueChanged, this, &PillView::relayout);
    connect(&pill, &WorkSessionPill::changed, this, &PillView::follow);
    connect(m_checkbox, &QAbstractButton::clicked, &pill, &WorkSessionPill::completeCurrentTask);
    connect(m_queueIcon, &QueueIconButton::pointerOverChanged, &pill, &WorkSessionPill::handleQueueIconHover);
    connect(m_queueIcon, &QAbstractButton::clicked, &pill, &WorkSessionPill::toggleQueue);
    connect(m_stop, &StopControl::pointerMoved, &pill, &WorkSessionPill::handleStopHover);
    connect(m_stop, &QAbstractButton::clicked, &pill, &WorkSessionPill::endSessionFromPill);
    m_queue->hide();
    m_bannerMessage->hide();
    follow();
}

// The flag pairs the calls: a second show event without a hide between them does nothing, and each
// appear() is followed by at most one disappear().
void PillView::showEvent(QShowEvent *)
{
    if (std::exchange(m_appeared, true))
        return;
    m_pill.appear();
}

void PillView::hideEvent(QHideEvent *)
{
    if (std::exchange(m_appeared, false))
        m_pill.disappear();
}

// Following the pill's state.

void PillView::followKeyboard()
{
    // Only a person at the keyboard holds the pill open by its focus: a click,
    // or a focus the program moved here, leaves the pointer's rules in force.
    QWidget *focused = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so focus on the closed pill needs its own
    // test beside focus on a child control.
    m_pill.setKeyboardInside(KeyboardLead::instance().leads() && focused && (focused == this || isAncestorOf(focused)));
}

// Brings the view in line with the pill. The measured sizes go in before frame() is read, so the
// targets below are taken from a pill that already knows this row's size.
void PillView::follow()
{
    const RowLayout layout = layoutRow();
    m_rowWidth = layout.width;
    m_rowHeight = layout.height;
    m_pill.setMeasuredContentWidth(layout.width);
    // Rows other than a milestone report zero, so the height of an earlier banner doesn't linger
    // in the pill.
    m_pill.setMeasuredBannerHeight(layout.row == PillRow::notificationBanner ? layout.height : 0);
    // Only the two banner rows produce lines, which is what makes reading banner() here valid. The
    // font must be the one the lines were broken with.
    if (!layout.messageLines.isEmpty())
        m_bannerMessage->setMessage(m_pill.banner()->message, layout.messageLines,
                                    layout.row == PillRow::notificationBanner ? notificationFont()
                                                                              : distractionBannerFont());

    const PillFrame frame = m_pill.frame();
    // The comparison is with the target, not the current value: a change that arrives in the
    // middle of an animation, such as a clock tick, must not start it again. The other values
    // below follow the same rule.
    if (m_width->target() != frame.width)
        m_width->animateTo(frame.width, theme::motion::pillResize);
    if (m_height->target() != frame.height)
        m_height->animateTo(frame.height, theme::motion::pillResize);
    const double slide = m_pill.hasSlidIn() ? 0 : slideDistance;
    if (m_slide->target() != slide)
        m_slide->animateTo(slide, m_pill.hasSlidIn() ? theme::motion::pillSlideIn : theme::motion::pillSlideOut);
    // The row needs all three conditions, so a pill that is closed or still out of place shows its
    // frame alone.
    const double content = m_pill.showPillContent() && m_pill.isExpanded() && m_pill.hasSlidIn() ? 1 : 0;
    if (m_content->target() != content) {
        // Content leaves at once and comes in over 0.2 s.
        if (content > 0)
            m_content->animateTo(content, theme::motion::pillContent);
        else
            m_content->setValue(0);
    }
    const double stop = m_pill.showStopButton() ? 1 : 0;
    if (m_stopShown->target() != stop)
        m_stopShown->animateTo(stop, theme::motion::heightSpring);
    m_stop->setLook(m_pill.isStopHovering(), m_pill.isHoveringStopArea() && m_pill.stopButtonCanHover(),
                    m_pill.stopButtonHoverPosition());
    // Read after setLook(), so the width is asked for with the current hover state in place.
    const double stopWidth = m_stop->targetWidth();
    if (m_stopWidth->target() != stopWidth)
        m_stopWidth->animateTo(stopWidth, theme::motion::heightSpring);
    // The line is drawn gradually when the box is ticked but removed at once when it is cleared,
    // so the next task doesn't start with a line leaving its name.
    const double strike = m_pill.checkboxChecked() ? 1 : 0;
    if (m_strike->target() != strike) {
        if (strike > 0)
            m_strike->animateTo(strike, theme::motion::pillStrike);
        else
            m_strike->setValue(0);
    }
    const double fade = m_pill.fadeOutTask() ? 1 : 0;
    if (m_taskFade->target() != fade)
        m_taskFade->animateTo(fade, theme::motion::pillTaskFade);
    const double glow = m_pill.isHovering() && m_pill.isExpanded() ? 1 : 0;
    if (m_glow->target() != glow)
        m_glow->animateTo(glow, theme::motion::pillGlow);
    m_checkbox->setTicked(m_pill.checkboxChecked());
    m_queueIcon->setLit(m_pill.isQueueExpanded() || m_pill.isHoveringQueueIcon());
    // A closed queue is not refreshed; the change that opens it passes through here and brings it
    // up to date before relayout() shows it.
    if (m_pill.isQueueExpanded())
        m_queue->refresh();

    // Set only when the words differ, so that a change which says nothing new sends no
    // accessibility notice.
    const QString spoken = m_pill.spokenRow();
    if (accessibleDescription() != spoken)
        setAccessibleDescription(spoken);
    if (m_pill.displayedTask())
        m_checkbox->setAccessibleName(QStringLiteral("Complete ") + shownTaskName(m_pill.displayedTask()->name));
    // Needed even when no target moved: the row can change its kind, or the task its name, without
    // altering an animated value.
    relayout();

    // A closed pill shows no clock: its ticks need no repaint.
    const QString signature = QStringLiteral("%1|%2|%3|%4")
                                  .arg(int(m_pill.tone()))
                                  .arg(content)
                                  .arg(m_glow->target())
                                  .arg(m_pill.isExpanded());
    // While the content is visible every change repaints. Otherwise the signature decides: a
    // closed pill without glow ends in "|0|0|0" on each tick and is skipped, while a new tone
    // changes the first field and repaints.
    if (content > 0 || m_content->value() > 0 || signature != m_drawnSignature) {
        m_drawnSignature = signature;
        update(pillRect().toAlignedRect().adjusted(-shadowRoom, -shadowRoom, shadowRoom, shadowRoom));
    }
}

// Geometry.

QRectF PillView::pillRect() const
{
    // The bottom edge is the anchor, so a growing pill rises. In a window 800 high with no dock
    // inset the bottom rests at 772, and a pill of 44 starts at 728; with the full slide of 200 it
    // starts at 928, below the window.
    const double bottom = height() - aboveDock - m_pill.dockInset() + m_slide->value();
    return QRectF(leading, bottom - m_height->value(), m_width->value(), m_height->value());
}

// Uses the row size stored by the last follow(). With the queue open the row sits at the pill's
// bottom edge, leaving the space above to the queue; otherwise it is centred. For a row 400 wide,
// a pill of 44 would give an offset of -178, which is raised to 0, while a pill of 420 gives 10.
QRectF PillView::rowRect() const
{
    const QRectF pill = pillRect();
    const double top = m_pill.isQueueExpanded() ? pill.bottom() - m_rowHeight : pill.center().y() - m_rowHeight / 2;
    return QRectF(pill.left() + std::max(0.0, (pill.width() - m_rowWidth) / 2), top, m_rowWidth, m_rowHeight);
}

// Measures the current row by moving x from left to right, starting after the padding and the
// clock at 88. It changes no visible state and is called again for following, placing and
// painting, so it has to stay cheap.
PillView::RowLayout PillView::layoutRow() const
{
    RowLayout layout;
    layout.row = m_pill.row();
    const FocusWarnings warnings = m_pill.warnings();
    const QFont message13 = theme::font(13, QFont::Medium);
    double x = padding + clockWidth;
    switch (layout.row) {
    case PillRow::distractionWarning:
    case PillRow::idleWarning: {
        const bool distraction = layout.row == PillRow::distractionWarning;
        const qint64 countdown = distraction ? warnings.distractionCountdown : warnings.idleCountdown;
        const bool logged = distraction ? warnings.isActivelyDistracted : warnings.isActivelyIdle;
        // Room for the 24-wide badge with a gap on each side: the message starts at 88 + 44 = 132.
        // paintWarning() places the badge from the same numbers.
        x += warningSpacing + 24 + warningSpacing;
        layout.messageLeft = x;
        // A long source name is counted at its limit here and elided to the same limit when drawn.
        layout.sourceWidth = distraction ? std::min(maxSourceWidth, advance(message13, warnings.distractionSourceName))
                                         : advance(message13, QStringLiteral("Idle"));
        // The logged status is drawn in a heavier weight, which is wider, so it is measured in
        // that weight as well.
        const QFont statusFont = theme::font(
            13, warningStatus(countdown, logged) == WarningStatus::logged ? QFont::DemiBold : QFont::Normal);
        layout.messageWidth = layout.sourceWidth + 6 + advance(theme::font(13), dash) + 6
            + advance(statusFont, warningStatusText(countdown, logged));
        x += layout.messageWidth;
        break;
    }
    case PillRow::distractionBanner:
    case PillRow::notificationBanner: {
        const bool milestone = layout.row == PillRow::notificationBanner;
        // The milestone's badge is 24 wide and the distraction's icon 16, so their messages start
        // at 132 and 124.
        x += warningSpacing + (milestone ? 24 : 16) + warningSpacing;
        layout.messageLeft = x;
        // Relies on the pill holding a banner whenever row() names one of the banner rows.
        const QString &message = m_pill.banner()->message;
        const QFont font = milestone ? notificationFont() : distractionBannerFont();
        // Rounded up so a short message isn't wrapped for a fraction of a pixel: 211.3 becomes
        // 212, while a milestone of 900 is held to 350 and wraps.
        layout.messageWidth =
            std::min(milestone ? maxNotificationWidth : maxDistractionBannerWidth, std::ceil(advance(font, message)));
        const double lineHeight = QFontMetricsF(font).height();
        // A milestone wraps whole, the pill growing for its lines as far as the
        // screen has room; past that its last line ends in an ellipsis.
        const int lines = milestone
            ? std::max(2, int((m_pill.tallestFrame(height()) - 2 * bannerLinesPadding) / lineHeight))
            : distractionBannerLines;
        // Laid out on every frame of the pill's motion: the lines are made once per message.
        if (m_wrapped.message != message || m_wrapped.width != layout.messageWidth || m_wrapped.maxLines != lines
            || m_wrapped.font != font)
            m_wrapped = {message, layout.messageWidth, lines, font,
                         wrappedLines(font, message, layout.messageWidth, lines)};
        // The kept lines are valid only for the same message, width, line limit and font. Anything
        // else the wrapping comes to depend on has to join that comparison.
        layout.messageLines = m_wrapped.lines;
        const double linesHeight = lineHeight * double(layout.messageLines.size());
        // Two lines of 16 need 32 + 32 = 64 and get the minimum of 80; five lines need 112 and get
        // it. A distraction banner keeps the default height of 44.
        if (milestone)
            layout.height = std::max(notificationRowHeight, std::ceil(linesHeight + 2 * bannerLinesPadding));
        layout.message =
            QRectF(layout.messageLeft, (layout.height - linesHeight) / 2, layout.messageWidth, linesHeight);
        x += layout.messageWidth;
        break;
    }
    case PillRow::normal: {
        x += rowSpacing;
        layout.queueIcon = QRectF(x, 12, 20, 20);
        // For example, the queue icon lies at 102, the checkbox at 136 and the name at 162. A name
        // 100 wide ends at 262, which puts the progress at 310.
        x += 20 + rowSpacing;
        if (const std::optional<Item> &task = m_pill.displayedTask()) {
            layout.checkbox = QRectF(x, 13, 18, 18);
            x += 18 + 8;
            const QFont nameFont = theme::font(14, QFont::Medium);
            const QString name = shownTaskName(task->name);
            const double nameWidth = std::min(maxNameWidth, std::ceil(advance(nameFont, name)));
            // The elided text is kept so that the painter draws, and the strike line spans,
            // exactly what was measured.
            layout.nameText = elidedLine(nameFont, name, nameWidth);
            layout.name = QRectF(x, 0, nameWidth, 44);
            x += nameWidth;
        } else {
            layout.name = QRectF(x, 0, std::ceil(advance(theme::font(14), doneText)), 44);
            x += layout.name.width();
        }
        x += rowSpacing + 20 + rowSpacing;
        layout.progressLeft = x;
        const QueueProgress progress = m_pill.progress();
        // The ring's 16, the percentage, the bullet and the time left, with gaps of 8, in the
        // order paintNormalRow() draws them. A change in one place must be made in the other.
        x += 16 + 8 + advance(theme::font(12, QFont::DemiBold), QStringLiteral("%1%").arg(progress.percent())) + 8
            + advance(theme::font(10), bullet) + 8
            + advance(theme::font(12, QFont::Medium), formatTimeLeft(progress.minutesLeft()));
        break;
    }
    }
    layout.width = std::ceil(x + padding);
    return layout;
}

void PillView::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Places the children for this moment of the animations. The stop control must be placed before
// the region is built, because the region takes its geometry.
void PillView::relayout()
{
    const RowLayout layout = layoutRow();
    const QRectF row = rowRect();
    // Below this threshold the content is as good as invisible, and hiding the controls keeps them
    // from taking clicks or focus in a closed pill.
    const bool rowShown = m_content->value() > 0.01 && layout.row == PillRow::normal;
    m_queueIcon->setVisible(rowShown);
    m_queueIcon->setGeometry(layout.queueIcon.translated(row.topLeft()).toRect());
    m_checkbox->setVisible(rowShown && m_pill.displayedTask());
    // The checkbox is a widget of its own, so the translation in paintNormalRow() doesn't reach
    // it; the same distance of 40 is applied here to keep it beside the name.
    m_checkbox->setGeometry(layout.checkbox.translated(row.topLeft() + QPointF(-m_taskFade->value() * 40, 0)).toRect());

    const bool bannerShown = m_content->value() > 0.01 && !layout.messageLines.isEmpty();
    m_bannerMessage->setVisible(bannerShown);
    if (bannerShown) {
        // Rounded outwards, so whole pixels don't cut into the message's edges.
        m_bannerMessage->setGeometry(layout.message.translated(row.topLeft()).toAlignedRect());
        m_bannerMessage->setOpacity(m_content->value());
    }

    const QRectF pill = pillRect();
    const bool queueShown = m_pill.isQueueExpanded() && m_content->value() > 0.01;
    m_queue->setVisible(queueShown);
    // The queue gets everything above the 44 kept for the row. While the pill is still growing the
    // difference may be negative, which is held at zero.
    if (queueShown)
        m_queue->setGeometry(QRectF(pill.left(), pill.top(), pill.width(), std::max(0.0, pill.height() - 44)).toRect());

    // The control rises as it appears: at 0 it lies 60 below its place, at 0.5 it lies 30 below,
    // at 1 it has arrived.
    const double stopBottom = height() - m_pill.stopControlBottom() + stopDrop * (1 - m_stopShown->value());
    m_stop->setGeometry(int(leading), int(stopBottom - 44), int(m_stopWidth->value()), 44);
    m_stop->setVisible(m_stopShown->value() > 0.01);

    // Only the pill and the stop control take the pointer; the panel below keeps the rest.
    QRegion region(pill.toAlignedRect().adjusted(-shadowRoom, -shadowRoom, shadowRoom, shadowRoom));
    // isHidden() tells what setVisible() just asked for, even while this widget itself isn't on
    // screen yet; isVisible() would be false then.
    if (!m_stop->isHidden())
        region += m_stop->geometry();
    if (region == m_drawnRegion)
        return;
    // What moved is drawn again where it was and where it is; a pill at rest costs nothing.
    update(region.united(m_drawnRegion));
    // Stored only after the old region has been used for the repaint; otherwise the place the pill
    // left would not be cleared.
    m_drawnRegion = region;
    // A widget's mask limits painting as well as the pointer, which is why the region includes
    // room for the shadow.
    setMask(region);
}

void PillView::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF pill = pillRect();
    // The position is a fraction of the pill's width, so it stays meaningful while the pill
    // resizes: x at 120 in a pill from 20 to 420 gives 0.25. The width is tested because it is the
    // divisor.
    if (pill.contains(event->position()) && pill.width() > 0)
        m_pill.setHoverPosition((event->position().x() - pill.left()) / pill.width());
}

// Painting.

void PillView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    paintFrame(painter, pill);
    // A closed pill is finished once its frame is drawn.
    if (m_content->value() <= 0.01)
        return;
    painter.save();
    painter.setOpacity(m_content->value());
    QPainterPath clip;
    // The row has its full width from the start, so while the pill is still opening the clip keeps
    // its far end from being painted outside the outline.
    clip.addRoundedRect(pill, m_pill.frame().radius, m_pill.frame().radius);
    painter.setClipPath(clip);
    paintRow(painter, rowRect(), layoutRow());
    painter.restore();
}

// Draws the frame from a kept image and makes a new one only when the look differs.
void PillView::paintFrame(QPainter &painter, const QRectF &pill)
{
    // The image starts on a whole device pixel, so drawing it moves no pixel,
    // and the pill lies on one within it: a pill sliding into place keeps its
    // image, a fraction of a pixel away from where it would have been drawn.
    const qreal ratio = devicePixelRatioF();
    // For example, a top of 100.3 at a ratio of 2 is 200.6 device pixels, rounded to 201, so the
    // pill is drawn at 100.5 and the image starts at 80.5.
    const QPointF origin(std::round(pill.left() * ratio) / ratio - frameMargin,
                         std::round(pill.top() * ratio) / ratio - frameMargin);
    const double glow = m_glow->value();
    // The hover position counts only while there is a glow. Otherwise it is set to 0, so a pointer
    // moving over a pill without glow doesn't force a new image.
    const FrameLook look{QRectF(QPointF(frameMargin, frameMargin), pill.size()),
                         std::min(m_pill.frame().radius, pill.height() / 2),
                         m_pill.isExpanded(),
                         m_pill.tone(),
                         glow > 0.01 ? glow : 0,
                         glow > 0.01 ? m_pill.hoverPosition() : 0,
                         m_pill.isQueueExpanded(),
                         hasFocus(),
                         ratio};
    // Drawn again only when its look changed: a clock's tick or the content's
    // fade draws the image kept.
    if (!m_frameLook || *m_frameLook != look) {
        // Leaves the margin on each side of the pill: a closed pill of 44 gives an image 84 wide.
        const QSizeF size(look.pill.right() + frameMargin, look.pill.bottom() + frameMargin);
        m_frameImage = paintImageAway(size, ratio, [&look](QPainter &image) { paintFrameLook(image, look); });
        m_frameLook = look;
    }
    painter.drawImage(origin, m_frameImage);
}

// Static, and given only the look, so nothing outside the comparison in paintFrame() can affect
// the kept image. A new influence on the drawing has to become a field of FrameLook, or the old
// image would stay.
void PillView::paintFrameLook(QPainter &painter, const FrameLook &look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF &pill = look.pill;
    const double radius = look.radius;
    // A soft drop shadow, deeper while open.
    const double shadowAlpha = look.expanded ? 0.35 : 0.25;
    const double drop = look.expanded ? 10 : 5;
    painter.setPen(Qt::NoPen);
    // Four faint layers, from 10 down to 2.5 beyond the pill, overlap and so darken towards it.
    // While open, the lowest edge lies 10 + 10 = 20 below the pill, exactly frameMargin; a larger
    // shadow would be cut off by the image.
    for (int i = 4; i >= 1; --i) {
        painter.setBrush(theme::black(shadowAlpha / 8));
        const double grow = i * 2.5;
        painter.drawRoundedRect(pill.translated(0, drop).adjusted(-grow, -grow, grow, grow), radius + grow,
                                radius + grow);
    }

    QPainterPath shape;
    shape.addRoundedRect(pill, radius, radius);
    painter.save();
    painter.setClipPath(shape);
    VisualEffectBlur::paintMaterial(painter, pill);
    if (look.glow > 0) {
        // A band of light centred on the pointer, on the row when the queue is open.
        const double bandHeight = look.queueExpanded ? 46 : pill.height();
        // The band is 0.65 of the pill's width, so half of it, 0.325, is taken off to centre it.
        // In a pill 400 wide with the pointer in the middle it runs from 70 to 330.
        const double left = pill.left() + look.hoverPosition * pill.width() - 0.325 * pill.width();
        const QRectF band(left, pill.bottom() - bandHeight, 0.65 * pill.width(), bandHeight);
        QLinearGradient light(band.topLeft(), band.topRight());
        const double o = look.glow * 0.5;
        light.setStops({{0, theme::white(0)},
                        {0.35, theme::white(0.15 * o)},
                        {0.5, theme::white(0.25 * o)},
                        {0.65, theme::white(0.15 * o)},
                        {1, theme::white(0)}});
        painter.fillRect(band, light);
    }
    const PillTone tone = look.tone;
    if (tone != PillTone::neutral)
        painter.fillPath(shape, toneColor(tone, 0.25));
    // The clip ends before the border is drawn, since it would cut away the outer half of the
    // stroke.
    painter.restore();
    double borderOpacity = 0.25;
    if (tone == PillTone::blue)
        borderOpacity = 0.5;
    else if (tone != PillTone::neutral)
        borderOpacity = 0.6;
    painter.setPen(QPen(toneColor(tone, borderOpacity), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // In the image kept, not stroked on every tick: a stroke this large
    // wakes Qt's thread pool.
    if (look.focused)
        paintFocusRing(painter, pill, radius);
}

void PillView::paintClock(QPainter &painter, const QRectF &row, qint64 seconds, const QColor &color) const
{
    painter.setFont(clockFont());
    painter.setPen(color);
    painter.drawText(QRectF(row.left() + padding, row.top(), clockWidth, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, formatElapsedClock(seconds));
}

void PillView::paintRow(QPainter &painter, const QRectF &row, const RowLayout &layout)
{
    switch (layout.row) {
    case PillRow::distractionWarning:
    case PillRow::idleWarning: paintWarning(painter, row, layout); return;
    case PillRow::distractionBanner:
    case PillRow::notificationBanner: paintBanner(painter, row, layout); return;
    case PillRow::normal: paintNormalRow(painter, row, layout); return;
    }
}

void PillView::paintWarning(QPainter &painter, const QRectF &row, const RowLayout &layout) const
{
    const FocusWarnings warnings = m_pill.warnings();
    const bool distraction = layout.row == PillRow::distractionWarning;
    const qint64 countdown = distraction ? warnings.distractionCountdown : warnings.idleCountdown;
    const bool logged = distraction ? warnings.isActivelyDistracted : warnings.isActivelyIdle;
    const qint64 duration = distraction ? warnings.currentDistractionDuration : warnings.currentIdleDuration;
    // Once the time is logged, the clock changes from the session's elapsed time to the length of
    // the distraction or idle spell, in red.
    paintClock(painter, row, logged ? duration : m_pill.elapsed(), logged ? theme::systemRed() : theme::white());

    // The countdown badge: orange digits, then a red warning sign.
    const QRectF badge(row.left() + padding + clockWidth + warningSpacing, row.center().y() - 12, 24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(countdown > 0 ? theme::systemOrange(0.3) : theme::systemRed(0.3));
    paintInBands(painter, badge, [&] { painter.drawEllipse(badge); });
    // The seconds are shown while any remain; at zero the sign takes their place in the same
    // badge, so the row keeps its layout.
    if (countdown > 0) {
        QFont digits = theme::font(12, QFont::Bold);
        painter.setFont(digits);
        painter.setPen(theme::systemOrange());
        painter.drawText(badge, Qt::AlignCenter, QString::number(countdown));
    } else {
        paintSymbol(painter, QStringLiteral("exclamationmark.triangle.fill"), badge.adjusted(5, 5, -5, -5),
                    theme::systemRed(), QFont::Bold);
    }

    double x = row.left() + layout.messageLeft;
    const QFont sourceFont = theme::font(13, QFont::Medium);
    painter.setFont(sourceFont);
    painter.setPen(Qt::white);
    // Elided to the limit used in layoutRow(), so the text fits sourceWidth and the dash after it
    // stays in place.
    const QString source =
        distraction ? elidedLine(sourceFont, warnings.distractionSourceName, maxSourceWidth) : QStringLiteral("Idle");
    painter.drawText(QRectF(x, row.top(), layout.sourceWidth + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     source);
    x += layout.sourceWidth + 6;
    painter.setFont(theme::font(13));
    painter.setPen(theme::white(0.5));
    const double dashWidth = advance(theme::font(13), dash);
    painter.drawText(QRectF(x, row.top(), dashWidth + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter, dash);
    x += dashWidth + 6;
    const WarningStatus status = warningStatus(countdown, logged);
    QColor statusColor = theme::systemOrange(0.9);
    if (status == WarningStatus::logged)
        statusColor = theme::systemRed();
    else if (status == WarningStatus::loggedPending)
        statusColor = theme::systemRed(0.9);
    painter.setFont(theme::font(13, status == WarningStatus::logged ? QFont::DemiBold : QFont::Normal));
    painter.setPen(statusColor);
    // The last text takes all the room left in the row, the trailing padding included, so rounding
    // can't cut it.
    painter.drawText(QRectF(x, row.top(), row.right() - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     warningStatusText(countdown, logged));
}

void PillView::paintBanner(QPainter &painter, const QRectF &row, const RowLayout &layout) const
{
    paintClock(painter, row, m_pill.elapsed(), theme::white());
    // The message is the banner's own widget, which a screen reader reads too.
    const double iconLeft = row.left() + padding + clockWidth + warningSpacing;
    if (layout.row == PillRow::distractionBanner) {
        paintSymbol(painter, QStringLiteral("exclamationmark.triangle.fill"),
                    QRectF(iconLeft, row.center().y() - 8, 16, 16), theme::systemRed());
        return;
    }
    const QRectF badge(iconLeft, row.center().y() - 12, 24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::systemBlue(0.3));
    paintInBands(painter, badge, [&] { painter.drawEllipse(badge); });
    paintSymbol(painter, QStringLiteral("bell.fill"), badge.adjusted(6, 6, -6, -6), theme::systemBlue(), QFont::Bold);
}

void PillView::paintNormalRow(QPainter &painter, const QRectF &row, const RowLayout &layout) const
{
    paintClock(painter, row, m_pill.elapsed(), theme::white());

    // The task column fades and slides out after a completion.
    painter.save();
    // Multiplied with the opacity already set, because setOpacity() replaces it and the content's
    // own fade would otherwise be lost.
    painter.setOpacity(painter.opacity() * (1 - m_taskFade->value()));
    painter.translate(-40 * m_taskFade->value(), 0);
    const QRectF name = layout.name.translated(row.topLeft());
    if (m_pill.displayedTask()) {
        painter.setFont(theme::font(14, QFont::Medium));
        painter.setPen(m_pill.checkboxChecked() ? theme::systemGreen() : theme::white(0.95));
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, layout.nameText);
        if (m_strike->value() > 0) {
            // Measured from the elided text, not from the name's box, so the line ends with the
            // last visible glyph.
            const double width = advance(theme::font(14, QFont::Medium), layout.nameText);
            // The line grows and gains strength together: at 0.5 it covers half the text at half
            // its opacity.
            painter.setOpacity(painter.opacity() * m_strike->value());
            painter.fillRect(QRectF(name.left(), name.center().y() - 0.6, width * m_strike->value(), 1.2),
                             theme::systemGreen(0.85));
        }
    } else {
        painter.setFont(theme::font(14));
        painter.setPen(theme::white(0.8));
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, doneText);
    }
    painter.restore();

    // The queue's progress: a ring, the percentage and the time left.
    const QueueProgress progress = m_pill.progress();
    double x = row.left() + layout.progressLeft;
    // The pen is 3 wide and centred on the outline, so a circle of 13 with 1.5 on each side fills
    // the 16 reserved for it.
    const QRectF ring(x + 1.5, row.center().y() - 6.5, 13, 13);
    painter.setPen(QPen(theme::white(0.2), 3, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    paintInBands(painter, ring.adjusted(-2, -2, 2, 2), [&] { painter.drawEllipse(ring); });
    if (progress.fraction() > 0) {
        painter.setPen(QPen(theme::systemBlue(), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // therefore starts at the top and its negative span runs clockwise: a quarter done gives
        // -1440.
        painter.drawArc(ring, 90 * 16, -int(std::round(progress.fraction() * 360 * 16)));
    }
    x += 16 + 8;
    const QString percent = QStringLiteral("%1%").arg(progress.percent());
    const QFont percentFont = theme::font(12, QFont::DemiBold);
    painter.setFont(percentFont);
    painter.setPen(theme::systemBlue());
    painter.drawText(QRectF(x, row.top(), advance(percentFont, percent) + 1, row.height()), Qt::AlignVCenter, percent);
    x += advance(percentFont, percent) + 8;
    painter.setFont(theme::font(10));
    painter.setPen(theme::white(0.4));
    painter.drawText(QRectF(x, row.top(), advance(theme::font(10), bullet) + 1, row.height()), Qt::AlignVCenter,
                     bullet);
    x += advance(theme::font(10), bullet) + 8;
    painter.setFont(theme::font(12, QFont::Medium));
    painter.setPen(theme::white(0.7));
    painter.drawText(QRectF(x, row.top(), row.right() - x, row.height()), Qt::AlignVCenter,
                     formatTimeLeft(progress.minutesLeft()));
}

} // namespace wenu
