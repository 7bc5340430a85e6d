#pragma once

#include <QList>

#include <optional>

namespace wenu {

// How a published list differs from the one it replaced. When the records kept
// their ids and their order, the positions whose record changed (ascending);
// otherwise nothing is known, and a reader takes the list afresh.
struct ListDelta
{
    std::optional<QList<qsizetype>> changedInPlace;

    static ListDelta unknown() { return {}; }
    static ListDelta inPlace(QList<qsizetype> positions) { return {std::move(positions)}; }
    bool changesNothing() const { return changedInPlace && changedInPlace->isEmpty(); }
};

// One pass over both lists: a record moved, added or removed anywhere makes the
// delta unknown.
template <typename Record>
ListDelta compareLists(const QList<Record> &before, const QList<Record> &after)
{
    if (before.size() != after.size())
        return ListDelta::unknown();
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const Record &old = before.at(i);
        const Record &now = after.at(i);
        if (old.id != now.id)
            return ListDelta::unknown();
        if (!(old == now))
            changed.append(i);
    }
    return ListDelta::inPlace(std::move(changed));
}

} // namespace wenu
