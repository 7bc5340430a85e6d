#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace wenu::devstack {

// Requests as tests read them back: method, path, query and body, with secrets
// (passwords, tokens, codes, keys) masked.
struct LoggedRequest
{
    QString method;
    QString path;
    QString query;   // percent-decoded query string, secrets masked
    QString body;    // body text, secrets masked
    bool operator==(const LoggedRequest &) const = default;
};

class RequestLog
{
public:
    // Takes the query as it came on the wire (percent-encoded) and stores it
    // decoded; masks the secrets of query and body.
    void append(LoggedRequest request);
    const QList<LoggedRequest> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }
    QJsonArray toJson() const;

private:
    QList<LoggedRequest> m_entries;
};

} // namespace wenu::devstack
