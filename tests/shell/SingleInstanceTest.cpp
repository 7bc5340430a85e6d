#include "shell/links/SingleInstance.h"

#include "base/ManualClock.h"
#include "support/AwaitTask.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using namespace wenu;

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString socketPath() const { return directory.filePath(QStringLiteral("wenu.socket")); }
    // The second launch runs in its own thread: it waits in place for the answer.
    bool forwardFromAnotherLaunch(const QList<QUrl> &urls)
    {
        auto answer = std::async(std::launch::async, [&] {
            SingleInstance second(socketPath(), clock);
            return second.forwardToRunning(urls, 3000);
        });
        EXPECT_TRUE(waitUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }
    // Sends raw bytes and reports whether the running program kept the line open.
    QByteArray sendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
        (void)waitUntil([&] { return socket.state() != QLocalSocket::ConnectedState; }, std::chrono::seconds(10));
        return socket.readAll();
    }

    QTemporaryDir directory;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
};

} // namespace

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsAddressesToTheRunningProgram)
{
    SingleInstance running(socketPath(), clock);
    EXPECT_FALSE(running.forwardToRunning({}, 200)) << "nobody runs yet";
    ASSERT_TRUE(running.listen());
    EXPECT_EQ(QFileInfo(socketPath()).permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions())
        << "only this user may connect";
    QSignalSpy reopened(&running, &SingleInstance::reopened);

    const QList<QUrl> urls{QUrl(QStringLiteral("wenudesktop://auth/callback?code=a&end")),
                           QUrl(QStringLiteral("wenudesktop://end"))};
    EXPECT_TRUE(forwardFromAnotherLaunch(urls));
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.at(0).at(0).value<QList<QUrl>>(), urls);

    EXPECT_TRUE(forwardFromAnotherLaunch({}));
    ASSERT_EQ(reopened.size(), 2);
    EXPECT_TRUE(reopened.at(1).at(0).value<QList<QUrl>>().isEmpty()) << "a plain second launch is a reopen";
}

TEST_F(SingleInstanceTest, RefusesMalformedOversizedAndSilentPeers)
{
    SingleInstance running(socketPath(), clock);
    ASSERT_TRUE(running.listen());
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
    silent.connectToServer(socketPath());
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
    QFile stale(socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance running(socketPath(), clock);
    EXPECT_TRUE(running.listen());
}

TEST(SingleInstanceMessage, EncodesAndDecodesAddresses)
{
    const QList<QUrl> urls{QUrl(QStringLiteral("wenudesktop://auth/callback?code=%0A1"))};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(urls)), urls);
    EXPECT_EQ(SingleInstance::decode("WENU-REOPEN\nend\n"), QList<QUrl>());
    EXPECT_EQ(SingleInstance::decode("WENU-REOPEN\nurl wenudesktop://a\n"), std::nullopt);
}
