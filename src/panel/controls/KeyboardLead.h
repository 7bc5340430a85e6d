#pragma once

#include <QObject>

namespace wenu {

// Whether the keyboard leads: the person's latest press in the program was a
// key rather than a pointer button or a touch. What holds for the keyboard
// alone (a pill kept open while it has the focus) asks this, so that a focus
// the program moved, or a click, never holds it for a pointer user. Follows
// every press from its first use on: make it at the program's start. Main
// thread only.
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

    bool m_leads = false;
};

} // namespace wenu
