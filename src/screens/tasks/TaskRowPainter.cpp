/*
 * Measures task rows and paints them. sizeOf takes the figures that do not depend on the row's
 * width, height combines them with a width, and paint lays the same parts out on screen. Both go
 * through nameWidth and nameLines, so the lines painted agree with the height reserved. The const
 * methods fill mutable caches, so simultaneous calls on one painter would need a lock, and the
 * caches hold only while the fonts set at construction stay the same.
 */
#include "screens/tasks/TaskRowPainter.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "screens/tasks/TaskLook.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace wenu {

namespace {

constexpr int padX = 12;
constexpr int padY = 10;
constexpr int checkboxSide = 18;
constexpr int checkboxGap = 10;
constexpr int markGap = 5;
constexpr int priorityMarkSide = 8;
constexpr int recurrenceSide = 10;
constexpr int lineGap = 4;
constexpr int tagPadX = 8;
constexpr int tagPadY = 4;
constexpr int tagGap = 6;

QColor titleColor(TitleTone tone)
{
    switch (tone) {
    case TitleTone::editing: return theme::highlight();
    case TitleTone::done: return theme::white(0.5);
    case TitleTone::hovered: return theme::white(0.7);
    case TitleTone::normal: return Qt::white;
    }
    return Qt::white;
}

} // namespace

// Members are initialised in the order the header declares them, so the fonts must stay declared
// before the metrics built from them.
TaskRowPainter::TaskRowPainter()
    : m_nameFont(theme::font(13))
    , m_estimateFont(theme::font(11))
    , m_tagFont(theme::font(10))
    , m_nameMetrics(m_nameFont)
    , m_estimateMetrics(m_estimateFont)
    , m_tagMetrics(m_tagFont)
    , m_nameLine(QFontMetrics(m_nameFont).lineSpacing())
    , m_tagHeight(QFontMetrics(m_tagFont).height() + 2 * tagPadY)
{
    m_letterWidths.fill(-1);
}

// The room kept free after the name. The priority mark alone takes 5 + 8 = 13, and a recurrence
// symbol makes it 13 + 5 + 10 = 28. An estimate's width is rounded up, so the whole number never
// falls short of the text.
int TaskRowPainter::marksWidth(const TaskRowLook &look) const
{
    int width = markGap + priorityMarkSide;
    if (look.estimate) {
        auto found = m_estimateWidths.constFind(*look.estimate);
        if (found == m_estimateWidths.cend())
            found = m_estimateWidths.insert(*look.estimate, qCeil(m_estimateMetrics.horizontalAdvance(*look.estimate)));
        width += markGap + *found;
    }
    if (look.showsRecurrence)
        width += markGap + recurrenceSide;
    return width;
}

// A row 300 wide with a checkbox and marks of 13 leaves 300 - 24 - 28 - 13 = 235 for the name. The
// floor of 1 keeps a very narrow row from giving the layout a zero or negative width.
int TaskRowPainter::nameWidth(int marksWidth, int width, bool hideCheckmark) const
{
    return qMax(1, width - 2 * padX - (hideCheckmark ? 0 : checkboxSide + checkboxGap) - marksWidth);
}

qreal TaskRowPainter::letterWidth(QChar c) const
{
    // There is no range check here: callers may pass only characters below the array's size.
    // quickWidth tests for that first, and wordsWidth passes just a space.
    qreal &letter = m_letterWidths[c.unicode()];
    if (letter < 0)
        letter = m_nameMetrics.horizontalAdvance(c);
    return letter;
}

// One character outside the range makes the whole name unmeasurable this way, and halves of
// surrogate pairs fall outside it too. An empty name gives 0, which is a valid width and not the
// same as none.
std::optional<qreal> TaskRowPainter::quickWidth(const QString &name) const
{
    qreal width = 0;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        // Beyond Latin, and the combining marks within it, letters join and shape.
        if (unit >= m_letterWidths.size() || (unit >= 0x0300 && unit <= 0x036f))
            return std::nullopt;
        width += letterWidth(c);
    }
    return width;
}

qreal TaskRowPainter::wordsWidth(const QString &name) const
{
    qreal width = 0;
    // Splitting keeps empty parts, which add no width, while the spaces are counted separately
    // below. Two spaces between "a" and "b" therefore give the parts "a", "" and "b" plus two
    // space widths.
    for (const QStringView word : QStringView(name).split(u' ')) {
        const QString key = word.toString();
        auto found = m_wordWidths.constFind(key);
        if (found == m_wordWidths.cend())
            found = m_wordWidths.insert(key, m_nameMetrics.horizontalAdvance(key));
        width += *found;
    }
    return width + name.count(u' ') * letterWidth(u' ');
}

