/*
 * Filters accessibility events in one process-wide handler: three predicates decide what is
 * dropped, and the rest go to the handler installed earlier or, without one, to the platform's
 * bridge. The last focus event let through is remembered, and the caret check compares against it.
 */
#include "panel/controls/AccessibilityEventGuard.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace wenu {

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;
// What the bus last heard take the focus.
QPointer<QObject> announcedFocus;

// True only while the source already has the application's focus but its Focus event has not yet
// passed through guardEvent(). Once that event is recorded, caret events from the same widget go
// through.
bool reportsCaretBeforeFocus(const QAccessibleEvent &event)
{
    const QAccessible::Event type = event.type();
    if (type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged)
        return false;
    QObject *source = event.object();
    return source && source == QApplication::focusWidget() && source != announcedFocus;
}

void guardEvent(QAccessibleEvent *event)
{
    if (carriesConcealedText(*event) || reportsCaretBeforeFocus(*event) || renamesAHiddenWidget(*event))
        return;
    if (event->type() == QAccessible::Focus)
        announcedFocus = event->object();
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Without a handler of their own, events go to the platform's bridge; Qt
    // offers no other way there than stepping aside for this one event.
    QAccessible::installUpdateHandler(nullptr);
    // With guardEvent still installed this call would come straight back here and recurse;
    // reinstalling it afterwards keeps later events filtered.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(guardEvent);
}

} // namespace

bool carriesConcealedText(const QAccessibleEvent &event)
{
    const QAccessible::Event type = event.type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved && type != QAccessible::TextUpdated
        && type != QAccessible::ValueChanged)
        return false;
    const auto *edit = qobject_cast<const QLineEdit *>(event.object());
    return edit && edit->echoMode() != QLineEdit::Normal;
}

bool renamesAHiddenWidget(const QAccessibleEvent &event)
{
    const QAccessible::Event type = event.type();
    if (type != QAccessible::NameChanged && type != QAccessible::DescriptionChanged)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(event.object());
    // isVisible() is also false when only an ancestor is hidden, so the controls inside a closed
    // drawer count.
    return widget && !widget->isVisible();
}

void installAccessibilityEventGuard()
{
    static const bool installed = [] {
        previousHandler = QAccessible::installUpdateHandler(guardEvent);
        return true;
    }();
    (void)installed;
}

} // namespace wenu
