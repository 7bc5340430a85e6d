#pragma once

#include <QObject>

namespace wenu {

// Whether the keyboard leads: no pointer button or touch was pressed in the
// program since its latest key press, or since it started (a screen reader's
// user may never touch the pointer). What holds for the keyboard alone (a pill
// kept open while it has the focus) asks this, so that a focus the program
// moved, or a click, never holds it for a pointer user. Follows every press
// from its first use on: make it at the program's start. Main thread only.
class KeyboardLead : public QObject
{
    Q_OBJECT

public:
    static KeyboardLead &instance();

    bool leads() const { return m_leads; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    bool m_leads = true;
};

} // namespace wenu
