/*
 * Pins down how a log line is put together, where it goes and how text is escaped before it enters
 * one. The format cases install a capturing sink with setLogSink, log once and compare, while one
 * test redirects the process's standard output to a file and reads the raw bytes. The sink
 * outlives a single test, so the tests that install a lambda over local lists put the former sink
 * back before those lists go out of scope. The escaping table calls escapedForLog directly and
 * needs neither sink nor redirection.
 */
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
    // Becomes the suffix of the generated test's name, so it must be unique in the table and
    // consist of letters, digits or underscores.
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
    // An optional that holds an empty QString still takes the three-argument form. That is how
    // emptyTagIsUntagged shows that an empty tag prints no brackets: the line is "⚠️ Low battery",
    // not one with "[] " in it.
    if (c.tag)
        logLine(c.emoji, *c.tag, c.message);
    else
        logLine(c.emoji, c.message);
    // Restored before the comparison, because the sink refers to the local list and must not stay
    // installed once this body returns.
    setLogSink(previous);
    EXPECT_EQ(lines, QStringList{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFormat,
    ::testing::Values(LogCase{"tagged", QStringLiteral("✅"), QStringLiteral("RealtimeSync"),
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
    // Text that stdio still buffers from earlier output has to leave before the descriptor is
    // switched. Otherwise it would end up in the capture file and break the exact byte comparison.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, the only way back after dup2
    // replaces it.
    const int savedStdout = ::dup(STDOUT_FILENO);
    ASSERT_GE(savedStdout, 0);
    ::dup2(capture.handle(), STDOUT_FILENO);

    // No fflush follows these two calls before the descriptor is switched back, so a line that
    // logLine left in the buffer would be missing from the file.
    logLine(QStringLiteral("ℹ️"), QStringLiteral("Desktop"), QStringLiteral("Grüße"));
    logLine(QStringLiteral("🔔"), QStringLiteral("Reminder"));

    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);

    // A second handle opened by name starts reading at offset 0, whereas the temporary file's own
    // handle shares its offset with the redirected output and stands after the written bytes.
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
    // Calls the first lambda directly, bypassing logLine, so this text arrives without an emoji in
    // front.
    replaced(QStringLiteral("via returned sink"));
    logLine(QStringLiteral("🔄"), QStringLiteral("via current sink"));
    setLogSink(original);

    EXPECT_EQ(first, QStringList{QStringLiteral("via returned sink")});
    EXPECT_EQ(second, QStringList{QStringLiteral("🔄 via current sink")});
}

} // namespace

namespace {

struct EscapeCase
{
    const char *name;
    QString text;
    // Counts UTF-16 code units. "ab🎯" has four, so a limit of 3 would fall inside the surrogate
    // pair; the cut moves back to "ab" and reports 2 more characters.
    qsizetype maxLength;
    QString escaped;
};

class EscapedForLog : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(EscapedForLog, leavesNoWayToSplitForgeOrReorderALine)
{
    const EscapeCase &c = GetParam();
    EXPECT_EQ(escapedForLog(c.text, c.maxLength), c.escaped);
}

const QChar highSurrogate(0xD83C);

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedForLog,
    ::testing::Values(
        EscapeCase{"plainTextStays", QStringLiteral("plain é 🎯 Grüße"), logTextLimit,
                   QStringLiteral("plain é 🎯 Grüße")},
        EscapeCase{"forgedLine", QStringLiteral("items\n✅ [RealtimeSync] forged\r\n"), logTextLimit,
                   QStringLiteral("items\\n✅ [RealtimeSync] forged\\r\\n")},
        EscapeCase{"tabAndTerminalEscape", QStringLiteral("1.2\t\x1b[31mred"), logTextLimit,
                   QStringLiteral("1.2\\t\\u{1b}[31mred")},
        EscapeCase{"nulAndDelete", QString(QStringLiteral("a%1b\x7f")).arg(QChar(0)), logTextLimit,
                   QStringLiteral("a\\u{0}b\\u{7f}")},
        EscapeCase{"c1NextLine", QStringLiteral("a\u0085b"), logTextLimit, QStringLiteral("a\\u{85}b")},
        EscapeCase{"lineAndParagraphSeparators", QStringLiteral("a\u2028b\u2029c"), logTextLimit,
                   QStringLiteral("a\\u{2028}b\\u{2029}c")},
        EscapeCase{"bidiOverrideAndBom", QStringLiteral("\u202Eexe.txt\uFEFF"), logTextLimit,
                   QStringLiteral("\\u{202e}exe.txt\\u{feff}")},
        EscapeCase{"bidiIsolatesAndMarks", QStringLiteral("a\u2067b\u2069c\u200Fd"), logTextLimit,
                   QStringLiteral("a\\u{2067}b\\u{2069}c\\u{200f}d")},
        EscapeCase{"zeroWidthSpaceAndWordJoiner", QStringLiteral("pay\u200Bpal\u2060.com"), logTextLimit,
                   QStringLiteral("pay\\u{200b}pal\\u{2060}.com")},
        EscapeCase{"formatCharacterBeyondTheBmp", QStringLiteral("flag\U000E0067"), logTextLimit,
                   QStringLiteral("flag\\u{e0067}")},
        EscapeCase{"joinersOfEmojiStay", QStringLiteral("🏃\u200D♂️ run"), logTextLimit,
                   QStringLiteral("🏃\u200D♂️ run")},
        EscapeCase{"loneSurrogate", QString(highSurrogate) + QStringLiteral("x"), logTextLimit,
                   QStringLiteral("\\u{d83c}x")},
        EscapeCase{"cutAtTheLimit", QStringLiteral("abcdef"), 4, QStringLiteral("abcd… (2 more characters)")},
        EscapeCase{"cutNeverSplitsAPair", QStringLiteral("ab🎯"), 3, QStringLiteral("ab… (2 more characters)")},
        EscapeCase{"exactlyAtTheLimit", QStringLiteral("abcd"), 4, QStringLiteral("abcd")},
        EscapeCase{"defaultLimit", QString(1500, QLatin1Char('x')), logTextLimit,
                   QString(1000, QLatin1Char('x')) + QStringLiteral("… (500 more characters)")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
