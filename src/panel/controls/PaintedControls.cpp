/*
 * Gives controls that a widget paints itself, with no child widgets behind them, a presence for
 * screen readers and the keyboard. The installed factory answers for such a widget with a
 * container interface, which makes a child interface for a control key when asked and keeps it for
 * later calls. A separate event filter moves a current key through the controls, draws the focus
 * ring and stores that key in a property of the widget. The accessible state reads the property,
 * so both sides agree on the focus, and both press through pressPaintedControl.
 */
#include "panel/controls/PaintedControls.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Theme.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <functional>

namespace wenu {

namespace {

class PaintedControlsWidget;

// One painted control; it reads its widget live, so it is never stale, only
// invalid once its control has gone.
class PaintedControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The key finds the control again at each call, and an empty parentKey means that the control
    // sits directly under the widget.
    PaintedControlAccessible(PaintedControlsWidget *owner, QString key, QString parentKey)
        : m_owner(owner)
        , m_key(std::move(key))
        , m_parentKey(std::move(parentKey))
    { }

    bool isValid() const override;
    // There is no QObject behind a painted control, so it is known by its key here and by its
    // registered id in QAccessible.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    // Qt reaches actionNames and doAction through this cast; without it assistive tools would see
    // a control that offers no action.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    const QString &key() const { return m_key; }

private:
    std::optional<PaintedControl> control() const;

    // Not owned. The owner deletes the interfaces it registered in its own destructor, so this
    // pointer holds for as long as they live.
    PaintedControlsWidget *m_owner;
    QString m_key;
    QString m_parentKey;
};

// The widget itself: its children are its top-level painted controls.
class PaintedControlsWidget : public QAccessibleWidget
{
public:
    PaintedControlsWidget(QWidget *widget, PaintedControls *controls)
        : QAccessibleWidget(widget, controls->containerRole())
        , m_controls(controls)
    { }
    ~PaintedControlsWidget() override
    {
        // The child interfaces point back at this object, so they have to leave Qt's registry
        // before it goes.
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // m_controls is another base of the widget itself and dies with it. Go through this method
    // rather than the field: it gives null once the widget has gone.
    PaintedControls *controls() const { return widget() ? m_controls : nullptr; }
    QWidget *owningWidget() const { return widget(); }

    // The interface of a control, made once per key.
    QAccessibleInterface *controlInterface(const QString &key, const QString &parentKey)
    {
        // An id whose interface Qt no longer knows falls through, and the new interface replaces
        // it under the same key.
        if (const auto found = m_ids.constFind(key); found != m_ids.cend()) {
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*found))
                return known;
        }
        auto *made = new PaintedControlAccessible(this, key, parentKey);
        m_ids.insert(key, QAccessible::registerAccessibleInterface(made));
        forgetGone();
        return made;
    }

    QAccessibleInterface *childOf(const QString &parentKey, int index)
    {
        PaintedControls *shown = controls();
        if (!shown)
            return nullptr;
        // The keys are read anew at each call, so an index means a place in what is painted now,
        // while the interface behind it stays tied to its key.
        const QStringList keys = shown->paintedChildren(parentKey);
        return index >= 0 && index < keys.size() ? controlInterface(keys.at(index), parentKey) : nullptr;
    }

