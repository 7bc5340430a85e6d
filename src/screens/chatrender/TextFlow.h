#pragma once

#include "screens/chatrender/EmphasisText.h"

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class QColor;
class QPainter;
class QPointF;
class QRectF;
class QTextLayout;

namespace wenu {

// A reply's text wrapped at a width, its emphasis in the accent colour. Lines
// above the last are final once a later line has begun, so text that grows at
// its end (the typewriter) re-lays only its last line, however long it is.
class TextFlow
{
public:
    explicit TextFlow(const QFont &font);
    ~TextFlow();
    TextFlow(TextFlow &&) noexcept;
    TextFlow &operator=(TextFlow &&) noexcept;

    // Brings the layout up to text. With the same width and run as the last
    // call, text must be that text grown at its end (a trailing "*" may have
    // been taken back); another width or run lays it all out again.
    void update(const QString &text, qreal width, quint64 run);
    qreal height() const { return m_height; }
    // Paints the lines that meet clip (in the painter's coordinates).
    void paint(QPainter &painter, const QPointF &origin, const QColor &ink, const QColor &emphasisColor,
               const QList<EmphasisText::Range> &emphasis, const QRectF &clip) const;

private:
    struct Chunk;
    void layOutFrom(const QString &text, qsizetype from, qreal y);
    qreal addChunk(QStringView text, qsizetype start, qreal y);

    QFont m_font;
    qreal m_width = -1;
    quint64 m_run = 0;
    qreal m_height = 0;
    std::vector<Chunk> m_chunks; // in order; all final but the last
};

} // namespace wenu
