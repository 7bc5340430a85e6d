#pragma once

#include "assistant/AudioEngine.h"
#include "assistant/RecognitionRequest.h"
#include "assistant/RecognitionTask.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace wenu {

class SpeechPlatform;

// Voice input for one dictation at a time: checks the microphone and speech
// permissions, captures the microphone, feeds a live US-English recognition
// and publishes the best transcription so far. A dictation ends when the owner
// stops it, the recognizer gives its final result, or recognition fails. The
// platform's recognizer is prepared once a start has passed the checks and
// released when the dictation ends.
class SpeechRecognizer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString recognizedText READ recognizedText WRITE setRecognizedText NOTIFY recognizedTextChanged)
    Q_PROPERTY(bool isListening READ isListening WRITE setIsListening NOTIFY isListeningChanged)

public:
    static constexpr int tapBufferFrames = 1024;

    explicit SpeechRecognizer(SpeechPlatform &platform, QObject *parent = nullptr);
    ~SpeechRecognizer() override;

    const QString &recognizedText() const { return m_recognizedText; }
    bool isListening() const { return m_isListening; }
    // The owning screens may write both through their bindings.
    void setRecognizedText(const QString &text);
    void setIsListening(bool listening);

    void startListening();
    void stopListening();
    // True when speech recognition is authorized and microphone access granted.
    QCoro::Task<bool> requestPermissions();

    // What the current or last start left behind, for the screens' diagnostics and tests.
    bool hasAudioEngine() const { return m_audioEngine != nullptr; }
    bool hasRecognitionRequest() const { return m_recognitionRequest != nullptr; }
    bool hasRecognitionTask() const { return m_recognitionTask != nullptr; }

Q_SIGNALS:
    void recognizedTextChanged();
    void isListeningChanged();

private:
    void handleRecognitionResult(const std::optional<SpeechResult> &result, const std::optional<QString> &error);
    void failStart(const QString &message);
    // Goes on with start number `start` once the recognizer is prepared,
    // unless the dictation was stopped or started anew meanwhile.
    QCoro::Task<> startWhenPrepared(quint64 start);
    // Captures the microphone and feeds the recognition: the steps after the checks.
    void beginDictation();

    SpeechPlatform &m_platform;
    QString m_recognizedText;
    bool m_isListening = false;
    std::unique_ptr<AudioEngine> m_audioEngine;
    std::shared_ptr<RecognitionRequest> m_recognitionRequest;
    std::unique_ptr<RecognitionTask> m_recognitionTask;
    // Counts starts and stops, so that a start waiting for the recognizer knows it still stands.
    quint64 m_starts = 0;
};

} // namespace wenu
