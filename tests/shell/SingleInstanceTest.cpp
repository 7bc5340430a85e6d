#include "shell/links/SingleInstance.h"

#include "base/ManualClock.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wenu;
using Claim = SingleInstance::Claim;

namespace {

constexpr uid_t nobody = 65534;

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString folder() const { return directory.path(); }
    // Another launch runs in its own thread: it waits in place for the answer.
    // While stalled, the running program does not answer meanwhile.
    Claim claimFromAnotherLaunch(const QList<QUrl> &urls, bool stalled = false, int timeoutMs = 3000)
    {
        auto answer = std::async(std::launch::async, [&] {
            SingleInstance second(folder(), clock);
            return second.claim(urls, timeoutMs);
        });
        if (!stalled)
            EXPECT_TRUE(
                waitUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }
    // Sends raw bytes and gives what the running program answered before it
    // closed the line.
    QByteArray sendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(QDir(folder()).filePath(QStringLiteral("wenu-desktop.socket")));
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
        (void)waitUntil([&] { return socket.state() != QLocalSocket::ConnectedState; }, std::chrono::seconds(10));
        return socket.readAll();
    }

    QTemporaryDir directory;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
};

// Runs body in a child process as another user and gives its exit status;
// this process's event loop runs until the child ends, so the program under
// test can answer it. The child may write a byte to the descriptor body is
// given once it is ready for this side, which then runs whenReady. The child
// makes only system calls: it may not allocate after the fork.
int asAnotherUser(const std::function<int(int ready)> &body, const std::function<void()> &whenReady = {})
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(99);
        ::_exit(body(channel[1]));
    }
    ::close(channel[1]);
    // The child's end of the pipe closes when it exits: the end of the wait.
    QEventLoop loop;
    QSocketNotifier notifier(channel[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        if (::read(channel[0], &byte, 1) <= 0)
            loop.quit();
        else if (whenReady)
            whenReady();
    });
    loop.exec();
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    return address;
}

// Whether something arrives on the descriptor within the time, read into buffer.
ssize_t readWithin(int descriptor, char *buffer, size_t size, int timeoutMs)
{
    pollfd wait = {descriptor, POLLIN, 0};
    if (::poll(&wait, 1, timeoutMs) <= 0)
        return -1;
    return ::read(descriptor, buffer, size);
}

} // namespace

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsAddressesToTheRunningProgram)
{
    SingleInstance running(folder(), clock);
    EXPECT_FALSE(running.forwardToRunning({}, 200)) << "nobody runs yet";
    ASSERT_EQ(running.claim({}), Claim::running);
    EXPECT_EQ(QFileInfo(running.socketPath()).permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions())
        << "only this user may connect";
    QSignalSpy reopened(&running, &SingleInstance::reopened);

    const QList<QUrl> urls{QUrl(QStringLiteral("wenudesktop://auth/callback?code=a&end")),
                           QUrl(QStringLiteral("wenudesktop://end"))};
    EXPECT_EQ(claimFromAnotherLaunch(urls), Claim::handedOver);
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.at(0).at(0).value<QList<QUrl>>(), urls);

    EXPECT_EQ(claimFromAnotherLaunch({}), Claim::handedOver);
    ASSERT_EQ(reopened.size(), 2);
    EXPECT_TRUE(reopened.at(1).at(0).value<QList<QUrl>>().isEmpty()) << "a plain second launch is a reopen";
}

// A running copy that is slow to answer, or a launch whose addresses do not
// fit in one message, never leads to a second copy: only the lock's holder
// makes the socket, and the copy that holds it keeps it.
TEST_F(SingleInstanceTest, ALiveCopyIsNeverTakenOver)
{
    SingleInstance running(folder(), clock);
    ASSERT_EQ(running.claim({}), Claim::running);
    QSignalSpy reopened(&running, &SingleInstance::reopened);

    EXPECT_EQ(claimFromAnotherLaunch({}, /*stalled=*/true, 500), Claim::unanswered);
    EXPECT_TRUE(QFileInfo::exists(running.socketPath()));
    EXPECT_TRUE(waitUntil([&] { return reopened.size() == 1; }, std::chrono::seconds(5)))
        << "the stalled copy gets the launch once it runs again";
    reopened.clear();

    const QUrl wanted(QStringLiteral("wenudesktop://auth/callback?code=b"));
    const QUrl huge(QStringLiteral("wenudesktop://auth/callback?state=") + QString(20 * 1024, QLatin1Char('x')));
    EXPECT_EQ(claimFromAnotherLaunch({huge, wanted}), Claim::handedOver);
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.at(0).at(0).value<QList<QUrl>>(), QList<QUrl>{wanted});
}

TEST_F(SingleInstanceTest, RefusesMalformedOversizedAndSilentPeers)
{
    SingleInstance running(folder(), clock);
    ASSERT_EQ(running.claim({}), Claim::running);
    QSignalSpy reopened(&running, &SingleInstance::reopened);

    EXPECT_TRUE(sendRaw("HELLO\nend\n").isEmpty());
    EXPECT_TRUE(sendRaw("WENU-REOPEN\nrun /bin/sh\nend\n").isEmpty());
    EXPECT_TRUE(sendRaw("WENU-REOPEN\nurl " + QByteArray(SingleInstance::maxMessageBytes, 'a') + "\nend\n").isEmpty());
    QByteArray tooMany = "WENU-REOPEN\n";
    for (int i = 0; i <= SingleInstance::maxUrls; ++i)
        tooMany += "url wenudesktop://x\n";
    EXPECT_TRUE(sendRaw(tooMany + "end\n").isEmpty());
    EXPECT_EQ(reopened.size(), 0);

    QLocalSocket silent;
    silent.connectToServer(running.socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    silent.write("WENU-REOPEN\n");
    silent.flush();
    // Local sockets deliver at once: the running side takes the line and its bytes.
    drainEvents();
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
    clock.advance(SingleInstance::peerTimeout);
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }))
        << "a peer that never finishes is dropped";
}

