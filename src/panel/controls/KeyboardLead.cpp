#include "panel/controls/KeyboardLead.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace wenu {

KeyboardLead &KeyboardLead::instance()
{
    static KeyboardLead *lead = [] {
        auto *made = new KeyboardLead(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *lead;
}

bool KeyboardLead::eventFilter(QObject *, QEvent *event)
{
    // A press passes here once for each object it is sent to, the window and
    // then the widget: the same answer every time.
    bool leads = m_leads;
    switch (event->type()) {
    case QEvent::KeyPress: leads = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: leads = false; break;
    default: return false;
    }
    if (std::exchange(m_leads, leads) != leads)
        Q_EMIT changed();
    return false;
}

} // namespace wenu