    int childCount() const override { return paintedCount() + (scrollBarHolder() ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        // The bar's holder takes the index right after the controls: with five of them it is child
        // 5 of 6. Without a bar that index goes on to childOf, which finds it out of range and
        // gives null.
        if (index == paintedCount() && scrollBarHolder())
            return QAccessible::queryAccessibleInterface(scrollBarHolder());
        // Qt asks through a const method, but the answer may have to be made and registered first,
        // which changes m_ids.
        return const_cast<PaintedControlsWidget *>(this)->childOf(QString(), index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The object is checked for null first: a painted control has none and the holder may be
        // null too, and the two would otherwise count as equal.
        if (child && child->object() && child->object() == scrollBarHolder())
            return paintedCount();
        const auto *painted = dynamic_cast<const PaintedControlAccessible *>(child);
        if (!painted || !controls())
            return -1;
        return int(controls()->paintedChildren(QString()).indexOf(painted->key()));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *shown = child(i);
            if (shown && shown->rect().contains(x, y))
                return shown;
        }
        return nullptr;
    }

private:
    int paintedCount() const { return controls() ? int(controls()->paintedChildren(QString()).size()) : 0; }

    // A painted list that scrolls (the chat) offers its scroll bar after its
    // controls, as Qt's own scroll areas do: through the bar's holder, while it shows.
    QWidget *scrollBarHolder() const
    {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(widget());
        const QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
        return bar && bar->isVisible() ? bar->parentWidget() : nullptr;
    }

    // Interfaces of controls that went are dropped as new ones are made, so
    // a long-lived list does not collect them.
    void forgetGone()
    {
        // Cleaning waits until the map holds twice what the last round left plus 64: first at 64
        // entries, and at 264 after a round that left 100. So a long list is not walked for each
        // new control.
        if (m_ids.size() < 2 * m_lastCount + 64)
            return;
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (controls() && controls()->paintedControl(it.key())) {
                ++it;
                continue;
            }
            // The interface is deleted by its id before the entry goes, as the id is the one
            // handle on it kept here.
            QAccessible::deleteAccessibleInterface(*it);
            it = m_ids.erase(it);
        }
        m_lastCount = int(m_ids.size());
    }

    PaintedControls *m_controls;
    QHash<QString, QAccessible::Id> m_ids;
    int m_lastCount = 0;
};

std::optional<PaintedControl> PaintedControlAccessible::control() const
{
    PaintedControls *controls = m_owner->controls();
    return controls ? controls->paintedControl(m_key) : std::nullopt;
}

bool PaintedControlAccessible::isValid() const
{
    return control().has_value();
}

QWindow *PaintedControlAccessible::window() const
{
    return m_owner->window();
}

QAccessibleInterface *PaintedControlAccessible::parent() const
{
    // A top-level control answers with the widget's own interface, which closes the tree upwards.
    if (m_parentKey.isEmpty())
        return m_owner;
    return m_owner->controlInterface(m_parentKey, QString());
}

QAccessibleInterface *PaintedControlAccessible::child(int index) const
{
    return m_owner->childOf(m_key, index);
}

int PaintedControlAccessible::childCount() const
{
    PaintedControls *controls = m_owner->controls();
    return controls ? int(controls->paintedChildren(m_key).size()) : 0;
}

int PaintedControlAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *painted = dynamic_cast<const PaintedControlAccessible *>(child);
    PaintedControls *controls = m_owner->controls();
    if (!painted || !controls)
        return -1;
    return int(controls->paintedChildren(m_key).indexOf(painted->key()));
}

QAccessibleInterface *PaintedControlAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface *shown = child(i);
        if (shown && shown->rect().contains(x, y))
            return shown;
    }
    return nullptr;
}

QString PaintedControlAccessible::text(QAccessible::Text t) const
{
    const std::optional<PaintedControl> shown = control();
    if (!shown)
        return {};
    switch (t) {
    case QAccessible::Name: return shown->name;
    case QAccessible::Description: return shown->description;
    default: return {};
    }
}

QRect PaintedControlAccessible::rect() const
{
    const std::optional<PaintedControl> shown = control();
    QWidget *widget = m_owner->owningWidget();
    if (!shown || !widget)
        return {};
    // The control's rect is in the widget's coordinates, while accessibility works in screen
    // coordinates. childAt compares against this rect, so its x and y are screen positions too.
    return QRect(widget->mapToGlobal(shown->rect.topLeft()), shown->rect.size());
}

QAccessible::Role PaintedControlAccessible::role() const
{
    const std::optional<PaintedControl> shown = control();
    return shown ? shown->role : QAccessible::NoRole;
}

