/*
 * Tests the speech module loader with unusable modules and with the built one. Both ways
 * makePlatform() gives a platform, so a caller has no null to handle and learns of a failed load
 * from restricted statuses, error() and one log line. The built module is taken as far as making a
 * request; nothing is recognized here.
 */
#include "support/LogRecorder.h"

#include "assistant/SpeechPlatform.h"
#include "assistant/SpeechRecognizer.h"
#include "assistant/SpeechStack.h"
#include "assistant/SpeechStackLoader.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// One way for a module to be unusable, with the text its error must contain.
struct BadModule
{
    const char *name;
    // The module path, made in a scratch folder when needed.
    std::function<QString(const QTemporaryDir &)> path;
    // A piece of the error the user is shown.
    QString says;
};

} // namespace

TEST(SpeechStackLoaderTest, AnUnusableModuleLeavesSpeechRestrictedWithAPlainReason)
{
    // Loads like any valid library but has no speech entry point, so the failure comes from the
    // symbol search.
    const QString qtCore = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    const std::vector<BadModule> cases{
        {"missing", [](const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("wenu-speech.so")); },
         QStringLiteral("no module at ")},
        // A bare name would let the dynamic loader search for it.
        {"relative", [](const QTemporaryDir &) { return QStringLiteral("wenu-speech.so"); },
         QStringLiteral("not absolute")},
        {"not a library",
         [](const QTemporaryDir &dir) {
             // Flushed and closed when the lambda returns, before the loader opens it.
             QFile file(dir.filePath(QStringLiteral("wenu-speech.so")));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not an ELF file");
             return file.fileName();
         },
         QStringLiteral("wenu-speech.so")},
        {"a library without the entry point", [&](const QTemporaryDir &) { return qtCore; },
         QStringLiteral("wenu_speech_stack")},
    };
    for (const BadModule &bad : cases) {
        SCOPED_TRACE(bad.name);
        QTemporaryDir dir;
        SpeechStackLoader loader(bad.path(dir));
        // Made before the first stack() call, which is when the loader tries the module and logs
        // the failure.
        LogRecorder log;
        EXPECT_EQ(loader.stack(), nullptr);
        EXPECT_TRUE(loader.error().startsWith(QStringLiteral("speech is unavailable: "))) << qPrintable(loader.error());
        EXPECT_TRUE(loader.error().contains(bad.says)) << qPrintable(loader.error());
        EXPECT_EQ(loader.stack(), nullptr);
        EXPECT_EQ(log.lines.size(), 1) << "the failure is logged once";

        // A dictation over what the loader gives fails to start, without crashing.
        const std::unique_ptr<SpeechPlatform> platform = loader.makePlatform();
        // An ASSERT, because the platform is dereferenced from here on.
        ASSERT_TRUE(platform);
        EXPECT_EQ(platform->microphoneStatus(), MicrophoneAuthorization::restricted);
        EXPECT_EQ(platform->speechStatus(), SpeechAuthorization::restricted);
        // Declared after the platform it works on, so it is destroyed first.
        SpeechRecognizer recognizer(*platform);
        recognizer.startListening();
        EXPECT_FALSE(recognizer.isListening());
        EXPECT_FALSE(recognizer.hasAudioEngine());
        // Gives false instead of waiting for an answer that no module could deliver.
        EXPECT_FALSE(QCoro::waitFor(recognizer.requestPermissions()));
    }
}

TEST(SpeechStackLoaderTest, TheBuiltModuleGivesAWorkingRecognizer)
{
    SpeechStackLoader loader(QStringLiteral(WENU_SPEECH_MODULE));
    SpeechStack *stack = loader.stack();
    ASSERT_NE(stack, nullptr) << qPrintable(loader.error());
    EXPECT_TRUE(loader.error().isEmpty());
    // The second call gives the same pointer, so the stack is kept and not made anew.
    EXPECT_EQ(loader.stack(), stack);
    EXPECT_TRUE(stack->isModelInstalled());

    // Declared after the loader, so the platform goes before the loader that supplied it.
    const std::unique_ptr<SpeechPlatform> platform = loader.makePlatform();
    ASSERT_TRUE(platform);
    // The task is run to its end here, and the answer comes without anyone being asked.
    EXPECT_EQ(QCoro::waitFor(platform->requestSpeechAuthorization()), SpeechAuthorization::authorized);
    EXPECT_TRUE(platform->isRecognizerAvailable());
    EXPECT_TRUE(platform->makeRecognitionRequest());
}
