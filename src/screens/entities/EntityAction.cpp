#include "screens/entities/EntityAction.h"

#include <QPointer>

namespace wenu {

EntityAction::EntityAction(QObject *parent)
    : QObject(parent)
{ }

void EntityAction::run(Write write, std::function<void()> onStored)
{
    if (m_running || !write)
        return;
    m_running = true;
    Q_EMIT runningChanged(true);
    // Nobody awaits the write: it runs on by itself and reports here when done.
    (void)runWrite(std::move(write), std::move(onStored));
}

QCoro::Task<> EntityAction::runWrite(Write write, std::function<void()> onStored)
{
    const QPointer<EntityAction> self(this);
    const WriteResult<> stored = co_await write();
    if (!self)
        co_return;
    m_running = false;
    Q_EMIT runningChanged(false);
    if (stored && onStored)
        onStored();
}

} // namespace wenu