QAccessible::State PaintedControlAccessible::state() const
{
    QAccessible::State state;
    const std::optional<PaintedControl> shown = control();
    QWidget *widget = m_owner->owningWidget();
    if (!shown || !widget) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    // Focus comes from either side: the widget may report it for the control, or the keyboard
    // helper's key names it while the widget has the focus.
    state.focused = shown->focused || (widget->hasFocus() && keyboardPaintedKey(widget) == m_key);
    state.checkable = shown->checkable;
    state.checked = shown->checked;
    state.disabled = !shown->enabled;
    state.invisible = !widget->isVisible();
    // visibleRegion is cut by the parents as well, so a control scrolled out of an enclosing area
    // is offscreen without being invisible.
    state.offscreen = !widget->visibleRegion().intersects(shown->rect);
    return state;
}

QStringList PaintedControlAccessible::actionNames() const
{
    const std::optional<PaintedControl> shown = control();
    if (!shown || !shown->enabled)
        return {};
    // Both names lead to the same press in doAction; a checkable control offers toggle for tools
    // that look for that one.
    if (shown->checkable)
        return {pressAction(), toggleAction()};
    return {pressAction()};
}

void PaintedControlAccessible::doAction(const QString &actionName)
{
    PaintedControls *controls = m_owner->controls();
    if (controls && (actionName == pressAction() || actionName == toggleAction()) && isValid())
        controls->pressPaintedControl(m_key);
}

QAccessibleInterface *paintedControlsFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // A cross cast from the QObject to the widget's other base. A null answer for any other object
    // leaves it to Qt's remaining factories.
    auto *controls = dynamic_cast<PaintedControls *>(object);
    return widget && controls ? new PaintedControlsWidget(widget, controls) : nullptr;
}

// Where the keyboard is in a widget's painted controls; a property, so that
// the accessibility layer reads it without knowing the helper.
constexpr char keyboardKeyProperty[] = "wenuKeyboardPaintedKey";

bool takesKeyboard(const PaintedControl &control)
{
    // Roles that only show or group something are no stops, whether enabled or not; a control of
    // another role is one while it is enabled.
    switch (control.role) {
    case QAccessible::StaticText:
    case QAccessible::Grouping:
    case QAccessible::Graphic:
    case QAccessible::Chart:
    case QAccessible::NoRole: return false;
    default: return control.enabled;
    }
}

class PaintedKeyboard : public QObject
{
public:
    PaintedKeyboard(QWidget *widget, PaintedControls *controls)
        : QObject(widget)
        , m_widget(widget)
        , m_controls(controls)
    {
        // Takes the focus by Tab and by click. The helper is the widget's child, so it goes with
        // it.
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // If the remembered key no longer gives a control, the focus starts at the first stop;
            // otherwise that control is announced again, as moveTo would have done.
            if (!m_controls->paintedControl(current()))
                moveTo(0);
            else
                announce();
            m_widget->update();
            return false;
        case QEvent::FocusOut: m_widget->update(); return false;
        case QEvent::KeyPress: return handleKey(*static_cast<QKeyEvent *>(event));
        case QEvent::Paint: return paintOver(event);
        default: return false;
        }
    }

