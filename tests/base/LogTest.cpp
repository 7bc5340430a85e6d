#include "base/Log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace wenu;

namespace {

struct LogCase
{
    const char *name;
    QString emoji;
    std::optional<QString> tag; // absent: the two-argument form
    QString message;
    QString line;
};

class LogFormat : public ::testing::TestWithParam<LogCase>
{
};

TEST_P(LogFormat, writesEmojiOptionalTagAndMessage)
{
    const LogCase &c = GetParam();
    QStringList lines;
    const LogSink previous = setLogSink([&](const QString &line) { lines << line; });
    if (c.tag)
        logLine(c.emoji, *c.tag, c.message);
    else
        logLine(c.emoji, c.message);
    setLogSink(previous);
    EXPECT_EQ(lines, QStringList{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFormat,
    ::testing::Values(
        LogCase{"tagged", QStringLiteral("✅"), QStringLiteral("RealtimeSync"),
                QStringLiteral("Started listening for user u-1"),
                QStringLiteral("✅ [RealtimeSync] Started listening for user u-1")},
        LogCase{"tagWithSpace", QStringLiteral("📋"), QStringLiteral("Desktop Onboarding"),
                QStringLiteral("Step done"), QStringLiteral("📋 [Desktop Onboarding] Step done")},
        LogCase{"untagged", QStringLiteral("❌"), std::nullopt,
                QStringLiteral("Failed to refresh today's work: timeout"),
                QStringLiteral("❌ Failed to refresh today's work: timeout")},
        LogCase{"emptyTagIsUntagged", QStringLiteral("⚠️"), QString(), QStringLiteral("Low battery"),
                QStringLiteral("⚠️ Low battery")}),
    [](const auto &info) { return std::string(info.param.name); });

// Without a sink a line goes to standard output as UTF-8 with a newline, and is
// flushed at once so it interleaves correctly with other output.
TEST(Log, writesUtf8LinesToStandardOutput)
{
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    std::fflush(stdout);
    const int savedStdout = ::dup(STDOUT_FILENO);
    ASSERT_GE(savedStdout, 0);
    ::dup2(capture.handle(), STDOUT_FILENO);

    logLine(QStringLiteral("ℹ️"), QStringLiteral("Desktop"), QStringLiteral("Grüße"));
    logLine(QStringLiteral("🔔"), QStringLiteral("Reminder"));

    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);

    QFile written(capture.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("ℹ️ [Desktop] Grüße\n🔔 Reminder\n"));
}

TEST(Log, setLogSinkReturnsThePreviousSink)
{
    QStringList first, second;
    const LogSink original = setLogSink([&](const QString &line) { first << line; });
    const LogSink replaced = setLogSink([&](const QString &line) { second << line; });
    ASSERT_TRUE(replaced);
    replaced(QStringLiteral("via returned sink"));
    logLine(QStringLiteral("🔄"), QStringLiteral("via current sink"));
    setLogSink(original);

    EXPECT_EQ(first, QStringList{QStringLiteral("via returned sink")});
    EXPECT_EQ(second, QStringList{QStringLiteral("🔄 via current sink")});
}

} // namespace
