#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace wenu {

// One control a widget paints itself (a row, its checkbox, a day of a
// calendar), as a screen reader and the journeys reach it.
struct PaintedControl
{
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QString description;
    QRect rect; // in the widget's coordinates
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    bool focused = false;
};

// A widget that paints controls of its own offers them to the accessibility
// tree through this; each control has a key that stays the same while the
// control is shown. Only the controls now on screen need be listed.
class PaintedControls
{
public:
    virtual ~PaintedControls() = default;

    // What the widget itself is to a screen reader (a list, a calendar).
    virtual QAccessible::Role containerRole() const { return QAccessible::Grouping; }

    // The keys of the controls inside parentKey; the empty key is the widget itself.
    virtual QStringList paintedChildren(const QString &parentKey) const = 0;
    // None once the control is gone.
    virtual std::optional<PaintedControl> paintedControl(const QString &key) const = 0;
    virtual void pressPaintedControl(const QString &key) = 0;
};

// Makes the accessibility tree ask PaintedControls widgets for their painted
// controls. Call once the application object exists; later calls do nothing.
void installPaintedControlsAccessibility();

// Gives a PaintedControls widget without keyboard handling of its own the
// keyboard: the widget is one Tab stop, the arrows move between the controls
// it paints (Home and End to the first and last), Space or Return press the
// one they are on, which the theme's focus ring marks and screen readers hear
// as focused.
void addPaintedControlsKeyboard(QWidget *widget);
// The key of the control the keyboard is on in such a widget; empty when none.
QString keyboardPaintedKey(const QWidget *widget);

} // namespace wenu
