#pragma once

#include "base/Clock.h"

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QUrl>

namespace wenu {

// One running program per user. A later launch hands its addresses to the
// running one over a local socket that only this user can open, and exits.
//
// The message: "WENU-REOPEN\n", one "url <address>\n" line per address,
// "end\n"; the running program answers "ok\n".
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxMessageBytes = 16 * 1024;
    static constexpr int maxUrls = 8;
    static constexpr Clock::Duration peerTimeout = std::chrono::seconds(2);

    explicit SingleInstance(QString serverName = defaultServerName(), Clock &clock = Clock::current(),
                            QObject *parent = nullptr);

    // In the user's runtime folder (mode 0700) when there is one.
    static QString defaultServerName();

    // True when a running program took the addresses: this process should end.
    // Runs before the event loop, so it waits in place, briefly.
    bool forwardToRunning(const QList<QUrl> &urls, int timeoutMs = 1000);
    // Becomes the running program; false when the socket cannot be made.
    bool listen();

    static QByteArray encode(const QList<QUrl> &urls);
    // The addresses of a complete message; none when it is not one.
    static std::optional<QList<QUrl>> decode(const QByteArray &message);

Q_SIGNALS:
    // Another launch asked for the panel, with the addresses it was given.
    void reopened(const QList<QUrl> &urls);

private:
    void accept();

    QString m_serverName;
    Clock &m_clock;
    QLocalServer m_server;
};

} // namespace wenu