// Answers 1 or 2, never more. With 200 available, a quick width up to 198 means one line and from
// 210 two. Between those the words decide: up to 199 is one line, from 201 two, and only what lies
// between is shaped whole. The words' width does not depend on the available width, so it stays in
// size for the next call.
int TaskRowPainter::nameLines(const QString &name, RowSize &size, int available) const
{
    const qreal quick = size.quickNameWidth;
    // Kerning narrows a name by up to four hundredths of the letters' sum and
    // widens it by half a hundredth; names near the line's width are measured
    // by their words, and only those still in doubt are shaped whole.
    if (quick >= 0) {
        if (quick <= available * 0.99)
            return 1;
        if (quick >= available * 1.05)
            return 2;
        if (size.wordsNameWidth < 0)
            size.wordsNameWidth = wordsWidth(name);
        const qreal words = size.wordsNameWidth;
        if (words <= available * 0.995)
            return 1;
        if (words >= available * 1.005)
            return 2;
    }
    auto found = m_shapedWidths.constFind(name);
    if (found == m_shapedWidths.cend())
        found = m_shapedWidths.insert(name, m_nameMetrics.horizontalAdvance(name));
    return *found <= available ? 1 : 2;
}

TaskRowPainter::RowSize TaskRowPainter::sizeOf(const TaskRowLook &look) const
{
    return {quickWidth(look.name).value_or(-1), -1, marksWidth(look)};
}

int TaskRowPainter::height(const QString &name, RowSize &size, int width, bool hideCheckmark) const
{
    const int lines = nameLines(name, size, nameWidth(size.marksWidth, width, hideCheckmark));
    // paint places its parts by this same sum, with one m_nameLine for each line of the name. If
    // only one of the two changes, the tags no longer fit the row's height.
    return padY + lines * m_nameLine + lineGap + m_tagHeight + padY;
}

QRect TaskRowPainter::checkboxRect(const QRect &row) const
{
    return QRect(row.left() + padX, row.top() + padY + 1, checkboxSide, checkboxSide);
}

QRect TaskRowPainter::textRect(const QRect &row, bool hideCheckmark) const
{
    const int left = row.left() + padX + (hideCheckmark ? 0 : checkboxSide + checkboxGap);
    // A QRect made from two points includes both corners, and right() is left() + width() - 1. A
    // row 300 wide with a checkbox thus gives a text width of 300 - 24 - 28 = 248; the marks are
    // not taken off here.
    return QRect(QPoint(left, row.top() + padY), QPoint(row.right() - padX, row.bottom() - padY));
}

