#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QMouseEvent;
class QWidget;

namespace wenu::panel {

// The second click of a double click goes nowhere when its first click changed
// what lies under the pointer: a sign-in that opens the panel, a button whose
// page makes way for the next one. What shows there now was never aimed at, so
// neither that press nor its release reaches it. A double click on one control
// is left to the control. Installed on the application: it sees the presses of
// every window before their widgets do.
class SecondClickGuard : public QObject
{
    Q_OBJECT
public:
    explicit SecondClickGuard(QObject *parent = nullptr);
    ~SecondClickGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press
    {
        ulong time;
        QPointF place;
        Qt::MouseButton button;
        QPointer<QWidget> target;
    };

    // Whether this press is the second of a double click that begins on another widget.
    bool landsElsewhere(const QMouseEvent &press, const QWidget *target) const;

    std::optional<Press> m_last;
    Qt::MouseButtons m_swallowed;
};

} // namespace wenu::panel
