/*
 * Turns typed text into values for the editors: trimmed names, visible lengths and whole numbers.
 * The functions share no state, and number parsing does no trimming, so a blank anywhere in the
 * text makes it fail.
 */
#include "model/InputText.h"

#include <QTextBoundaryFinder>

#include <limits>

namespace wenu {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString trimmedOfBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

qsizetype perceivedLength(const QString &text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder returns -1 once it is past the end, which stops the loop; empty text therefore
    // counts 0.
    while (boundaries.toNextBoundary() > 0)
        ++count;
    return count;
}

std::optional<qint64> parseWholeNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = (negative || text.startsWith(u'+')) ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Accumulating towards the negative side reaches the most negative value without overflow.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (QChar c : digits) {
        const int digit = c.unicode() - u'0';
        // Tests the next step before taking it. From -922337203685477580, digit 8 lands exactly on
        // the minimum, while digit 9 is refused.
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so it is accepted only with a minus
        // sign.
        if (value == kMin)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace wenu
