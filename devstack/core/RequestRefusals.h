#pragma once

#include <QList>
#include <QString>

namespace wenu::devstack {

// Requests the stand-in was told to refuse, so that a test can see how a
// client lives with a backend that fails once: the next `times` requests with
// that method and path are answered as while the database is down, before
// anything is read or written. Set only through the admin endpoint.
class RequestRefusals
{
public:
    // method is "GET", "POST", "PATCH" or "DELETE"; path as "/rest/v1/items".
    void add(const QString &method, const QString &path, int times);
    // Whether this request is one to refuse; a refused one is counted off.
    bool take(const QString &method, const QString &path);
    void clear() { m_pending.clear(); }

private:
    struct Pending
    {
        QString method;
        QString path;
        int times = 0;
    };
    QList<Pending> m_pending;
};

} // namespace wenu::devstack
