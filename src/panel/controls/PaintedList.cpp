/*
 * Turns flat string keys into rows and parts, and back. Listing walks the offered rows and builds
 * a key per part; describing and pressing split the key, search for its row and hand row and part
 * to the subclass. No row number is kept between calls, so a key still finds its item after rows
 * have moved.
 */
#include "panel/controls/PaintedList.h"

#include <algorithm>

namespace wenu {

namespace {

// The part's name ends at the first colon; a row's key may hold colons of its own.
std::pair<QString, QString> splitKey(const QString &key)
{
    const qsizetype colon = key.indexOf(u':');
    // Rejects a missing colon (-1) and an empty part name (0); callers take the empty part as an
    // unknown key. "check:a:b" splits into "check" and "a:b".
    if (colon <= 0)
        return {};
    return {key.left(colon), key.mid(colon + 1)};
}

} // namespace

QString PaintedList::paintedKey(int row, const QString &part) const
{
    return part + u':' + paintedRowKey(row);
}

QStringList PaintedList::paintedChildren(const QString &parentKey) const
{
    QStringList keys;
    if (parentKey.isEmpty()) {
        const auto [first, last] = offeredRows();
        for (int row = first; row <= last; ++row) {
            for (const QString &part : paintedParts(row))
                keys.append(paintedKey(row, part));
        }
        return keys;
    }
    const auto [part, rowKey] = splitKey(parentKey);
    if (part.isEmpty())
        return keys;
    if (const std::optional<int> row = paintedRowOf(part, rowKey)) {
        for (const QString &inside : paintedPartsInside(*row, part))
            keys.append(paintedKey(*row, inside));
    }
    return keys;
}

std::optional<PaintedControl> PaintedList::paintedControl(const QString &key) const
{
    const auto [part, rowKey] = splitKey(key);
    if (part.isEmpty())
        return std::nullopt;
    const std::optional<int> row = paintedRowOf(part, rowKey);
    return row ? paintedPart(*row, part) : std::nullopt;
}

void PaintedList::pressPaintedControl(const QString &key)
{
    const auto [part, rowKey] = splitKey(key);
    if (part.isEmpty())
        return;
    if (const std::optional<int> row = paintedRowOf(part, rowKey))
        pressPaintedPart(*row, part);
}

QStringList PaintedList::paintedPartsInside(int, const QString &) const
{
    return {};
}

std::pair<int, int> PaintedList::offeredRows() const
{
    // An empty list gives {0, -1}, over which the listing loop never runs.
    return {0, paintedRowCount() - 1};
}

std::optional<int> PaintedList::paintedRowOf(const QString &part, const QString &rowKey) const
{
    for (int row = 0; row < paintedRowCount(); ++row) {
        // The key is compared first, so parts are built only for a row that matches it.
        if (paintedRowKey(row) == rowKey && offersPart(row, part))
            return row;
    }
    return std::nullopt;
}

bool PaintedList::offersPart(int row, const QString &part) const
{
    const QStringList parts = paintedParts(row);
    if (parts.contains(part))
        return true;
    // Looks one level down: a part inside an inner part is not found.
    return std::any_of(parts.cbegin(), parts.cend(),
                       [&](const QString &outer) { return paintedPartsInside(row, outer).contains(part); });
}

} // namespace wenu
