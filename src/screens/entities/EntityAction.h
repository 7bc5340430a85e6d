#pragma once

#include "state/core/WriteResult.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

// One write a drawer starts from a button. While it runs further presses are
// ignored, so a double click never writes twice; the drawer closes only when
// the write was stored, and keeps what was typed when it was refused (the
// state shows why in the alert).
class EntityAction : public QObject
{
    Q_OBJECT

public:
    using Write = std::function<QCoro::Task<WriteResult<>>()>;

    explicit EntityAction(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    // Starts write unless one runs; onStored runs after a stored write.
    void run(Write write, std::function<void()> onStored);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    QCoro::Task<> runWrite(Write write, std::function<void()> onStored);

    bool m_running = false;
};

} // namespace wenu
