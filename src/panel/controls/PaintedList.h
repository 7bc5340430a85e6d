#pragma once

#include "panel/controls/PaintedControls.h"

#include <optional>
#include <utility>

namespace wenu {

// The painted controls of a list that paints its own rows. Each row offers
// one or more parts (the row itself, its checkbox, a switch, a delete button),
// each a painted control keyed "<part>:<row key>"; a part may hold parts of
// its own (a task row's checkbox). A list says what its rows and parts are; the
// keys, their lookup and the screen reader's list come from here.
class PaintedList : public PaintedControls
{
public:
    QAccessible::Role containerRole() const final { return QAccessible::List; }
    QStringList paintedChildren(const QString &parentKey) const final;
    std::optional<PaintedControl> paintedControl(const QString &key) const final;
    void pressPaintedControl(const QString &key) final;

    // The key of a row's part, as a screen reader's control has it.
    QString paintedKey(int row, const QString &part) const;

protected:
    virtual int paintedRowCount() const = 0;
    // What names a row while it is shown (its item's id), unique among the rows.
    virtual QString paintedRowKey(int row) const = 0;
    // The parts a row offers, and those inside one of them.
    virtual QStringList paintedParts(int row) const = 0;
    virtual QStringList paintedPartsInside(int row, const QString &part) const;
    // None once the part has gone.
    virtual std::optional<PaintedControl> paintedPart(int row, const QString &part) const = 0;
    virtual void pressPaintedPart(int row, const QString &part) = 0;

    // The rows offered now, first to last (a long list offers those in view);
    // by default every row.
    virtual std::pair<int, int> offeredRows() const;
    // The row that offers part under rowKey; by default found by looking
    // through every row, which a list with an index of its own replaces.
    virtual std::optional<int> paintedRowOf(const QString &part, const QString &rowKey) const;
    bool offersPart(int row, const QString &part) const;
};

} // namespace wenu
