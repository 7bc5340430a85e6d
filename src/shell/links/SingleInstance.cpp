/*
 * Keeps one running copy of the program for each directory and passes the addresses of later
 * starts to it. A file lock decides which copy that is, and a local socket beside it carries the
 * messages. In claim(), the lock's holder starts listening, while a copy that finds the lock taken
 * sends its addresses and waits for an acknowledgement. At the receiving end accept() gathers
 * bytes until a message is complete, acknowledges it and emits reopened().
 */
#include "shell/links/SingleInstance.h"

#include "base/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wenu {

namespace {

// A message is the header, one "url " line for each address and the footer. Without addresses it
// is just "WENU-REOPEN\nend\n".
const QByteArray header = "WENU-REOPEN\n";
const QByteArray footer = "end\n";
const QByteArray acknowledgement = "ok\n";

void warn(const QString &message)
{
    logLine(QStringLiteral("⚠️"), QStringLiteral("App"), message);
}

// "end" on a line of its own: an address may end in "end" too.
bool isComplete(const QByteArray &message)
{
    return message.endsWith('\n' + footer);
}

QByteArray urlLine(const QUrl &url)
{
    // Encoding turns a line break inside an address into an escape, so each address stays on one
    // line.
    return "url " + url.toEncoded() + '\n';
}

// A real folder of this user's that nobody else may enter, list or change.
bool isPrivateDirectory(const QString &path)
{
    // lstat() does not follow a symbolic link, so a link to a folder fails the test. Mode 0700
    // passes; 0750 does not.
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool isSameUser(qintptr descriptor)
{
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    ucred peer = {};
    socklen_t length = sizeof peer;
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && peer.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(QString directory, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(directory))
    , m_clock(clock)
{
    // The option takes effect only when set before listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock, so the next holder never meets a live one.
    m_server.close();
    if (m_lockFile >= 0)
        ::close(m_lockFile);
}

QString SingleInstance::defaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateDirectory(runtime))
        return runtime;
    // The temporary directory is shared with every other user: a folder of our
    // own in it, never a socket of its own there.
    const QString own = QDir::tempPath() + QStringLiteral("/wenu-runtime-%1").arg(::geteuid());
    // An empty path makes claim() answer unavailable.
    return makePrivateDirectory(own) ? own : QString();
}

bool SingleInstance::makePrivateDirectory(const QString &path)
{
    // A folder that exists already is acceptable here because the check below decides: one owned
    // by another user fails it.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return isPrivateDirectory(path);
}

QString SingleInstance::socketPath() const
{
    return m_directory + QStringLiteral("/wenu-desktop.socket");
}

SingleInstance::Claim SingleInstance::claim(const QList<QUrl> &urls, int timeoutMs)
{
    if (m_directory.isEmpty()) {
        warn(QStringLiteral("No private folder for the single-instance socket - running on its own"));
        return Claim::unavailable;
    }
    Lock lock = takeLock();
    if (lock == Lock::heldElsewhere) {
        if (forwardToRunning(urls, timeoutMs))
            return Claim::handedOver;
        // The copy that held the lock may have ended meanwhile.
        lock = takeLock();
        if (lock == Lock::heldElsewhere)
            return Claim::unanswered;
    }
    // A failure to open or lock the file says nothing about another copy, so it is kept apart from
    // heldElsewhere.
    if (lock == Lock::failed) {
        warn(QStringLiteral("Single-instance lock unavailable - running on its own"));
        return Claim::unavailable;
    }
    return listen() ? Claim::running : Claim::unavailable;
}

SingleInstance::Lock SingleInstance::takeLock()
{
    // flock() belongs to the open file, so opening it a second time would collide with our own
    // lock.
    if (m_lockFile >= 0)
        return Lock::taken;
    const QByteArray path = QFile::encodeName(m_directory + QStringLiteral("/wenu-desktop.lock"));
    // O_CLOEXEC keeps programs we start from inheriting the descriptor and holding the lock after
    // we end. The file itself may stay behind: only the lock on it counts.
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (file < 0)
        return Lock::failed;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may change errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(file);
        return held ? Lock::heldElsewhere : Lock::failed;
    }
    // Kept open for the object's lifetime, since closing it releases the lock.
    m_lockFile = file;
    return Lock::taken;
}

