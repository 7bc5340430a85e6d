/*
 * Drives a dictation from permission checks to recognized text. startListening() checks access,
 * has the recognizer loaded if needed and leads to beginDictation(), which joins capture, request
 * and recognition task; reports return through the event loop to handleRecognitionResult().
 * m_isListening guards against a second start, and m_starts tells a load that finishes late
 * whether its dictation is still the current one. Both stopListening() and failStart() let the
 * recognizer go again.
 */
#include "assistant/SpeechRecognizer.h"

#include "assistant/SpeechPlatform.h"
#include "base/Log.h"

#include <QPointer>

namespace wenu {

// The platform is held by reference and used in the destructor, so it must outlive this object.
SpeechRecognizer::SpeechRecognizer(SpeechPlatform &platform, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
{ }

SpeechRecognizer::~SpeechRecognizer()
{
    // The capture first, so no block reaches a request that is going away;
    // the task's destructor waits for its reports to stop, and the recognizer
    // it decodes with goes after it.
    if (m_audioEngine) {
        m_audioEngine->stop();
        m_audioEngine->removeTap();
    }
    if (m_recognitionTask)
        m_recognitionTask->cancel();
    m_recognitionTask.reset();
    m_platform.releaseRecognizer();
}

void SpeechRecognizer::setRecognizedText(const QString &text)
{
    if (m_recognizedText == text)
        return;
    m_recognizedText = text;
    Q_EMIT recognizedTextChanged();
}

void SpeechRecognizer::setIsListening(bool listening)
{
    if (m_isListening == listening)
        return;
    m_isListening = listening;
    Q_EMIT isListeningChanged();
}

// Ends a start that failed before capture ran: m_isListening must drop back, or the next
// startListening() would stop at its first check.
void SpeechRecognizer::failStart(const QString &message)
{
    logLine(QStringLiteral("❌"), message);
    setIsListening(false);
    m_platform.releaseRecognizer();
}

// Checks run from microphone to speech to recognizer, and a refusal returns with m_isListening
// still false, so the user can try again.
void SpeechRecognizer::startListening()
{
    if (m_isListening) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("Already listening"));
        return;
    }
    const MicrophoneAuthorization microphone = m_platform.microphoneStatus();
    const SpeechAuthorization speech = m_platform.speechStatus();
    logLine(QStringLiteral("🔐"),
            QStringLiteral("Starting speech recognition - Mic status: %1, Speech status: %2")
                .arg(int(microphone))
                .arg(int(speech)));

    if (microphone != MicrophoneAuthorization::authorized) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Microphone permission not authorized (status: %1)").arg(int(microphone)));
        // The answer is only logged: the user starts again once access is granted.
        QCoro::connect(m_platform.requestMicrophoneAccess(), this, [](bool granted) {
            logLine(QStringLiteral("🎤"), QStringLiteral("Microphone permission request result: ") + boolText(granted));
        });
        return;
    }
    if (speech != SpeechAuthorization::authorized) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Speech recognition permission not authorized (status: %1)").arg(int(speech)));
        QCoro::connect(m_platform.requestSpeechAuthorization(), this, [](SpeechAuthorization status) {
            logLine(QStringLiteral("🗣️"),
                    QStringLiteral("Speech recognition permission request result: %1").arg(int(status)));
        });
        return;
    }
    if (!m_platform.isRecognizerAvailable()) {
        logLine(QStringLiteral("❌"), QStringLiteral("Speech recognizer not available"));
        return;
    }

    // Set before any wait, so a second call is turned away and stopListening() can call off a
    // dictation that is still loading.
    setIsListening(true);
    setRecognizedText(QString());
    // Say this start is number 1: a stop makes the counter 2 and a new start 3, so the first load
    // wakes with 1, sees 3 and leaves.
    const quint64 start = ++m_starts;
    if (m_platform.isRecognizerReady()) {
        beginDictation();
        return;
    }
    // The recognizer is loaded only now that the dictation passed its checks:
    // the dictation shows as started and begins once it is there.
    logLine(QStringLiteral("🎤"), QStringLiteral("Waiting for the speech recognizer to load"));
    startWhenPrepared(start);
}

QCoro::Task<> SpeechRecognizer::startWhenPrepared(quint64 start)
{
    const QPointer<SpeechRecognizer> self(this);
    const bool ready = co_await m_platform.prepareRecognizer();
    // self is tested first because the other two read members of an object that may have been
    // destroyed during the wait. Nothing is released here: a stop has already done so, and a newer
    // dictation may need the recognizer.
    if (!self || start != m_starts || !m_isListening)
        co_return;
    if (!ready) {
        failStart(QStringLiteral("Speech recognizer not available"));
        co_return;
    }
    beginDictation();
}

