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
    QString query; // percent-decoded query string, secrets masked
    QString body; // body text, secrets masked
    bool operator==(const LoggedRequest &) const = default;
};

class RequestLog
{
public:
    // Takes the query as it came on the wire (percent-encoded) and stores it
    // decoded; masks the secrets of query and body.
    void append(LoggedRequest request);
    const QList<LoggedRequest> &entries() const { return m_entries; }
    void clear();
    QJsonArray toJson() const;
    // Bounds the log by the size of its texts; the oldest entries go first.
    void setMaximumBytes(qint64 bytes);
    qint64 bytes() const { return m_bytes; }

private:
    QList<LoggedRequest> m_entries;
    qint64 m_bytes = 0;
    qint64 m_maximumBytes = 16 * 1024 * 1024;
};

} // namespace wenu::devstack
