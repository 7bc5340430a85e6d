#include "panel/controls/PasswordGuard.h"

#include <QAccessible>
#include <QLineEdit>

namespace wenu {

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

void passPasswordlessEvents(QAccessibleEvent *event)
{
    if (carriesConcealedText(*event))
        return;
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Without a handler of their own, events go to the platform's bridge; Qt
    // offers no other way there than stepping aside for this one event.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passPasswordlessEvents);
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

void guardPasswordsOnAccessibilityBus()
{
    static const bool installed = [] {
        previousHandler = QAccessible::installUpdateHandler(passPasswordlessEvents);
        return true;
    }();
    (void)installed;
}

} // namespace wenu
