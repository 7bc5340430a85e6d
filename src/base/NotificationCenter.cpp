/*
 * Delivers named notifications to registered callbacks, synchronously and in token order. A
 * registration ends through removeObserver, called by its owner or by the context's destroyed
 * signal. Posting works on a snapshot of tokens and looks each one up again, so callbacks may add,
 * remove or post without upsetting the loop.
 */
#include "base/NotificationCenter.h"

#include <QList>

namespace wenu {

NotificationCenter::~NotificationCenter()
{
    // The connected lambdas hold this, so a context that outlives the centre must no longer reach
    // it.
    for (const auto &[token, observer] : m_observers)
        QObject::disconnect(observer.contextDestroyed);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const QString &name, QObject *context,
                                                                  Callback callback)
{
    // Incremented before use, so the first token is 1.
    const ObserverToken token = ++m_lastToken;
    Observer observer;
    observer.name = name;
    observer.hasContext = context != nullptr;
    observer.context = context;
    observer.callback = std::make_shared<const Callback>(std::move(callback));
    if (context) {
        observer.contextDestroyed =
            QObject::connect(context, &QObject::destroyed, [this, token] { removeObserver(token); });
    }
    m_observers.emplace(token, std::move(observer));
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    const auto found = m_observers.find(token);
    if (found == m_observers.end())
        return;
    QObject::disconnect(found->second.contextDestroyed);
    m_observers.erase(found);
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    const Notification notification{name, userInfo};
    // Tokens rather than iterators or references are collected, because a callback may erase
    // entries. If the first observer removes the second, the lookup below misses and the second is
    // skipped.
    QList<ObserverToken> tokens;
    for (const auto &[token, observer] : m_observers) {
        if (observer.name == name)
            tokens.append(token);
    }
    for (const ObserverToken token : std::as_const(tokens)) {
        const auto found = m_observers.find(token);
        if (found == m_observers.end() || !isLive(found->second))
            continue;
        // Held here: the callback may remove its own registration.
        const std::shared_ptr<const Callback> callback = found->second.callback;
        (*callback)(notification);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    int count = 0;
    for (const auto &[token, observer] : m_observers) {
        if (observer.name == name && isLive(observer))
            ++count;
    }
    return count;
}

bool NotificationCenter::isLive(const Observer &observer) const
{
    // A null context counts as dead only when one was given at registration; observers without a
    // context live until they are removed.
    return !observer.hasContext || observer.context;
}

} // namespace wenu
