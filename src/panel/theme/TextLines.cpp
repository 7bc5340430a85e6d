#include "panel/theme/TextLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace wenu {

namespace {

const QChar ellipsis(0x2026);
// The right-to-left mark: a strong right-to-left character that shows nothing.
const QChar rightToLeftMark(0x200F);

// Whether the last strongly directed character of text runs right to left.
bool endsRightToLeft(const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        switch (text.at(i).direction()) {
        case QChar::DirR:
        case QChar::DirAL: return true;
        case QChar::DirL: return false;
        default: break;
        }
    }
    return false;
}

} // namespace

QString elidedLine(const QFont &font, const QString &text, double width)
{
    return elidedLine(QFontMetricsF(font), text, width);
}

QString elidedLine(const QFontMetricsF &metrics, const QString &text, double width)
{
    QString line = metrics.elidedText(text, Qt::ElideRight, width);
    // The ellipsis is neutral and takes the line's direction; between a
    // right-to-left cut and the mark it joins the cut's run and stands at its end.
    if (line != text && line.endsWith(ellipsis) && endsRightToLeft(line.chopped(1)))
        line.append(rightToLeftMark);
    return line;
}

QStringList wrappedLines(const QFont &font, const QString &text, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (maxLines > 0 && lines.size() == maxLines) {
            more = true;
            break;
        }
        line.setLineWidth(width);
        lastStart = line.textStart();
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // The last line shown takes what follows it, cut where the width ends.
    if (more && !lines.isEmpty())
        lines.last() = elidedLine(font, text.mid(lastStart, 4096).simplified(), width);
    return lines;
}

} // namespace wenu