void TaskRowPainter::paint(QPainter &painter, const QRect &row, const TaskRowLook &look,
                           const TaskRowState &state) const
{
    painter.save();
    // Multiplied rather than set, so an opacity the caller has already put on the painter still
    // counts.
    painter.setOpacity(painter.opacity() * state.opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    if (state.focused) {
        painter.setPen(QPen(theme::accent(0.6), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel insets put the one-pixel outline on pixel centres, where antialiasing
        // does not smear it over two pixels.
        painter.drawRoundedRect(QRectF(row).adjusted(1.5, 0.5, -1.5, -0.5), 8, 8);
    }
    if (!state.hideCheckmark)
        paintCheckbox(painter, checkboxRect(row), state);

    const QRect text = textRect(row, state.hideCheckmark);

    // The name: two lines at most, the second cut with an ellipsis.
    const NameLines &name = nameLayout(look.name, nameWidth(marksWidth(look), row.width(), state.hideCheckmark));
    painter.setPen(titleColor(titleTone(state.isEditing, state.done, state.rowHovered)));
    painter.setFont(m_nameFont);
    for (int i = 0; i < name.lines.size(); ++i)
        painter.drawStaticText(QPointF(text.left(), text.top() + i * m_nameLine), name.lines.at(i));
    const qreal frameWidth = name.frameWidth;
    const qreal nameHeight = name.lines.size() * m_nameLine;

    // The line grows in length and strength together: at 0.5 it covers half the frame at half the
    // opacity. The test also guards the division below, which brings the row's opacity back for
    // the marks.
    if (state.strikeProgress > 0) {
        painter.setOpacity(painter.opacity() * state.strikeProgress);
        painter.fillRect(QRectF(text.left(), text.top() + nameHeight / 2 - 0.6, frameWidth * state.strikeProgress, 1.2),
                         theme::systemGreen(0.85));
        painter.setOpacity(painter.opacity() / state.strikeProgress);
    }

    // The marks follow the name's frame, centred on its first line.
    qreal x = text.left() + frameWidth + markGap;
    const qreal firstLineCenter = text.top() + m_nameLine / 2.0;
    const PriorityMark mark = priorityMark(look.priority);
    paintSymbol(painter, mark.symbol,
                QRectF(x, firstLineCenter - priorityMarkSide / 2.0, priorityMarkSide, priorityMarkSide), mark.color,
                QFont::Bold);
    // From here x moves by the same gaps and sizes that marksWidth adds up. A mark added or
    // resized in one place must be changed in the other, or the marks run past the text's right
    // edge.
    x += priorityMarkSide;
    if (look.estimate) {
        x += markGap;
        painter.setPen(theme::white(0.4));
        const QFontMetricsF &small = m_estimateMetrics;
        const LaidText &estimate = estimateText(*look.estimate);
        const QTextLine line = estimate.layout.lineAt(0);
        // Where drawing at the baseline puts the line's top.
        line.draw(&painter, QPointF(x, firstLineCenter + (small.ascent() - small.descent()) / 2.0 - line.ascent()));
        x += estimate.advance;
    }
    if (look.showsRecurrence) {
        x += markGap;
        paintSymbol(painter, QStringLiteral("arrow.2.circlepath"),
                    QRectF(x, firstLineCenter - recurrenceSide / 2.0, recurrenceSide, recurrenceSide),
                    theme::white(0.4), QFont::Medium);
    }

    // The meta line.
    const int tagTop = text.top() + int(nameHeight) + lineGap;
    // With a badge beside it, a long project name leaves the badge half the line.
    int projectRight = text.right();
    // With a text width of 248, a badge 60 wide leaves the project tag 248 - 6 - 60 = 182. A badge
    // 150 wide would leave only 92, so the project tag gets half the width, 124, and the badge is
    // cut instead.
    if (look.subtaskBadge) {
        const int badge = int(tagText(*look.subtaskBadge, -1).advance) + 2 * tagPadX;
        projectRight = text.left() + qMax(text.width() / 2, text.width() - tagGap - badge);
    }
    const int afterTag =
        paintTag(painter, look.projectLabel, theme::highlight(0.25), text.left(), tagTop, projectRight);
    if (look.subtaskBadge)
        paintTag(painter, *look.subtaskBadge, tasklook::subtaskOrange(0.12), afterTag + tagGap, tagTop, text.right());
    painter.restore();
}

// The key includes the width, so one name at two widths takes two entries. The cache owns the
// result, and a later call may evict it: use the reference before asking for another name.
const TaskRowPainter::NameLines &TaskRowPainter::nameLayout(const QString &name, int available) const
{
    const std::pair<QString, int> key{name, available};
    if (const NameLines *known = m_names.object(key))
        return *known;
    auto *made = new NameLines;
    QTextLayout layout(name, m_nameFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    RowSize size{quickWidth(name).value_or(-1), -1, 0};
    // The count comes from nameLines, as it does for the height, and not from how far the text
    // would wrap. The layout may stop earlier but never adds a line beyond it.
    const int count = nameLines(name, size, available);
    const QFontMetricsF &metrics = m_nameMetrics;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(available);
        const bool last = i == count - 1;
        const int end = line.textStart() + line.textLength();
        QString shown = name.mid(line.textStart(), line.textLength());
        // The cut starts from all the text left after the line's start, not from the wrapped part,
        // so the ellipsis comes where the width ends and not at the last word break.
        if (last && end < name.size())
            shown = elidedLine(metrics, name.mid(line.textStart()), available);
        else if (shown.endsWith(u' '))
            shown.chop(1);
        QStaticText text(shown);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), m_nameFont);
        made->frameWidth = qMax(made->frameWidth, qMin<qreal>(metrics.horizontalAdvance(shown), available));
        made->lines.append(text);
    }
    layout.endLayout();
    // Each entry costs 1 of the 512 allowed, so inserting cannot discard the new object at once
    // and it can still be returned.
    m_names.insert(key, made);
    return *made;
}

void TaskRowPainter::paintCheckbox(QPainter &painter, const QRect &box, const TaskRowState &state) const
{
    // Three looks, each drawn once per screen scale.
    const qreal scale = painter.device()->devicePixelRatioF();
    // Done wins over hover, so a done checkbox looks the same under the pointer.
    const int look = state.done ? 2 : (state.checkboxHovered ? 1 : 0);
    // Look and scale share one number: done at scale 1.5 gives 2 * 1000 + 150 = 2150. The looks
    // stay apart as long as the scale is below 10.
    const int key = look * 1000 + qRound(scale * 100);
    auto found = m_checkboxes.constFind(key);
    if (found == m_checkboxes.cend()) {
        // The pixmap is sized in device pixels, 36 for a box of 18 at scale 2. Setting the ratio
        // lets drawCheckbox go on working in the box's own units.
        QPixmap picture(QSize(box.size()) * scale);
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        QPainter drawn(&picture);
        drawn.setRenderHint(QPainter::Antialiasing);
        drawCheckbox(drawn, QRect(QPoint(0, 0), box.size()), state);
        // Painting ends before the pixmap goes into the hash, because copying a pixmap with an
        // active painter makes a deep copy.
        drawn.end();
        found = m_checkboxes.insert(key, picture);
    }
    painter.drawPixmap(box.topLeft(), *found);
}

void TaskRowPainter::drawCheckbox(QPainter &painter, const QRect &box, const TaskRowState &state) const
{
    // Inset by half the 1.5 pen, so the stroke's outer edge stays inside the box and is not
    // clipped by the pixmap.
    const QRectF square = QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75);
    if (state.done) {
        painter.setPen(QPen(theme::systemGreen(0.8), 1.5));
        painter.setBrush(theme::systemGreen(0.2));
        painter.drawRoundedRect(square, 4, 4);
        paintSymbol(painter, QStringLiteral("checkmark"), QRectF(box).adjusted(4, 4, -4, -4), theme::systemGreen(0.9),
                    QFont::Bold);
        return;
    }
    painter.setPen(QPen(theme::white(state.checkboxHovered ? 0.5 : 0.3), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square, 4, 4);
}

// Returns the tag's right edge, from which paint places the badge. Without room it draws nothing
// and returns x unchanged. From x 40 to a limit of 140, the text gets 100 - 16 = 84.
int TaskRowPainter::paintTag(QPainter &painter, const QString &text, const QColor &fill, int x, int y,
                             int maxRight) const
{
    if (x >= maxRight)
        return x;
    const LaidText &shown = tagText(text, qMax(0, maxRight - x - 2 * tagPadX));
    const QRectF tag(x, y, shown.advance + 2 * tagPadX, m_tagHeight);
    QPainterPath path;
    path.addRoundedRect(tag, 6, 6);
    painter.fillPath(path, fill);
    painter.setPen(theme::white(0.8));
    const QTextLine line = shown.layout.lineAt(0);
    // Centred as drawText(tag, Qt::AlignCenter, …) centres a line: by its
    // unrounded height, which QTextLine::height() rounds up.
    if (line.isValid())
        line.draw(&painter,
                  QPointF(tag.x() + (tag.width() - line.horizontalAdvance()) / 2,
                          tag.y() + (tag.height() - line.ascent() - line.descent()) / 2));
    return int(tag.right());
}

namespace {

// One line as QPainter's drawText lays it out: unwrapped, trailing spaces kept.
void layOutLine(QTextLayout &layout)
{
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    // Keeps the shaped glyphs with the layout, so repeated draws need not shape the text again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // So wide a line does not wrap; any cutting to the room has been done before the text gets
        // here.
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

} // namespace

// A negative room is a key of its own, so a badge measured whole and then drawn cut has two
// entries. The reference lasts only until a later insertion evicts it.
const TaskRowPainter::LaidText &TaskRowPainter::tagText(const QString &text, int room) const
{
    const std::pair<QString, int> key{text, room};
    if (const LaidText *known = m_tags.object(key))
        return *known;
    auto *made = new LaidText;
    made->shown = room < 0 ? text : elidedLine(m_tagMetrics, text, room);
    made->advance = m_tagMetrics.horizontalAdvance(made->shown);
    made->layout.setText(made->shown);
    made->layout.setFont(m_tagFont);
    layOutLine(made->layout);
    m_tags.insert(key, made);
    return *made;
}

// The text alone is the key, since an estimate is never cut: marksWidth has already reserved its
// room.
const TaskRowPainter::LaidText &TaskRowPainter::estimateText(const QString &estimate) const
{
    if (const LaidText *known = m_estimateTexts.object(estimate))
        return *known;
    auto *made = new LaidText;
    made->shown = estimate;
    made->advance = m_estimateMetrics.horizontalAdvance(estimate);
    made->layout.setText(estimate);
    made->layout.setFont(m_estimateFont);
    layOutLine(made->layout);
    m_estimateTexts.insert(estimate, made);
    return *made;
}

} // namespace wenu
