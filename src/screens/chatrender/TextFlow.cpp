#include "screens/chatrender/TextFlow.h"

#include "screens/chatrender/TextBox.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace wenu {

struct TextFlow::Chunk
{
    qsizetype start = 0; // in the flow's text
    qreal y = 0;
    qreal height = 0; // of the lines shown; a chunk may hide its last line
    bool hidesLastLine = false;
    std::unique_ptr<QTextLayout> layout;
};

TextFlow::TextFlow(const QFont &font)
    : m_font(font)
{ }

TextFlow::~TextFlow() = default;
TextFlow::TextFlow(TextFlow &&) noexcept = default;
TextFlow &TextFlow::operator=(TextFlow &&) noexcept = default;

namespace {

// A paragraph's text as a layout takes it: a CR before the line feed goes,
// and a lone CR breaks the line like the line feed would.
QString layoutText(QStringView paragraph)
{
    if (paragraph.endsWith(u'\r'))
        paragraph.chop(1);
    QString text = paragraph.toString();
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

std::unique_ptr<QTextLayout> makeLayout(const QString &text, const QFont &font, qreal width, qreal *height)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    *height = layOutLines(*layout, width);
    return layout;
}

} // namespace

qreal TextFlow::addChunk(QStringView text, qsizetype start, qreal y)
{
    Chunk chunk;
    chunk.start = start;
    chunk.y = y;
    chunk.layout = makeLayout(layoutText(text), m_font, m_width, &chunk.height);
    m_chunks.push_back(std::move(chunk));
    return y + m_chunks.back().height;
}

void TextFlow::update(const QString &text, qreal width, quint64 run)
{
    const bool continued =
        width == m_width && run == m_run && !m_chunks.empty() && text.size() >= m_chunks.back().start;
    m_width = width;
    m_run = run;
    if (!continued) {
        m_chunks.clear();
        layOutFrom(text, 0, 0);
        return;
    }
    // Only the last chunk may change: lay it out again from where it began.
    const qsizetype from = m_chunks.back().start;
    const qreal y = m_chunks.back().y;
    m_chunks.pop_back();
    layOutFrom(text, from, y);
}

void TextFlow::layOutFrom(const QString &text, qsizetype from, qreal y)
{
    const QStringView all(text);
    for (;;) {
        const qsizetype lineFeed = text.indexOf(u'\n', from);
        if (lineFeed < 0)
            break;
        y = addChunk(all.sliced(from, lineFeed - from), from, y);
        from = lineFeed + 1;
    }
    // The last paragraph: every line but its last is final. Its chunk keeps
    // them and hides the last line, which becomes a chunk of its own that the
    // next growth lays out again.
    const QStringView last = all.sliced(from);
    y = addChunk(last, from, y);
    Chunk &chunk = m_chunks.back();
    if (chunk.layout->lineCount() > 1) {
        const QTextLine lastLine = chunk.layout->lineAt(chunk.layout->lineCount() - 1);
        chunk.hidesLastLine = true;
        chunk.height = lastLine.y();
        y = addChunk(last.sliced(lastLine.textStart()), from + lastLine.textStart(), chunk.y + chunk.height);
    }
    m_height = y;
}

void TextFlow::paint(QPainter &painter, const QPointF &origin, const QColor &ink, const QColor &emphasisColor,
                     const QList<EmphasisText::Range> &emphasis, const QRectF &clip) const
{
    const qreal top = clip.top() - origin.y();
    const qreal bottom = clip.bottom() - origin.y();
    auto first = std::lower_bound(m_chunks.begin(), m_chunks.end(), top,
                                  [](const Chunk &chunk, qreal y) { return chunk.y + chunk.height < y; });
    painter.setPen(ink);
    QTextCharFormat accent;
    accent.setForeground(emphasisColor);
    for (auto chunk = first; chunk != m_chunks.end() && chunk->y <= bottom; ++chunk) {
        const qsizetype start = chunk->start;
        const qsizetype end = start + chunk->layout->text().size();
        QList<QTextLayout::FormatRange> selections;
        auto range = std::lower_bound(
            emphasis.begin(), emphasis.end(), start,
            [](const EmphasisText::Range &r, qsizetype position) { return r.start + r.length <= position; });
        for (; range != emphasis.end() && range->start < end; ++range) {
            const qsizetype from = qMax(range->start, start);
            const qsizetype to = qMin(range->start + range->length, end);
            selections.append({int(from - start), int(to - from), accent});
        }
        const QPointF position = origin + QPointF(0, chunk->y);
        if (chunk->hidesLastLine) {
            painter.save();
            // Only the height is cut: glyphs that overhang the width still show.
            painter.setClipRect(QRectF(position.x() - m_width, position.y(), 3 * m_width, chunk->height),
                                Qt::IntersectClip);
        }
        chunk->layout->draw(&painter, position, selections);
        if (chunk->hidesLastLine)
            painter.restore();
    }
}

} // namespace wenu
