/*
 * Checks how controls that are merely painted, with no widget of their own, are offered to screen
 * readers and pressed through string keys. The first widget answers for its keys directly and is
 * examined through Qt's accessibility interfaces. The second describes rows and parts, and
 * PaintedList turns these into keys and back. Both compute their answers from a public row list at
 * every call, so a test can take a row away and look at what remains of its controls. Presses are
 * logged instead of acted upon.
 */
#include "panel/controls/PaintedControls.h"
#include "panel/controls/PaintedList.h"

#include <QAccessibleActionInterface>
#include <QWidget>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Two painted rows, the second with a checkbox inside; rows can go away.
class TwoRows : public QWidget, public PaintedControls
{
public:
    // Needs no window to be shown: the explicit size of 200 by 60 has room for two rows, each 30
    // high.
    TwoRows()
    {
        installPaintedControlsAccessibility();
        resize(200, 60);
    }

    QStringList rows{"first", "second"};
    QStringList pressed;

    QAccessible::Role containerRole() const override { return QAccessible::List; }
    QStringList paintedChildren(const QString &parent) const override
    {
        if (parent.isEmpty())
            return rows;
        // The checkbox is listed under its row and not at the top level, and only while that row
        // exists.
        return parent == "second" && rows.contains("second") ? QStringList{"second/check"} : QStringList{};
    }
    std::optional<PaintedControl> paintedControl(const QString &key) const override
    {
        const bool check = key == "second/check";
        if (!check && !rows.contains(key))
            return std::nullopt;
        // The checkbox goes with its row. If it were still described, an interface held for it
        // would remain valid after the row had gone.
        if (check && !rows.contains("second"))
            return std::nullopt;
        PaintedControl control;
        control.role = check ? QAccessible::CheckBox : QAccessible::ListItem;
        control.name = key;
        // The checkbox shares the top left corner of the second row, (0, 30), but is only 20 wide.
        control.rect = QRect(0, key == "first" ? 0 : 30, check ? 20 : 200, 30);
        control.checkable = check;
        control.checked = check;
        return control;
    }
    void pressPaintedControl(const QString &key) override { pressed << key; }
};

TEST(PaintedControls, PaintedRowsAreChildrenAScreenReaderCanPress)
{
    TwoRows widget;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    // The pointers to this interface and the checkbox's are kept on purpose: they are asked again
    // further down, once the row is gone.
    QAccessibleInterface *second = list->child(1);
    EXPECT_EQ(second->text(QAccessible::Name), "second");
    EXPECT_EQ(list->indexOfChild(second), 1);
    EXPECT_EQ(list->child(1), second) << "one interface per control";
    ASSERT_EQ(second->childCount(), 1);
    QAccessibleInterface *check = second->child(0);
    EXPECT_EQ(check->role(), QAccessible::CheckBox);
    EXPECT_TRUE(check->state().checked);
    EXPECT_EQ(check->parent(), second);
    // Accessibility rectangles are in screen coordinates, so the painted position has to be mapped
    // before comparing.
    EXPECT_EQ(check->rect().topLeft(), widget.mapToGlobal(QPoint(0, 30)));
    EXPECT_EQ(check->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}));
    // Toggling the checkbox and pressing the row both end in pressPaintedControl(), and the log
    // tells them apart by key.
    check->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(widget.pressed, (QStringList{"second/check", "first"}));

    // A control that went is invalid, and pressing it does nothing.
    widget.rows = {"first"};
    // The interfaces obtained earlier can still be called after their row went, but now say that
    // they are invalid, as the widget no longer describes their keys.
    EXPECT_FALSE(second->isValid());
    EXPECT_FALSE(check->isValid());
    check->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Still the two presses from before, so the action on the vanished checkbox was not passed on.
    EXPECT_EQ(widget.pressed.size(), 2);
    EXPECT_EQ(list->childCount(), 1);
}

// A painted list of headers and items: a header offers itself and its
// block-all mark, an item its row with a checkbox inside. A header and an item
// may share a key; the part tells them apart.
class GroupedRows : public QWidget, public PaintedList
{
public:
    struct Row
    {
        QString key;
        bool header;
    };
    // "Work" stands for a header and for an item at once, and the third key has a colon of its
    // own; both make turning a key back into a row harder.
    QList<Row> rows{{"Work", true}, {"Work", false}, {"notes:2024", false}};
    QStringList pressed;

protected:
    int paintedRowCount() const override { return int(rows.size()); }
    QString paintedRowKey(int row) const override { return rows[row].key; }
    QStringList paintedParts(int row) const override
    {
        return rows[row].header ? QStringList{"group", "block"} : QStringList{"item"};
    }
    QStringList paintedPartsInside(int row, const QString &part) const override
    {
        // Only an item's "item" part has something inside. A header's parts, and the checkbox
        // itself, have none.
        return !rows[row].header && part == "item" ? QStringList{"check"} : QStringList{};
    }
    // Describes whatever part it is asked for, without checking that the row has it. That check
    // has to come before this call, as the "block:notes:2024" case shows. The name, such as "check
    // 1", records which part and row were reached.
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override
    {
        PaintedControl control;
        control.role = part == "check" ? QAccessible::CheckBox : QAccessible::ListItem;
        control.name = part + " " + QString::number(row);
        return control;
    }
    void pressPaintedPart(int row, const QString &part) override { pressed << part + " " + QString::number(row); }
};

TEST(PaintedList, RowsOfferTheirPartsKeyedByPartAndRow)
{
    GroupedRows list;
    EXPECT_EQ(list.containerRole(), QAccessible::List);
    // Keys have the form part, colon, row key, and follow the order of the rows and of their
    // parts.
    EXPECT_EQ(list.paintedChildren(QString()),
              (QStringList{"group:Work", "block:Work", "item:Work", "item:notes:2024"}));
    EXPECT_EQ(list.paintedChildren("item:Work"), QStringList{"check:Work"});
    EXPECT_EQ(list.paintedChildren("group:Work"), QStringList{});

    // The same lookup must serve for describing and for pressing, so each key is tried both ways.
    // "item:notes:2024" has to be split at its first colon, giving "item" and "notes:2024"; a
    // split at the last would look for a row "2024". Keys with no part, no row or no such pair
    // reach nothing.
    const struct
    {
        const char *key;
        const char *found; // the part and row the key reaches, or none
    } cases[] = {
        {"group:Work", "group 0"},
        {"item:Work", "item 1"},
        {"check:Work", "check 1"},
        {"item:notes:2024", "item 2"}, // a colon inside a row's key
        {"check:notes:2024", "check 2"},
        {"block:notes:2024", nullptr}, // an item has no block-all mark
        {"item:Home", nullptr},
        {"Work", nullptr},
        {":Work", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<PaintedControl> control = list.paintedControl(c.key);
        // One list serves all the cases, so the log is emptied to leave just this key's press.
        list.pressed.clear();
        list.pressPaintedControl(c.key);
        if (c.found) {
            ASSERT_TRUE(control) << c.key;
            EXPECT_EQ(control->name, c.found) << c.key;
            EXPECT_EQ(list.pressed, QStringList{c.found}) << c.key;
        } else {
            EXPECT_FALSE(control) << c.key;
            EXPECT_TRUE(list.pressed.isEmpty()) << c.key;
        }
    }

    // A row that went takes its parts with it.
    list.rows.removeAt(1);
    // The header with the key "Work" is still there, but offers no checkbox, so the old key must
    // not settle on it.
    EXPECT_FALSE(list.paintedControl("check:Work"));
    EXPECT_TRUE(list.paintedControl("group:Work"));
}

} // namespace
