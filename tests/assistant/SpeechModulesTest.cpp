/*
 * Loads real shared libraries through the speech and audio loaders and checks, by what is mapped
 * into the process, when the speech module is present. Unusable modules come first, then a load
 * and unload by hand, then whole dictations over a platform that takes its sound from the fixture
 * and its recognizer from OnDemandSpeechPlatform. Loading and recognition go on while awaitTask or
 * waitUntil waits, so a check placed before a wait sees the state the call itself left.
 */
#include "SpeechFixture.h"

#include "support/AwaitTask.h"
#include "support/LogRecorder.h"
#include "support/MappedLibraries.h"

#include "assistant/AudioStack.h"
#include "assistant/AudioStackLoader.h"
#include "assistant/OnDemandSpeechPlatform.h"
#include "assistant/SpeechRecognizer.h"
#include "assistant/SpeechStack.h"
#include "assistant/SpeechStackLoader.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// The build defines both paths. They have to be absolute, as the loader refuses a bare name.
const QString speechModule = QStringLiteral(WENU_SPEECH_MODULE);
const QString audioModule = QStringLiteral(WENU_AUDIO_MODULE);

// One way for a module to be unusable, with the text its error must contain.
struct BadModule
{
    // Goes into SCOPED_TRACE, so a failed check names its case.
    const char *name;
    // The module path, made in a scratch folder when needed.
    std::function<QString(const QTemporaryDir &)> path;
    // A piece of the error the user is shown.
    QString says;
};

// The real platform with the fixture for a microphone.
class WavSpeechPlatform final : public SpeechPlatform
{
public:
    // The microphone answers are fixed, so no sound device is consulted; the speech answers still
    // come from the real platform.
    MicrophoneAuthorization microphoneStatus() const override { return MicrophoneAuthorization::authorized; }
    SpeechAuthorization speechStatus() const override { return real.speechStatus(); }
    QCoro::Task<bool> requestMicrophoneAccess() override { co_return true; }
    QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() override { return real.requestSpeechAuthorization(); }
    bool isRecognizerAvailable() const override { return real.isRecognizerAvailable(); }
    bool isRecognizerReady() const override { return real.isRecognizerReady(); }
    QCoro::Task<bool> prepareRecognizer() override { return real.prepareRecognizer(); }
    void releaseRecognizer() override { real.releaseRecognizer(); }
    std::unique_ptr<AudioEngine> makeAudioEngine() override { return std::make_unique<WavAudioEngine>(); }
    std::shared_ptr<RecognitionRequest> makeRecognitionRequest() override { return real.makeRecognitionRequest(); }
    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                      RecognitionTask::ReportHandler handler) override
    {
        return real.startRecognition(std::move(request), std::move(handler));
    }

    // Has to stand before the member below, whose initializer uses it. Destruction runs in
    // reverse, so it also outlives that member.
    AudioStackLoader audio{audioModule};
    OnDemandSpeechPlatform real{audio, speechModule};
};

} // namespace

TEST(SpeechModulesTest, AnUnusableModuleLeavesItsFeatureUnavailableWithAPlainReason)
{
    // A valid library that belongs to the Qt in use, so loading gets as far as the search for the
    // entry point and fails there.
    const QString qtCore = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    const std::vector<BadModule> cases{
        {"missing", [](const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("wenu-speech.so")); },
         QStringLiteral("no module at ")},
        // A bare name would let the dynamic loader search for it.
        {"relative", [](const QTemporaryDir &) { return QStringLiteral("wenu-speech.so"); },
         QStringLiteral("not absolute")},
        {"not a library",
         [](const QTemporaryDir &dir) {
             // The file is flushed and closed when the lambda returns, before the loader opens the
             // path.
             QFile file(dir.filePath(QStringLiteral("wenu-speech.so")));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not an ELF file");
             return file.fileName();
         },
         QStringLiteral("wenu-speech.so")},
        {"a library without the entry point", [&](const QTemporaryDir &) { return qtCore; },
         QStringLiteral("wenu_speech_stack")},
        // Each module's entry point refuses the other's interface.
        {"the other module", [](const QTemporaryDir &) { return audioModule; }, QStringLiteral("wenu_speech_stack")},
    };
    for (const BadModule &bad : cases) {
        SCOPED_TRACE(bad.name);
        // A new folder for each case keeps the file one case writes from turning up in the
        // "missing" case.
        QTemporaryDir dir;
        const QString path = bad.path(dir);
        SpeechStackLoader loader(path);
        // Made after the loader and still expected to catch the failure, because loading is tried
        // at the first stack() call and not in the constructor.
        LogRecorder log;
        EXPECT_EQ(loader.stack(), nullptr);
        EXPECT_TRUE(loader.error().startsWith(QStringLiteral("speech is unavailable: "))) << qPrintable(loader.error());
        EXPECT_TRUE(loader.error().contains(bad.says)) << qPrintable(loader.error());
        // Asking again gives null again but must add no log line, which the count of one below
        // checks.
        EXPECT_EQ(loader.stack(), nullptr);
        EXPECT_EQ(log.lines.size(), 1) << "the failure is logged once";

        // A dictation over such a module fails to start, without crashing.
        AudioStackLoader audio(dir.filePath(QStringLiteral("wenu-audio.so")));
        OnDemandSpeechPlatform platform(audio, path);
        SpeechRecognizer recognizer(platform);
        EXPECT_FALSE(awaitTask(platform.prepareRecognizer()));
        // No case writes wenu-audio.so, so audio input is missing in all of them and the
        // microphone counts as restricted.
        EXPECT_EQ(platform.microphoneStatus(), MicrophoneAuthorization::restricted);
        // The test does not call audio.stack() itself, so an error here shows that the platform
        // has tried the audio module.
        EXPECT_TRUE(audio.error().startsWith(QStringLiteral("audio input is unavailable: no module at ")));
        recognizer.startListening();
        EXPECT_FALSE(recognizer.isListening());
        EXPECT_FALSE(recognizer.hasAudioEngine());
        EXPECT_FALSE(awaitTask(recognizer.requestPermissions()));
    }
}

