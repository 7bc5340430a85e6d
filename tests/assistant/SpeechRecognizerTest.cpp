/*
 * Drives SpeechRecognizer over a fake platform whose switches decide permissions, loading and
 * failures, and whose engine, request and task record what was done to them. Answers and reports
 * take effect only when the main event loop runs, so a test calls settle() or report() before it
 * looks at the outcome. Log lines are compared as exact text, so rewording a message in the
 * recognizer breaks tests here. The table tests make a platform and a recognizer for each case but
 * write to the fixture's one log.
 */
#include "support/AwaitTask.h"
#include "support/FakeSpeechPlatform.h"
#include "support/LogRecorder.h"

#include "assistant/SpeechRecognizer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// Logged by a full stop, so counting this line tells one stop from two or none.
const QString stopped = QStringLiteral("🛑 Stopped speech recognition");

class SpeechRecognizerTest : public ::testing::Test
{
protected:
    // Stands before the recognizer that works on it, so it is built earlier and destroyed later.
    FakeSpeechPlatform platform;
    std::unique_ptr<SpeechRecognizer> recognizer = std::make_unique<SpeechRecognizer>(platform);
    LogRecorder log;

    // Lets the queued main-thread work (answers, reports) run.
    static void settle() { QCoreApplication::processEvents(); }

    // Sends one report and runs the event loop, so the recognizer has handled it on return. A
    // report can carry a result, an error or both.
    void report(std::optional<SpeechResult> result, std::optional<QString> error = std::nullopt)
    {
        platform.reportFromAnotherThread(std::move(result), std::move(error));
        settle();
    }
};

} // namespace

TEST_F(SpeechRecognizerTest, ADictationRunsFromStartToItsFinalResult)
{
    // Gives the start something to clear, which the empty text below then proves.
    recognizer->setRecognizedText(QStringLiteral("old text"));
    recognizer->startListening();
    EXPECT_TRUE(recognizer->isListening());
    EXPECT_EQ(recognizer->recognizedText(), QString());
    // The whole list is compared, so order counts as well as wording. An authorized permission
    // prints as 3; one not yet determined prints as 0 in the permission test below.
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("🔐 Starting speech recognition - Mic status: 3, Speech status: 3"),
                           QStringLiteral("🎤 Audio format: 16000.0 Hz, 1 channels"),
                           QStringLiteral("✅ Audio engine started successfully"),
                           QStringLiteral("✅ Started speech recognition")}));
    // An ASSERT, because the lines below go through all three pointers.
    ASSERT_TRUE(platform.engine && platform.request && platform.task);
    EXPECT_EQ(platform.engine->tapFrames, 1024);
    EXPECT_TRUE(platform.engine->started);
    EXPECT_TRUE(platform.request->partialResults);

    // As many samples as the tap was asked for, all with the value 7, so the request can be
    // compared with it as a whole.
    const AudioBuffer block{{16000, 1}, std::vector<qint16>(1024, 7)};
    platform.capture(block);
    ASSERT_EQ(platform.request->buffers.size(), 1);
    EXPECT_EQ(platform.request->buffers[0], block);

    // A partial result replaces the text and leaves the dictation running.
    report(SpeechResult{QStringLiteral("buy"), false});
    EXPECT_EQ(recognizer->recognizedText(), QStringLiteral("buy"));
    EXPECT_TRUE(recognizer->isListening());
    // The flag marks the result as final, and that alone ends the dictation: the test makes no
    // stop call.
    report(SpeechResult{QStringLiteral("buy milk"), true});
    EXPECT_EQ(recognizer->recognizedText(), QStringLiteral("buy milk"));
    EXPECT_FALSE(recognizer->isListening());
    EXPECT_TRUE(log.contains(QStringLiteral("🎤 Recognized: buy milk")));
    EXPECT_TRUE(log.contains(QStringLiteral("🎤 Final result received")));
    EXPECT_EQ(log.count(stopped), 1);

    // The platform still reaches the objects it made, so what the stop did to each can be read
    // after the recognizer has dropped them.
    EXPECT_TRUE(platform.engine->stopped);
    EXPECT_TRUE(platform.engine->tapRemoved);
    EXPECT_TRUE(platform.request->ended);
    EXPECT_TRUE(platform.task->cancelled);
    EXPECT_FALSE(recognizer->hasAudioEngine() || recognizer->hasRecognitionRequest()
                 || recognizer->hasRecognitionTask());
    // The tap lets go of the request with the stop.
    platform.capture(block);
    EXPECT_EQ(platform.request->buffers.size(), 1);
}

