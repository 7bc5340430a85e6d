/*
 * Checks how text is fitted to a width, both when one line is cut with an ellipsis and when text
 * is wrapped over several lines. The cutting test lays the shortened line out again with Qt and
 * compares where the characters stand on screen, since in mixed left-to-right and right-to-left
 * text the order in the string is not the order seen. The wrapping test measures each line and
 * puts the words together again.
 */
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Where each character of a line stands when drawn as the painter draws it:
// in a left-to-right paragraph, the panel's direction.
QList<double> centresOf(const QString &line, const QFont &font)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    // Far wider than a line cut to 120, so that the text stays in this one row and each index has
    // a position in it.
    row.setLineWidth(10000);
    layout.endLayout();
    QList<double> centres;
    // A character's centre is the mean of the cursor positions before and after it: edges at 10
    // and 18 give 14. In a right-to-left run the second edge is the smaller one, and the mean is
    // the same.
    for (int i = 0; i < line.size(); ++i)
        centres.append((row.cursorToX(i) + row.cursorToX(i + 1)) / 2);
    return centres;
}

TEST(TextLines, TheEllipsisStandsWhereTheTextIsCut)
{
    const QFont font = theme::font(14, QFont::Medium);
    struct Case
    {
        QString text;
        bool cutRightToLeft;
    };
    const QList<Case> cases = {
        {QStringLiteral("Write the quarterly report for the board"), false},
        {QStringLiteral("مراجعة التقرير الفصلي لمجلس الإدارة قبل الاجتماع"), true},
        {QStringLiteral("דוח רבעוני for the board meeting"), false},
        {QStringLiteral("Good morning, דנה כהן-לוי מהמשרד הראשי בתל אביב"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString line = elidedLine(font, c.text, 120);
        // A text that fitted in 120 would come back unchanged and have no ellipsis to look for.
        ASSERT_NE(line, c.text);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 120.5);
        const qsizetype at = line.indexOf(QChar(0x2026));
        ASSERT_GE(at, 0);
        const QList<double> centres = centresOf(line, font);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar::Direction direction = line.at(i).direction();
            const bool rightToLeft = direction == QChar::DirR || direction == QChar::DirAL;
            // Spaces, digits and punctuation have no strong direction and take their place from
            // their neighbours, and format characters are invisible, so only strongly directed
            // letters are compared.
            if (i == at || line.at(i).category() == QChar::Other_Format || (!rightToLeft && direction != QChar::DirL))
                continue;
            // A right-to-left cut ends at its run's left; what runs left to right stays before it.
            if (c.cutRightToLeft && rightToLeft)
                EXPECT_LT(centres[at], centres[i]) << "character " << i;
            else
                EXPECT_GT(centres[at], centres[i]) << "character " << i;
        }
    }
    EXPECT_EQ(elidedLine(font, QStringLiteral("שלום"), 500), QStringLiteral("שלום")) << "a line that fits is kept";
}

TEST(TextLines, LinesBreakBetweenWordsAndOnlyALongerWordInside)
{
    const QFont font = theme::font(14, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Launch the project website בעברית 🌱 planning");
    // The width ends inside "project", so the first line has to go back to the space after "the"
    // instead of filling up with "proj".
    const double width = metrics.horizontalAdvance(QStringLiteral("Launch the proj"));
    const QStringList lines = wrappedLines(font, text, width, 0);
    QStringList words;
    for (const QString &line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << line.toStdString();
        words += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // A split word would come back as two entries and a lost one would be absent, so equal lists
    // show that neither happened.
    EXPECT_EQ(words, text.split(QLatin1Char(' '))) << "no word is split";

    const QString longWord(40, QLatin1Char('W'));
    for (const QString &line : wrappedLines(font, longWord, width, 0))
        EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5);
    // With no space to break at, the 40 letters have to be cut inside the word. Joining the pieces
    // with nothing between them shows that no hyphen was added and no letter lost.
    EXPECT_EQ(wrappedLines(font, longWord, width, 0).join(QString()), longWord);
}

} // namespace
