#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QPointF;
class QColor;
class QTextLayout;

namespace wenu {

// A text laid out once for a width and painted as often as needed: wrapped
// over as many lines as it takes, or cut to maxLines with an ellipsis. Line
// breaks in the text break lines; nothing in it is markup.
class TextBox
{
public:
    TextBox() = default;
    TextBox(const QString &text, const QFont &font, qreal width, int maxLines = 0);
    // One line cut to width with an ellipsis.
    static TextBox singleLine(const QString &text, const QFont &font, qreal width);

    // The widest line's width and the height of all lines; an empty text
    // still takes one line.
    QSizeF size() const { return m_size; }
    int lineCount() const;
    QString text() const;
    void paint(QPainter &painter, const QPointF &topLeft, const QColor &color) const;

private:
    std::shared_ptr<const QTextLayout> m_layout;
    QSizeF m_size;
};

// The text with its line breaks turned into the separators a layout breaks at.
QString withLineSeparators(QString text);
// Lays out text over lines of width, the last of maxLines (0: no limit)
// without a width of its own; returns the height.
qreal layOutLines(QTextLayout &layout, qreal width, int maxLines = 0);

} // namespace wenu