TEST_F(SpeechRecognizerTest, StartWhileListeningAndStopWhileIdle)
{
    // A stop with nothing running must not even log.
    recognizer->stopListening();
    EXPECT_TRUE(log.lines.isEmpty());

    recognizer->startListening();
    log.lines.clear();
    // The second start only warns. Any other line here would mean that it had touched the running
    // dictation.
    recognizer->startListening();
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("⚠️ Already listening")});

    recognizer->stopListening();
    recognizer->stopListening();
    EXPECT_EQ(log.count(stopped), 1);
}

TEST_F(SpeechRecognizerTest, MissingPermissionsAreAskedForAndTheUserStartsAgain)
{
    platform.microphone = MicrophoneAuthorization::notDetermined;
    platform.speech = SpeechAuthorization::notDetermined;
    // With both permissions undecided only the microphone is asked for, because it is checked
    // first. The start itself fails, and being granted the permission does not resume it.
    recognizer->startListening();
    settle();
    EXPECT_FALSE(recognizer->isListening());
    EXPECT_EQ(platform.microphoneRequests, 1);
    EXPECT_EQ(platform.speechRequests, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Microphone permission not authorized (status: 0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("🎤 Microphone permission request result: true")));

    // The microphone is granted by now, so this start gets one check further and asks for speech
    // recognition.
    recognizer->startListening();
    settle();
    EXPECT_FALSE(recognizer->isListening());
    EXPECT_EQ(platform.speechRequests, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Speech recognition permission not authorized (status: 0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("🗣️ Speech recognition permission request result: 3")));

    // Both permissions are there, so the dictation starts within the call and no settle() is
    // needed.
    recognizer->startListening();
    EXPECT_TRUE(recognizer->isListening());
    EXPECT_EQ(platform.microphoneRequests, 1);
}