bool SingleInstance::listen()
{
    // Only the lock's holder gets here: a socket left in the folder belongs to a
    // copy that has ended.
    QLocalServer::removeServer(socketPath());
    if (m_server.listen(socketPath()))
        return true;
    warn(QStringLiteral("Single-instance socket unavailable: ") + escapedForLog(m_server.errorString()));
    return false;
}

bool SingleInstance::forwardToRunning(const QList<QUrl> &urls, int timeoutMs)
{
    if (m_directory.isEmpty())
        return false;
    // One deadline covers connecting, writing and the answer: of 1000 ms, 400 spent connecting
    // leave 600 for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // A copy that is still starting has the lock but no socket yet.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        // Connecting to a missing socket fails at once, so without this pause the loop would spin.
        QThread::msleep(20);
    }
    // Checked before writing, so no address reaches another user's process.
    if (!isSameUser(socket.socketDescriptor())) {
        warn(QStringLiteral("The single-instance socket belongs to another user - nothing handed over"));
        return false;
    }
    const QByteArray message = encode(urls);
    // Decoding our own message shows how many addresses fitted; those that did are still sent.
    if (decode(message).value_or(QList<QUrl>()).size() < urls.size())
        warn(QStringLiteral("Addresses beyond what one hand-over carries were dropped"));
    socket.write(message);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray answer;
    // The answer may come in pieces, so reading goes on until three bytes are there or the wait
    // fails.
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.read(acknowledgement.size() - answer.size());
    return answer == acknowledgement;
}

QByteArray SingleInstance::encode(const QList<QUrl> &urls)
{
    QByteArray message = header;
    int taken = 0;
    for (const QUrl &url : urls) {
        const QByteArray line = urlLine(url);
        // Skips rather than stops, so a shorter address after one that is too long can still fit.
        // The footer is counted beforehand, which keeps the finished message within
        // maxMessageBytes.
        if (taken == maxUrls || message.size() + line.size() + footer.size() > maxMessageBytes)
            continue;
        message += line;
        ++taken;
    }
    return message + footer;
}

std::optional<QList<QUrl>> SingleInstance::decode(const QByteArray &message)
{
    if (message.size() > maxMessageBytes || !message.startsWith(header) || !isComplete(message))
        return std::nullopt;
    // A message without addresses leaves an empty body and so gives an empty list, not nullopt.
    const QByteArray body = message.mid(header.size(), message.size() - header.size() - footer.size());
    QList<QUrl> urls;
    for (const QByteArray &line : body.split('\n')) {
        // The last line ends in a newline too, so split() leaves an empty piece at the end.
        if (line.isEmpty())
            continue;
        // One bad line rejects the whole message; no partial list is returned.
        if (!line.startsWith("url ") || urls.size() >= maxUrls)
            return std::nullopt;
        const QUrl url = QUrl::fromEncoded(line.mid(4), QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        urls.append(url);
    }
    return urls;
}

void SingleInstance::accept()
{
    // Several connections may be waiting by the time the signal is handled, so all are taken.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(socket->socketDescriptor())) {
            warn(QStringLiteral("Refused a hand-over from another user"));
            socket->abort();
            continue;
        }
        // A peer that never finishes its message is dropped.
        m_clock.singleShot(peerTimeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Kept on the socket, so each connection has its own bytes and they go when it does.
            QByteArray buffer = socket->property("wenuBuffer").toByteArray();
            // Asking for one byte over the limit is enough to tell an oversized message from one
            // that just fits.
            buffer += socket->read(maxMessageBytes + 1 - buffer.size());
            if (buffer.size() > maxMessageBytes) {
                socket->abort();
                return;
            }
            socket->setProperty("wenuBuffer", buffer);
            if (!isComplete(buffer))
                return;
            const std::optional<QList<QUrl>> urls = decode(buffer);
            if (!urls) {
                socket->abort();
                return;
            }
            // Sent before the signal, so the other copy's answer does not wait behind the slots'
            // work. disconnectFromServer() lets pending bytes go out before it closes.
            socket->write(acknowledgement);
            socket->disconnectFromServer();
            Q_EMIT reopened(*urls);
        });
    }
}

} // namespace wenu