private:
    // The controls the keyboard stops at, with their parents' keys, in reading order.
    QList<std::pair<QString, QString>> stops() const
    {
        QList<std::pair<QString, QString>> found;
        // Depth first, a parent before its children. A group that is no stop itself is still
        // walked, so the buttons inside it are found.
        const std::function<void(const QString &)> walk = [&](const QString &parent) {
            for (const QString &key : m_controls->paintedChildren(parent)) {
                if (const std::optional<PaintedControl> control = m_controls->paintedControl(key);
                    control && takesKeyboard(*control))
                    found.append({key, parent});
                walk(key);
            }
        };
        walk(QString());
        return found;
    }

    QString current() const { return m_widget->property(keyboardKeyProperty).toString(); }

    bool handleKey(const QKeyEvent &event)
    {
        // Keys with Ctrl, Alt, Shift or Meta go on to the widget. The keypad flag is let through,
        // as the keypad's arrows and Enter carry it.
        if (event.modifiers() & ~Qt::KeypadModifier)
            return false;
        const QList<std::pair<QString, QString>> all = stops();
        // Stays -1 when the current control is no longer a stop; then every arrow leads to the
        // first one.
        int at = -1;
        for (int i = 0; i < all.size(); ++i) {
            if (all[i].first == current())
                at = i;
        }
        switch (event.key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: moveTo(qMax(0, at - 1)); return true;
        case Qt::Key_Down:
        // Stops at the end without wrapping: with three stops, 2 stays 2.
        case Qt::Key_Right: moveTo(at < 0 ? 0 : qMin(int(all.size()) - 1, at + 1)); return true;
        case Qt::Key_Home: moveTo(0); return true;
        case Qt::Key_End: moveTo(int(all.size()) - 1); return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key counts as handled even when there is nothing to press, so it does not reach
            // the widget.
            if (at >= 0)
                m_controls->pressPaintedControl(all[at].first);
            return true;
        default: return false;
        }
    }

    void moveTo(int index)
    {
        const QList<std::pair<QString, QString>> all = stops();
        // Also covers a widget without stops, where Home asks for 0 and End for -1.
        if (index < 0 || index >= all.size())
            return;
        // The key is kept rather than the index, so the place holds when controls are added or
        // removed before it.
        m_widget->setProperty(keyboardKeyProperty, all[index].first);
        m_parentKey = all[index].second;
        if (const std::optional<PaintedControl> control = m_controls->paintedControl(all[index].first)) {
            for (QWidget *up = m_widget->parentWidget(); up; up = up->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(up)) {
                    const QRect shown(m_widget->mapTo(area->widget(), control->rect.topLeft()), control->rect.size());
                    // Scrolls the nearest scroll area around the widget. The margin is measured
                    // from the centre: a control 40 high asks for 28 each way, its own half and 8
                    // more.
                    area->ensureVisible(shown.center().x(), shown.center().y(), 0, shown.height() / 2 + 8);
                    break;
                }
            }
        }
        m_widget->update();
        announce();
    }

    // Screen readers follow the focus to the control itself.
    void announce()
    {
        // With no assistive tool listening, no interfaces are made for nothing.
        if (!QAccessible::isActive() || current().isEmpty())
            return;
        auto *container = dynamic_cast<PaintedControlsWidget *>(QAccessible::queryAccessibleInterface(m_widget));
        if (!container)
            return;
        QAccessibleEvent focus(container->controlInterface(current(), m_parentKey), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    // The ring goes over what the widget painted, inside the same paint event.
    bool paintOver(QEvent *event)
    {
        if (m_painting || !m_widget->hasFocus())
            return false;
        // sendEvent comes back through this filter, and the flag lets that inner event reach the
        // widget, which paints first. Returning true then ends the outer event; otherwise the
        // widget would paint once more, over the ring.
        m_painting = true;
        QCoreApplication::sendEvent(m_widget, event);
        m_painting = false;
        if (const std::optional<PaintedControl> control = m_controls->paintedControl(current())) {
            QPainter painter(m_widget);
            paintFocusRing(painter, control->rect, theme::radius::glass);
        }
        return true;
    }

    QWidget *m_widget;
    PaintedControls *m_controls;
    QString m_parentKey;
    bool m_painting = false;
};

} // namespace

void addPaintedControlsKeyboard(QWidget *widget)
{
    if (auto *controls = dynamic_cast<PaintedControls *>(widget))
        new PaintedKeyboard(widget, controls);
}

QString keyboardPaintedKey(const QWidget *widget)
{
    return widget ? widget->property(keyboardKeyProperty).toString() : QString();
}

void installPaintedControlsAccessibility()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(paintedControlsFactory);
}

} // namespace wenu
