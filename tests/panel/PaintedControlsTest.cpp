#include "panel/controls/PaintedControls.h"

#include <QAccessibleActionInterface>
#include <QWidget>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Two painted rows, the second with a checkbox inside; rows can go away.
class TwoRows : public QWidget, public PaintedControls
{
public:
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
        return parent == "second" && rows.contains("second") ? QStringList{"second/check"} : QStringList{};
    }
    std::optional<PaintedControl> paintedControl(const QString &key) const override
    {
        const bool check = key == "second/check";
        if (!check && !rows.contains(key))
            return std::nullopt;
        if (check && !rows.contains("second"))
            return std::nullopt;
        PaintedControl control;
        control.role = check ? QAccessible::CheckBox : QAccessible::ListItem;
        control.name = key;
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
    QAccessibleInterface *second = list->child(1);
    EXPECT_EQ(second->text(QAccessible::Name), "second");
    EXPECT_EQ(list->indexOfChild(second), 1);
    EXPECT_EQ(list->child(1), second) << "one interface per control";
    ASSERT_EQ(second->childCount(), 1);
    QAccessibleInterface *check = second->child(0);
    EXPECT_EQ(check->role(), QAccessible::CheckBox);
    EXPECT_TRUE(check->state().checked);
    EXPECT_EQ(check->parent(), second);
    EXPECT_EQ(check->rect().topLeft(), widget.mapToGlobal(QPoint(0, 30)));
    EXPECT_EQ(check->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}));
    check->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(widget.pressed, (QStringList{"second/check", "first"}));

    // A control that went is invalid, and pressing it does nothing.
    widget.rows = {"first"};
    EXPECT_FALSE(second->isValid());
    EXPECT_FALSE(check->isValid());
    check->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(widget.pressed.size(), 2);
    EXPECT_EQ(list->childCount(), 1);
}

} // namespace
