#pragma once

#include "screens/tasks/TaskRowLook.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QTextLayout>

#include <array>

#include <optional>
#include <utility>

class QPainter;

namespace wenu {

// What a row shows besides its item.
struct TaskRowState
{
    bool hideCheckmark = false;
    bool isEditing = false;
    bool done = false;
    bool rowHovered = false;
    bool checkboxHovered = false;
    bool focused = false;
    qreal strikeProgress = 0;
    qreal opacity = 1; // the fade-out and the dimming of a dragged row
};

// Lays out and paints one task row: the checkbox, the name in up to two lines
// with its priority mark, estimate and recurrence symbol, and the project tag
// with the subtask badge under it. Laying out thousands of rows must be quick:
// a name of plain Latin letters is measured by adding up remembered letter
// widths, and only a name close to the line's width, or in another script, is
// shaped and measured outright (once: its width serves every line width).
class TaskRowPainter
{
public:
    TaskRowPainter();

    // What a row's height at any width follows from, measured once per row.
    struct RowSize
    {
        qreal quickNameWidth = -1; // -1: the name must be shaped to be measured
        qreal wordsNameWidth = -1; // measured when the quick width is in doubt
        int marksWidth = 0;
    };
    RowSize sizeOf(const TaskRowLook &look) const;
    // A row's height needs only its name (its look's) and its size, which keeps
    // what measuring learns for the next width.
    int height(const QString &name, RowSize &size, int width, bool hideCheckmark) const;
    void paint(QPainter &painter, const QRect &row, const TaskRowLook &look, const TaskRowState &state) const;

    QRect checkboxRect(const QRect &row) const;
    // The name and meta lines: what takes taps.
    QRect textRect(const QRect &row, bool hideCheckmark) const;

private:
    int marksWidth(const TaskRowLook &look) const;
    int nameWidth(int marksWidth, int width, bool hideCheckmark) const;
    int nameLines(const QString &name, RowSize &size, int available) const;
    // The name's width from remembered letter widths; none for text that needs shaping.
    std::optional<qreal> quickWidth(const QString &name) const;
    qreal letterWidth(QChar latin) const;
    // The name's width from its words shaped one by one (kerning across a space is nil).
    qreal wordsWidth(const QString &name) const;
    // A name laid out in its lines at a width, the last cut with an ellipsis.
    struct NameLines
    {
        QList<QStaticText> lines;
        qreal frameWidth = 0;
    };
    const NameLines &nameLayout(const QString &name, int available) const;
    void paintCheckbox(QPainter &painter, const QRect &box, const TaskRowState &state) const;
    void drawCheckbox(QPainter &painter, const QRect &box, const TaskRowState &state) const;
    int paintTag(QPainter &painter, const QString &text, const QColor &fill, int x, int y, int maxRight) const;
    // A text laid out once, drawn as QPainter::drawText would lay it out each time.
    struct LaidText
    {
        QString shown;
        qreal advance = 0; // as the font's metrics measure shown (whole points for tags)
        QTextLayout layout;
    };
    // A tag's text cut to room (negative: not cut).
    const LaidText &tagText(const QString &text, int room) const;
    const LaidText &estimateText(const QString &estimate) const;

    QFont m_nameFont;
    QFont m_estimateFont;
    QFont m_tagFont;
    QFontMetricsF m_nameMetrics;
    QFontMetricsF m_estimateMetrics;
    QFontMetrics m_tagMetrics;
    int m_nameLine;
    int m_tagHeight;
    // Letter widths of the name font for U+0000 to U+024F, -1 until measured.
    mutable std::array<qreal, 0x250> m_letterWidths;
    // Widths of words shaped alone, and of whole names shaped when their words
    // did not settle it.
    mutable QHash<QString, qreal> m_wordWidths;
    mutable QHash<QString, qreal> m_shapedWidths;
    mutable QHash<QString, int> m_estimateWidths;
    mutable QCache<QString, LaidText> m_estimateTexts{64};
    // The rows in view are painted again and again; their names and checkboxes are kept ready.
    mutable QCache<std::pair<QString, int>, NameLines> m_names{512};
    mutable QHash<int, QPixmap> m_checkboxes;
    // The meta line's tags in view, each text at the room it had.
    mutable QCache<std::pair<QString, int>, LaidText> m_tags{1024};
};

} // namespace wenu