TEST_F(SpeechRecognizerTest, AStartWhileTheRecognizerLoadsWaitsForIt)
{
    // A start made while the recognizer is still loading, and how the load and the user go on from
    // there.
    struct Case
    {
        const char *name;
        // What the load reports when it finishes.
        bool loads;
        bool stopFirst;
        // Whether a dictation runs in the end, which needs a load that succeeds and no stop before
        // it.
        bool dictates;
        QString failure;
    };
    const Case cases[] = {
        {"loads", true, false, true, {}},
        {"cannot load", false, false, false, QStringLiteral("❌ Speech recognizer not available")},
        {"stopped while loading", true, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This platform and the recognizer below hide the fixture's own, so no state passes from
        // case to case except the log, which is cleared.
        FakeSpeechPlatform platform;
        platform.recognizerReady = false;
        // Holds the load open until finishPreparing() is called.
        platform.preparing = true;
        SpeechRecognizer recognizer(platform);
        recognizer.setRecognizedText(QStringLiteral("previous"));
        log.lines.clear();

        recognizer.startListening();
        settle();
        // While it waits the recognizer already counts as listening and has cleared the old text,
        // but it has made no audio engine.
        EXPECT_TRUE(recognizer.isListening());
        EXPECT_EQ(recognizer.recognizedText(), QString());
        EXPECT_FALSE(platform.engine);
        EXPECT_TRUE(log.contains(QStringLiteral("🎤 Waiting for the speech recognizer to load")));
        if (c.stopFirst)
            recognizer.stopListening();
        // In the "stopped while loading" case the load succeeds although nobody wants it any more,
        // so the recognizer must be given back at once instead of starting a dictation.
        platform.finishPreparing(c.loads);
        settle();

        EXPECT_EQ(recognizer.isListening(), c.dictates);
        EXPECT_EQ(bool(platform.engine && platform.engine->started && platform.task), c.dictates);
        EXPECT_EQ(log.contains(QStringLiteral("✅ Started speech recognition")), c.dictates);
        EXPECT_EQ(platform.recognizerReady, c.dictates) << "a recognizer no dictation uses is let go";
        if (!c.failure.isEmpty())
            EXPECT_TRUE(log.contains(c.failure));
    }
}

// Nothing of the recognizer is loaded before a start has passed its checks,
// and it is let go however the dictation ends.
TEST_F(SpeechRecognizerTest, TheRecognizerIsLoadedOnlyForADictationAndLetGoWhenItEnds)
{
    using Recognizer = std::unique_ptr<SpeechRecognizer>;
    // One way for a start or a dictation to end, and whether it gets as far as loading the
    // recognizer.
    struct Case
    {
        const char *name;
        // Empty where the platform's defaults will do.
        std::function<void(FakeSpeechPlatform &)> setUp;
        // Empty where the start has already failed by itself. It gets the owning pointer, so that
        // a case can destroy the recognizer.
        std::function<void(FakeSpeechPlatform &, Recognizer &)> end;
        bool loads;
    };
    // Works on the platform of the case, which the fixture's report() would not do.
    const auto reported = [](FakeSpeechPlatform &p, std::optional<SpeechResult> result, std::optional<QString> error) {
        p.reportFromAnotherThread(std::move(result), std::move(error));
        settle();
    };
    // The first four end a dictation that is running, the next two fail after the recognizer has
    // loaded, and the last three fail a check before any load.
    const Case cases[] = {
        {"the owner stops it", {}, [](FakeSpeechPlatform &, Recognizer &r) { r->stopListening(); }, true},
        {"its final result",
         {},
         [&](FakeSpeechPlatform &p, Recognizer &) {
             reported(p, SpeechResult{QStringLiteral("done"), true}, {});
         },
         true},
        {"a recognition error",
         {},
         [&](FakeSpeechPlatform &p, Recognizer &) { reported(p, std::nullopt, QStringLiteral("gone")); },
         true},
        {"its owner goes", {}, [](FakeSpeechPlatform &, Recognizer &r) { r.reset(); }, true},
        {"no audio engine", [](FakeSpeechPlatform &p) { p.canMakeEngine = false; }, {}, true},
        {"the engine does not start",
         [](FakeSpeechPlatform &p) { p.engineStartFailure = QStringLiteral("busy"); },
         {},
         true},
        {"no microphone", [](FakeSpeechPlatform &p) { p.microphone = MicrophoneAuthorization::denied; }, {}, false},
        {"no speech recognition", [](FakeSpeechPlatform &p) { p.speech = SpeechAuthorization::restricted; }, {}, false},
        {"no recognizer", [](FakeSpeechPlatform &p) { p.recognizerAvailable = false; }, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSpeechPlatform platform;
        // Starts unloaded, so a recognizer that is ready later can only come from a preparation.
        platform.recognizerReady = false;
        // Calling an empty std::function throws, hence this check and the one before c.end.
        if (c.setUp)
            c.setUp(platform);
        Recognizer recognizer = std::make_unique<SpeechRecognizer>(platform);
        recognizer->startListening();
        settle();
        EXPECT_EQ(platform.preparations, c.loads ? 1 : 0);
        if (c.end)
            c.end(platform, recognizer);
        EXPECT_FALSE(platform.recognizerReady);
        EXPECT_FALSE(platform.wanted);
        // The case in which the owner goes has reset this pointer.
        if (recognizer)
            EXPECT_FALSE(recognizer->isListening());
    }
}

TEST_F(SpeechRecognizerTest, FailedStartsLeaveTheDictationIdle)
{
    // A start that fails at once, with the line it logs and how far it got.
    struct Case
    {
        const char *name;
        std::function<void(FakeSpeechPlatform &)> setUp;
        QString logLine;
        // True if the start passed its first checks and had cleared the text before it failed.
        bool textCleared;
    };
    const Case cases[] = {
        {"unavailable", [](FakeSpeechPlatform &p) { p.recognizerAvailable = false; },
         QStringLiteral("❌ Speech recognizer not available"), false},
        {"no engine", [](FakeSpeechPlatform &p) { p.canMakeEngine = false; },
         QStringLiteral("❌ Failed to create audio engine"), true},
        {"no request", [](FakeSpeechPlatform &p) { p.canMakeRequest = false; },
         QStringLiteral("❌ Failed to create recognition request"), true},
        {"zero rate",
         [](FakeSpeechPlatform &p) {
             p.engineFormat = {0, 0};
         },
         QStringLiteral("❌ Invalid audio format - sample rate is 0. Microphone may not be accessible."), true},
        {"engine fails", [](FakeSpeechPlatform &p) { p.engineStartFailure = QStringLiteral("Device busy"); },
         QStringLiteral("❌ Error starting audio engine: Device busy"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSpeechPlatform platform;
        c.setUp(platform);
        SpeechRecognizer recognizer(platform);
        recognizer.setRecognizedText(QStringLiteral("previous"));
        // The clear also limits the count after the loop to the last case, so the engine failure
        // has to stay last in the table.
        log.lines.clear();
        QSignalSpy listening(&recognizer, &SpeechRecognizer::isListeningChanged);
        recognizer.startListening();
        EXPECT_FALSE(recognizer.isListening());
        EXPECT_TRUE(log.contains(c.logLine));
        EXPECT_EQ(recognizer.recognizedText().isEmpty(), c.textCleared);
        EXPECT_FALSE(recognizer.hasRecognitionTask());
        // A start that got as far as clearing the text switched listening on and off again, which
        // makes two signals; one refused earlier makes none.
        EXPECT_EQ(listening.count(), c.textCleared ? 2 : 0);
    }
    // Only a start that failed after the engine ran goes through the full stop.
    EXPECT_EQ(log.count(stopped), 1);
}

TEST_F(SpeechRecognizerTest, ZeroSampleRateInstallsNoTapAndKeepsWhatItMade)
{
    // The rate is checked once the engine and the request exist but before the tap goes in.
    platform.engineFormat = {0, 0};
    recognizer->startListening();
    EXPECT_FALSE(recognizer->isListening());
    ASSERT_TRUE(platform.engine);
    EXPECT_FALSE(platform.engine->tap);
    EXPECT_FALSE(platform.engine->started);
    // This failure does not go through the full stop, so the engine and the request stay with the
    // recognizer.
    EXPECT_TRUE(recognizer->hasAudioEngine());
    EXPECT_TRUE(recognizer->hasRecognitionRequest());
    EXPECT_FALSE(platform.task);
}

TEST_F(SpeechRecognizerTest, ResultAndErrorInOneReportUpdateThenStopOnce)
{
    recognizer->startListening();
    // The result is applied before the error ends the dictation. The other order would risk losing
    // the words that came with the error.
    report(SpeechResult{QStringLiteral("partial words"), false}, QStringLiteral("Audio interrupted"));
    EXPECT_EQ(recognizer->recognizedText(), QStringLiteral("partial words"));
    EXPECT_FALSE(recognizer->isListening());
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Speech recognition error: Audio interrupted")));
    EXPECT_EQ(log.count(stopped), 1);

    // Reports after the stop still replace the text; a late error stops nothing more.
    report(SpeechResult{QStringLiteral("late words"), true});
    report(std::nullopt, QStringLiteral("cancelled"));
    EXPECT_EQ(recognizer->recognizedText(), QStringLiteral("late words"));
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Speech recognition error: cancelled")));
    EXPECT_EQ(log.count(stopped), 1);
}

TEST_F(SpeechRecognizerTest, AReportQueuedForAGoneRecognizerIsDropped)
{
    recognizer->startListening();
    // Sent without report(), which would run the event loop: the report must still be queued when
    // the recognizer goes.
    platform.reportFromAnotherThread(SpeechResult{QStringLiteral("words"), true}, std::nullopt);
    recognizer.reset();
    settle();
    EXPECT_FALSE(log.anyContains(QStringLiteral("Recognized")));
    // Destroying a listening recognizer cancels its task, although nobody called stopListening().
    EXPECT_TRUE(platform.task->cancelled);
}

TEST_F(SpeechRecognizerTest, PropertiesNotifyOnlyOnChange)
{
    QSignalSpy text(recognizer.get(), &SpeechRecognizer::recognizedTextChanged);
    recognizer->setRecognizedText(QStringLiteral("a"));
    // Setting the same text again must stay silent, or a binding that writes the property back
    // would be notified for nothing.
    recognizer->setRecognizedText(QStringLiteral("a"));
    EXPECT_EQ(text.count(), 1);
}

TEST_F(SpeechRecognizerTest, RequestPermissionsAsksBothInOrder)
{
    // A refusal of speech does not cut the round short: the microphone is asked for too, and the
    // answer is false because one of the two is missing.
    platform.speechAnswer = SpeechAuthorization::denied;
    EXPECT_FALSE(awaitTask(recognizer->requestPermissions()));
    EXPECT_EQ(platform.speechRequests, 1);
    EXPECT_EQ(platform.microphoneRequests, 1);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("❌ Speech recognition permission denied")});

    log.lines.clear();
    platform.speechAnswer = SpeechAuthorization::authorized;
    // Now speech is granted and the microphone refused, so the log names the other permission.
    platform.microphoneAnswer = false;
    EXPECT_FALSE(awaitTask(recognizer->requestPermissions()));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("❌ Microphone permission denied")});

    log.lines.clear();
    platform.microphoneAnswer = true;
    EXPECT_TRUE(awaitTask(recognizer->requestPermissions()));
    EXPECT_TRUE(log.lines.isEmpty());
}
