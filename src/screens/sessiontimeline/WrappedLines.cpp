/*
 * Breaks a text into lines with QTextLayout and shortens the last one when the limit cuts the text
 * off.
 */
#include "screens/sessiontimeline/WrappedLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace wenu {

QStringList wrappedLines(const QFont &font, const QString &text, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside rather than running over.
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
        // Checked only once a further line exists, so a text that exactly fills maxLines gets no
        // ellipsis.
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
        lines.last() = QFontMetricsF(font).elidedText(text.mid(lastStart, 4096).simplified(), Qt::ElideRight, width);
    return lines;
}

} // namespace wenu
