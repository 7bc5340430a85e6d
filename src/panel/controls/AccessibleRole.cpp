/*
 * Stores the role as a dynamic property on the widget and installs one factory, on first use, that
 * reads it back when Qt asks for the widget's accessible interface.
 */
#include "panel/controls/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace wenu {

namespace {

const char *const roleProperty = "wenuAccessibleRole";

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    // A null result passes the request on, so widgets without the property keep their usual
    // interface.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, int(role));
}

} // namespace wenu