TEST(SpeechModulesTest, TheBuiltModulesGiveTheirStacksAndTheSpeechModuleGoesAgain)
{
    AudioStackLoader audio(audioModule);
    ASSERT_NE(audio.stack(), nullptr) << qPrintable(audio.error());
    EXPECT_NE(audio.stack()->makeAudioEngine(), nullptr);
    EXPECT_FALSE(isMapped("wenu-speech.so")) << "asking for the microphone loads no speech";

    SpeechStackLoader speech(speechModule);
    // The pointer is good only until unload(), which takes the module's code out of the process.
    SpeechStack *stack = speech.stack();
    ASSERT_NE(stack, nullptr) << qPrintable(speech.error());
    EXPECT_TRUE(isMapped("wenu-speech.so"));
    // Checked apart from the module, since a library that came in with a module stays mapped for
    // as long as anything else holds it.
    EXPECT_TRUE(isMapped("libpocketsphinx.so"));
    speech.unload();
    EXPECT_FALSE(isMapped("wenu-speech.so"));
    EXPECT_FALSE(isMapped("libpocketsphinx.so"));
    EXPECT_NE(speech.stack(), nullptr) << "loaded again when needed again";
    // The next test expects no speech module to be mapped, so this one must not leave it behind
    // when both run in one process.
    speech.unload();
}

// The speech module and its model are there while a dictation runs and gone
// after it; the next dictation loads them again and still knows the speaker.
TEST(SpeechModulesTest, EachDictationLoadsTheRecognizerAndLetsItGoAfter)
{
    WavSpeechPlatform platform;
    EXPECT_EQ(platform.speechStatus(), SpeechAuthorization::authorized);
    SpeechRecognizer recognizer(platform);
    ASSERT_TRUE(awaitTask(recognizer.requestPermissions()));
    EXPECT_FALSE(isMapped("wenu-speech.so")) << "the permissions are known from the files";

    QStringList texts;
    QObject::connect(&recognizer, &SpeechRecognizer::recognizedTextChanged,
                     [&] { texts.append(recognizer.recognizedText()); });
    // The pause after the words ends each dictation by itself; the second
    // comes after the recognizer has heard the speaker once.
    for (int dictation = 0; dictation < 2; ++dictation) {
        texts.clear();
        recognizer.startListening();
        ASSERT_TRUE(recognizer.isListening());
        // Listening is on as soon as the start returns, but the recognizer becomes ready later,
        // while this waits.
        ASSERT_TRUE(waitUntil([&] { return platform.isRecognizerReady(); }));
        EXPECT_TRUE(isMapped("wenu-speech.so"));
        ASSERT_TRUE(waitUntil([&] { return !recognizer.isListening(); }));
        EXPECT_GE(texts.size(), 2) << "partial results before the final one";
        // All three must be gone before the next round, or the second dictation would not prove a
        // fresh load.
        EXPECT_FALSE(platform.isRecognizerReady());
        EXPECT_FALSE(isMapped("wenu-speech.so"));
        EXPECT_FALSE(isMapped("libpocketsphinx.so"));
    }
    // Looks at the text of the second dictation only, the one made after a full unload and reload.
    EXPECT_TRUE(recognizer.recognizedText().contains(QStringLiteral("tomorrow morning")))
        << recognizer.recognizedText().toStdString();
}

// A dictation stopped while the model loads lets it go once loaded; one
// started again meanwhile takes it.
TEST(SpeechModulesTest, AStopWhileTheModelLoadsLetsItGoOnceLoaded)
{
    for (const bool startAgain : {false, true}) {
        SCOPED_TRACE(startAgain ? "started again" : "stopped");
        WavSpeechPlatform platform;
        SpeechRecognizer recognizer(platform);
        // Nothing waits between these calls, so the stop, and the second start where there is one,
        // come while the model is still loading.
        recognizer.startListening();
        ASSERT_TRUE(recognizer.isListening());
        recognizer.stopListening();
        if (startAgain)
            recognizer.startListening();
        // Either outcome ends the wait: ready if the second start took the model, unloaded if
        // nobody wanted it. The checks below tell which of the two it was.
        ASSERT_TRUE(waitUntil([&] { return platform.isRecognizerReady() || !platform.real.isSpeechModuleLoaded(); }));
        EXPECT_EQ(platform.isRecognizerReady(), startAgain);
        EXPECT_EQ(recognizer.isListening(), startAgain);
        EXPECT_EQ(isMapped("wenu-speech.so"), startAgain);
        // Ends the dictation of the second case and finds nothing to end in the first. No wait
        // follows, so the module has to be gone when the call returns.
        recognizer.stopListening();
        EXPECT_FALSE(isMapped("wenu-speech.so"));
    }
}
