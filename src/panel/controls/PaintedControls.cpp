#include "panel/controls/PaintedControls.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace wenu {

namespace {

class PaintedControlsWidget;

// One painted control; it reads its widget live, so it is never stale, only
// invalid once its control has gone.
class PaintedControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PaintedControlAccessible(PaintedControlsWidget *owner, QString key, QString parentKey)
        : m_owner(owner)
        , m_key(std::move(key))
        , m_parentKey(std::move(parentKey))
    { }

    bool isValid() const override;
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
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    PaintedControls *controls() const { return widget() ? m_controls : nullptr; }
    QWidget *owningWidget() const { return widget(); }

    // The interface of a control, made once per key.
    QAccessibleInterface *controlInterface(const QString &key, const QString &parentKey)
    {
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
        const QStringList keys = shown->paintedChildren(parentKey);
        return index >= 0 && index < keys.size() ? controlInterface(keys.at(index), parentKey) : nullptr;
    }

    int childCount() const override { return controls() ? int(controls()->paintedChildren(QString()).size()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return const_cast<PaintedControlsWidget *>(this)->childOf(QString(), index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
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
    // Interfaces of controls that went are dropped as new ones are made, so
    // a long-lived list does not collect them.
    void forgetGone()
    {
        if (m_ids.size() < 2 * m_lastCount + 64)
            return;
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (controls() && controls()->paintedControl(it.key())) {
                ++it;
                continue;
            }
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
    state.focused = shown->focused;
    state.checkable = shown->checkable;
    state.checked = shown->checked;
    state.disabled = !shown->enabled;
    state.invisible = !widget->isVisible();
    state.offscreen = !widget->visibleRegion().intersects(shown->rect);
    return state;
}

QStringList PaintedControlAccessible::actionNames() const
{
    const std::optional<PaintedControl> shown = control();
    if (!shown || !shown->enabled)
        return {};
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
    auto *controls = dynamic_cast<PaintedControls *>(object);
    return widget && controls ? new PaintedControlsWidget(widget, controls) : nullptr;
}

} // namespace

void installPaintedControlsAccessibility()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(paintedControlsFactory);
}

} // namespace wenu
