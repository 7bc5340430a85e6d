#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

// One write a drawer starts from a button. While it runs further presses are
// ignored, so a double click never writes twice; the drawer closes only when
// the write went through, and keeps what was typed when it did not.
class EntityAction : public QObject
{
    Q_OBJECT

public:
    using Write = std::function<QCoro::Task<bool>()>;

    explicit EntityAction(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    // Starts write unless one runs; onStored runs after a write that went through.
    void run(Write write, std::function<void()> onStored);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    QCoro::Task<> runWrite(Write write, std::function<void()> onStored);

    bool m_running = false;
};

} // namespace wenu
