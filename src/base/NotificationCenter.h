#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

namespace wenu {

// In-app notifications by name, each with a user-info map: services post what
// happened, screens and the application state observe it. Synchronous and
// main-thread only: post() calls every matching observer before it returns.
class NotificationCenter
{
public:
    struct Notification
    {
        QString name;
        QVariantMap userInfo;
    };
    using Callback = std::function<void(const Notification &notification)>;
    // Identifies one registration; 0 is never handed out.
    using ObserverToken = quint64;

    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // The process-wide centre.
    static NotificationCenter &defaultCenter();

    // Calls callback for every notification of that name until the token is
    // removed or context (when given) is destroyed.
    ObserverToken addObserver(const QString &name, QObject *context, Callback callback);
    // Unknown or already removed tokens are ignored.
    void removeObserver(ObserverToken token);

    // Observers run in the order they were added. One removed while the post
    // runs is not called any more; one added while it runs waits for the next post.
    void post(const QString &name, const QVariantMap &userInfo = {});

    int observerCount(const QString &name) const;

private:
    struct Observer
    {
        QString name;
        bool hasContext = false;
        QPointer<QObject> context;
        QMetaObject::Connection contextDestroyed;
        std::shared_ptr<const Callback> callback;
    };

    bool isLive(const Observer &observer) const;

    std::map<ObserverToken, Observer> m_observers; // by token, so in the order added
    ObserverToken m_lastToken = 0;
};

} // namespace wenu
