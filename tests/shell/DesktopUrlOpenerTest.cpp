/*
 * Runs DesktopUrlOpener against small shell scripts written to a temporary folder and checks what
 * the awaited launch answers. A script that exits with an error or cannot start gives false, and
 * in the first case its stderr text is logged too. One that exits with 0, or is still running once
 * launchGrace has passed on the manual clock, gives true.
 */
#include "shell/window/DesktopUrlOpener.h"

#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Stand-ins of the desktop's launcher: scripts that answer as xdg-open does.
class DesktopUrlOpenerTest : public ::testing::Test
{
protected:
    // The file is closed before it is run: that flushes the script, and Linux refuses to execute a
    // file still open for writing.
    QString launcher(const char *name, const QByteArray &script)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir folder;
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    const QUrl page{QStringLiteral("http://127.0.0.1:54321/auth/v1/authorize?provider=google")};
};

TEST_F(DesktopUrlOpenerTest, ALauncherThatFindsNoBrowserIsAFailureAndSaysWhy)
{
    LogRecorder log;
    DesktopUrlOpener opener(launcher("xdg-open",
                                     "#!/bin/sh\n"
                                     "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                     "exit 3\n"),
                            clock);
    EXPECT_FALSE(awaitTask(opener.launch(page)));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ [Browser] The launcher could not open the address: xdg-open: no "
                                            "method available for opening '")
                             + page.toString(QUrl::FullyEncoded) + QStringLiteral("'")))
        << log.lines.join(u'\n').toStdString();
}

TEST_F(DesktopUrlOpenerTest, ALauncherThatEndsWellOrKeepsRunningHasOpenedTheAddress)
{
    // $0 is the script's own path, so the address lands beside it as quick.received. printf '%s'
    // adds no newline, so the bytes can be compared whole.
    DesktopUrlOpener quick(launcher("quick", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.received\"\n"), clock);
    EXPECT_TRUE(awaitTask(quick.launch(page)));
    QFile handed(folder.filePath(QStringLiteral("quick.received")));
    ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
    EXPECT_EQ(handed.readAll(), page.toString(QUrl::FullyEncoded).toUtf8());

    // Some launchers stay until the browser they started closes.
    DesktopUrlOpener staying(launcher("staying", "#!/bin/sh\nread line\n"), clock);
    // collect starts the launch without waiting for it, so the test can see it pending before it
    // moves the clock.
    auto pending = collect(staying.launch(page));
    drainEvents();
    EXPECT_FALSE(pending->has_value());
    clock.advance(DesktopUrlOpener::launchGrace);
    ASSERT_TRUE(waitUntil([&] { return pending->has_value(); }));
    EXPECT_TRUE(**pending);
}

TEST_F(DesktopUrlOpenerTest, ALauncherThatCannotStartIsAFailure)
{
    // The interpreter does not exist, so the start itself fails and there is no exit code to
    // judge.
    DesktopUrlOpener opener(launcher("broken", "#!/nonexistent/interpreter\n"), clock);
    EXPECT_FALSE(awaitTask(opener.launch(page)));
}

} // namespace