// Runs with m_isListening set and the recognizer ready. Capture starts before the recognition, so
// when the device fails no task has been made for this dictation.
void SpeechRecognizer::beginDictation()
{
    m_audioEngine = m_platform.makeAudioEngine();
    if (!m_audioEngine)
        return failStart(QStringLiteral("Failed to create audio engine"));
    m_recognitionRequest = m_platform.makeRecognitionRequest();
    if (!m_recognitionRequest)
        return failStart(QStringLiteral("Failed to create recognition request"));
    m_recognitionRequest->setReportsPartialResults(true);

    const AudioInputFormat format = m_audioEngine->inputFormat();
    if (!(format.sampleRate > 0))
        return failStart(QStringLiteral("Invalid audio format - sample rate is 0. Microphone may not be accessible."));
    logLine(QStringLiteral("🎤"),
            QStringLiteral("Audio format: %1 Hz, %2 channels")
                .arg(QString::number(format.sampleRate, 'f', 1))
                .arg(format.channelCount));

    // The tap holds the request it was installed for, so a stop that clears
    // the field never leaves it writing to a request that is gone.
    std::weak_ptr<RecognitionRequest> request = m_recognitionRequest;
    m_audioEngine->installTap(tapBufferFrames, [request](const AudioBuffer &buffer) {
        if (auto target = request.lock())
            target->append(buffer);
    });

    if (const std::optional<QString> failure = m_audioEngine->start()) {
        logLine(QStringLiteral("❌"), QStringLiteral("Error starting audio engine: ") + escapedForLog(*failure));
        // The tap and the request are in place by now, so the full stop is used, which removes
        // both.
        stopListening();
        return;
    }
    logLine(QStringLiteral("✅"), QStringLiteral("Audio engine started successfully"));

    // Reports come from the recognizer's thread; each is handled on ours.
    // The task stops reporting before this object's destruction gets past its
    // members, so posting to it is safe; the guard drops what is still queued.
    const QPointer<SpeechRecognizer> self(this);
    m_recognitionTask = m_platform.startRecognition(
        m_recognitionRequest,
        [recognizer = this, self](std::optional<SpeechResult> result, std::optional<QString> error) {
            // Queued, as a final result or an error leads to stopListening(), which destroys the
            // task; PocketSphinxTask joins its thread there, and that thread cannot join itself.
            QMetaObject::invokeMethod(
                recognizer,
                [self, result, error] {
                    if (self)
                        self->handleRecognitionResult(result, error);
                },
                Qt::QueuedConnection);
        });
    logLine(QStringLiteral("✅"), QStringLiteral("Started speech recognition"));
}

void SpeechRecognizer::handleRecognitionResult(const std::optional<SpeechResult> &result,
                                               const std::optional<QString> &error)
{
    if (result) {
        setRecognizedText(result->text);
        logLine(QStringLiteral("🎤"), QStringLiteral("Recognized: ") + escapedForLog(result->text));
        if (result->isFinal) {
            logLine(QStringLiteral("🎤"), QStringLiteral("Final result received"));
            stopListening();
        }
    }
    // Checked apart from the result: if both come and the result was final, the second
    // stopListening() finds m_isListening false and returns.
    if (error) {
        logLine(QStringLiteral("❌"), QStringLiteral("Speech recognition error: ") + escapedForLog(*error));
        stopListening();
    }
}

void SpeechRecognizer::stopListening()
{
    if (!m_isListening)
        return;
    ++m_starts;
    // Cleared before the teardown, so a slot that calls stopListening() again returns at once.
    setIsListening(false);
    if (m_audioEngine) {
        m_audioEngine->stop();
        m_audioEngine->removeTap();
    }
    if (m_recognitionRequest)
        m_recognitionRequest->endAudio();
    if (m_recognitionTask)
        m_recognitionTask->cancel();
    m_audioEngine.reset();
    m_recognitionRequest.reset();
    m_recognitionTask.reset();
    // Comes after the task is gone, since the task decodes with the recognizer.
    m_platform.releaseRecognizer();
    logLine(QStringLiteral("🛑"), QStringLiteral("Stopped speech recognition"));
}

QCoro::Task<bool> SpeechRecognizer::requestPermissions()
{
    const QPointer<SpeechRecognizer> self(this);
    const SpeechAuthorization speech = co_await m_platform.requestSpeechAuthorization();
    // The object may be gone after each wait, and m_platform is reached through it.
    if (!self)
        co_return false;
    // Asked even when speech was refused, so a denial of either is logged.
    const bool microphone = co_await m_platform.requestMicrophoneAccess();
    if (!self)
        co_return false;
    if (speech != SpeechAuthorization::authorized)
        logLine(QStringLiteral("❌"), QStringLiteral("Speech recognition permission denied"));
    if (!microphone)
        logLine(QStringLiteral("❌"), QStringLiteral("Microphone permission denied"));
    co_return speech == SpeechAuthorization::authorized &&microphone;
}

} // namespace wenu
