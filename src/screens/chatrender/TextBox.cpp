/*
 * Lays text out once and keeps the result for painting. The constructor normalises line breaks,
 * wraps the text at the width and, if that takes too many lines, builds a second layout whose last
 * line is elided. Size, line count and text all describe the final layout, so text() returns the
 * shortened form with its separators. A default-constructed box has no layout and paints nothing.
 */
#include "screens/chatrender/TextBox.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace wenu {

namespace {

// Wide enough for any line, small enough for the layout's fixed-point lengths.
constexpr qreal unlimitedWidth = 100000;

// AlignAbsolute keeps right-to-left text at the left edge, where AlignLeft alone would be
// mirrored. The wrap mode breaks inside a word only when the word doesn't fit on a line.
QTextOption wrappingOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    return option;
}

std::shared_ptr<QTextLayout> makeLayout(const QString &text, const QFont &font)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setTextOption(wrappingOption());
    layout->setCacheEnabled(true);
    return layout;
}

// Measures the text itself, not the width given to a line, which for a cut last line is
// unlimitedWidth.
qreal widestLine(const QTextLayout &layout)
{
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    return widest;
}

} // namespace

QString withLineSeparators(QString text)
{
    // The pair must go first; otherwise each "\r\n" would become two separators and add an empty
    // line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

qreal layOutLines(QTextLayout &layout, qreal width, int maxLines)
{
    qreal y = 0;
    int count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The last allowed line takes the rest of the text, which was cut to fit.
        const bool last = maxLines > 0 && ++count == maxLines;
        // The floor of 1 keeps a zero or negative width usable. The unlimited last line can't wrap
        // again if the elided text measures slightly wider than expected.
        line.setLineWidth(last ? unlimitedWidth : qMax(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

TextBox::TextBox(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QString shown = withLineSeparators(text);
    auto layout = makeLayout(shown, font);
    qreal height = layOutLines(*layout, width);
    // With maxLines 2 and text that wraps to five lines, line one is kept and everything from the
    // start of line two is joined and elided.
    if (maxLines > 0 && layout->lineCount() > maxLines) {
        // The lines before the last kept one stay as they broke; the rest is
        // cut to fit one line, which then never breaks.
        const qsizetype lastStart = layout->lineAt(maxLines - 1).textStart();
        QString rest = shown.mid(lastStart);
        // A separator left in the rest would force a break even in a line of unlimited width.
        rest.replace(QChar::LineSeparator, u' ');
        const QString cut = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, qMax(1.0, width));
        layout = makeLayout(shown.left(lastStart) + cut, font);
        height = layOutLines(*layout, width, maxLines);
    }
    m_size = QSizeF(widestLine(*layout), height);
    m_layout = std::move(layout);
}

TextBox TextBox::singleLine(const QString &text, const QFont &font, qreal width)
{
    return TextBox(text, font, width, 1);
}

int TextBox::lineCount() const
{
    return m_layout ? m_layout->lineCount() : 0;
}

QString TextBox::text() const
{
    return m_layout ? m_layout->text() : QString();
}

void TextBox::paint(QPainter &painter, const QPointF &topLeft, const QColor &color) const
{
    if (!m_layout)
        return;
    painter.setPen(color);
    m_layout->draw(&painter, topLeft);
}

} // namespace wenu
