#pragma once

#include "base/Clock.h"

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QUrl>

#include <optional>

namespace wenu {

// One running program per user. The running program holds a lock file and
// listens on a local socket, both in a folder only this user can enter; a later
// launch hands its addresses to it over the socket and exits. Each end checks
// that the other runs as the same user, and the socket is replaced only by the
// holder of the lock, so no live copy is ever taken over.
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

    enum class Claim {
        running, // this process is the running program and listens for later launches
        handedOver, // the running program took the addresses: this process should end
        unanswered, // a running program holds the lock but took nothing: this process should end
        unavailable, // no private folder or lock: this process runs on its own
    };

    // directory: a folder only this user can enter; empty: none could be found.
    explicit SingleInstance(QString directory = defaultDirectory(), Clock &clock = Clock::current(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder when it is theirs alone, otherwise a folder of
    // theirs in the temporary directory; empty when neither can be trusted.
    static QString defaultDirectory();
    // Makes the folder (mode 0700) when it is missing; true when it is a real
    // folder, not a link, owned by this user, that nobody else may enter.
    static bool makePrivateDirectory(const QString &path);

    QString socketPath() const;

    // Takes the lock and listens, or hands the addresses to the copy that holds
    // it. Runs before the event loop, so it waits in place, briefly.
    Claim claim(const QList<QUrl> &urls, int timeoutMs = 3000);
    // True when a running program of this user took the addresses.
    bool forwardToRunning(const QList<QUrl> &urls, int timeoutMs = 3000);

    // As many of the addresses as fit in one message.
    static QByteArray encode(const QList<QUrl> &urls);
    // The addresses of a complete message; none when it is not one.
    static std::optional<QList<QUrl>> decode(const QByteArray &message);

Q_SIGNALS:
    // Another launch asked for the panel, with the addresses it was given.
    void reopened(const QList<QUrl> &urls);

private:
    enum class Lock { taken, heldElsewhere, failed };

    Lock takeLock();
    bool listen();
    void accept();

    QString m_directory;
    Clock &m_clock;
    QLocalServer m_server;
    int m_lockFile = -1;
};

} // namespace wenu
