/*
 * Orders dotted version texts by number and, separately, vets text that should read as a version.
 * The ordering takes any text and skips pieces it cannot read, while the vetting accepts or
 * refuses the whole text.
 */
#include "shell/update/VersionOrder.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace wenu {

namespace {

std::vector<qint64> versionNumbers(const QString &version)
{
    std::vector<qint64> numbers;
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // Only an optional sign and decimal digits: "3-beta" or "v2" are dropped, not read as 0.
        const qsizetype digitsFrom = (piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-'))) ? 1 : 0;
        const QStringView digits = QStringView(piece).mid(digitsFrom);
        if (digits.isEmpty()
            || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        // A number too large for qint64 clears ok and is dropped as well. Dropped pieces leave no
        // gap: "1.x.4" gives 1 and 4, the same as "1.4".
        const qint64 number = piece.toLongLong(&ok, 10);
        if (ok)
            numbers.push_back(number);
    }
    return numbers;
}

} // namespace

bool isVersionLower(const QString &first, const QString &second)
{
    const std::vector<qint64> a = versionNumbers(first);
    const std::vector<qint64> b = versionNumbers(second);
    // Padding to the longer list makes "2.1" and "2.1.0" equal, so neither is lower; "1.9" is
    // lower than "1.10" because 9 < 10.
    const size_t length = std::max(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const qint64 left = i < a.size() ? a[i] : 0;
        const qint64 right = i < b.size() ? b[i] : 0;
        if (left != right)
            return left < right;
    }
    return false;
}

bool isVersionText(const QString &text)
{
    static const QRegularExpression version(
        QStringLiteral(R"(\A[vV]?[0-9]{1,9}(\.[0-9]{1,9})*([-+][0-9A-Za-z][0-9A-Za-z.+-]*)?\z)"));
    // The length test comes first, so the pattern never runs on long text.
    return text.size() <= 64 && version.match(text).hasMatch();
}

} // namespace wenu