TEST_F(SingleInstanceTest, TakesOverASocketLeftByACrashedProgram)
{
    QFile stale(QDir(folder()).filePath(QStringLiteral("wenu-desktop.socket")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance running(folder(), clock);
    EXPECT_EQ(running.claim({}), Claim::running);
}

// Another local user may not receive a launch's addresses, nor hand any in,
// even where the socket's folder or file were left open to them.
TEST_F(SingleInstanceTest, PeersOfAnotherUserAreRefusedOnBothEnds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
    const QString socketPath = QDir(folder()).filePath(QStringLiteral("wenu-desktop.socket"));
    const sockaddr_un address = addressOf(socketPath);

    {
        SingleInstance running(folder(), clock);
        ASSERT_EQ(running.claim({}), Claim::running);
        ASSERT_EQ(::chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
        QSignalSpy reopened(&running, &SingleInstance::reopened);
        const QByteArray message = SingleInstance::encode({QUrl(QStringLiteral("wenudesktop://auth/callback"))});
        const int answered = asAnotherUser([&](int) {
            const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(peer, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                return 98;
            // Refused before it was sent whole: nothing to answer either.
            if (::send(peer, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size())
                return 0;
            char answer[8];
            return readWithin(peer, answer, sizeof answer, 10000) > 0 ? 1 : 0;
        });
        EXPECT_EQ(answered, 0) << "the running program answered another user";
        drainEvents();
        EXPECT_EQ(reopened.size(), 0);
    }

    // Another user's program listens where the launch looks for the running one.
    ASSERT_FALSE(QFileInfo::exists(socketPath));
    std::promise<bool> forwarded;
    std::future<bool> result = forwarded.get_future();
    std::thread launch;
    const int received = asAnotherUser(
        [&](int ready) {
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
                || ::listen(server, 1) != 0)
                return 98;
            if (::write(ready, "l", 1) != 1) // listening
                return 95;
            pollfd wait = {server, POLLIN, 0};
            if (::poll(&wait, 1, 10000) <= 0)
                return 97;
            const int peer = ::accept(server, nullptr, nullptr);
            if (peer < 0)
                return 96;
            char bytes[64];
            return readWithin(peer, bytes, sizeof bytes, 10000) > 0 ? 1 : 0;
        },
        [&] {
            launch = std::thread([&] {
                SingleInstance second(folder(), clock);
                forwarded.set_value(second.forwardToRunning({QUrl(QStringLiteral("wenudesktop://x"))}, 3000));
            });
        });
    if (launch.joinable())
        launch.join();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_EQ(received, 0) << "the launch's addresses went to another user";
}

// Without a runtime folder of the user's own, the socket lives in a folder of
// theirs in the shared temporary directory; one that another user prepared,
// or that others may enter, is not used.
TEST(SingleInstanceFolder, IsTheUsersOwnAndNobodyElses)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    const QString own = shared.filePath(QStringLiteral("wenu-runtime-%1").arg(::geteuid()));
    const auto mode = [](const QString &path) {
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    };

    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::defaultDirectory(), own);
    EXPECT_EQ(mode(own), 0700u);
    ASSERT_TRUE(QDir(own).removeRecursively());

    QTemporaryDir openRuntime;
    ASSERT_EQ(::chmod(QFile::encodeName(openRuntime.path()).constData(), 0755), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(openRuntime.path()));
    EXPECT_EQ(SingleInstance::defaultDirectory(), own) << "a runtime folder others may enter is passed over";
    ASSERT_TRUE(QDir(own).removeRecursively());
    qunsetenv("XDG_RUNTIME_DIR");

    struct Prepared
    {
        const char *name;
        std::function<bool(const QString &)> make;
    };
    QTemporaryDir elsewhere;
    const QList<Prepared> prepared{
        {"open to all",
         [](const QString &path) {
             return QDir().mkdir(path) && ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
         }},
        {"a link", [&](const QString &path) { return QFile::link(elsewhere.path(), path); }},
        {"a file", [](const QString &path) { return QFile(path).open(QIODevice::WriteOnly); }},
        {"another user's",
         [](const QString &path) {
             return ::geteuid() == 0 && QDir().mkdir(path)
                 && ::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
         }},
    };
    for (const Prepared &attack : prepared) {
        SCOPED_TRACE(attack.name);
        if (!attack.make(own))
            continue; // another user's folder needs root
        EXPECT_EQ(SingleInstance::defaultDirectory(), QString());
        SingleInstance instance(SingleInstance::defaultDirectory());
        EXPECT_EQ(instance.claim({}), Claim::unavailable);
        EXPECT_EQ(mode(elsewhere.path()), 0700u);
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing was made through the link";
        if (!QFile::remove(own))
            QDir(own).removeRecursively();
    }

    qputenv("TMPDIR", savedTemp);
    if (savedRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

TEST(SingleInstanceMessage, EncodesAndDecodesAddresses)
{
    const QList<QUrl> urls{QUrl(QStringLiteral("wenudesktop://auth/callback?code=%0A1"))};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(urls)), urls);
    EXPECT_EQ(SingleInstance::decode("WENU-REOPEN\nend\n"), QList<QUrl>());
    EXPECT_EQ(SingleInstance::decode("WENU-REOPEN\nurl wenudesktop://a\n"), std::nullopt);
}
