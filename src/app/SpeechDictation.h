#pragma once

#include "panel/ports/DictationSource.h"

#include <functional>
#include <memory>

namespace wenu {

class SpeechPlatform;
class SpeechRecognizer;

// The chat's voice input over the speech recognizer. The platform (and with
// it the speech model, tens of megabytes) is made on the first dictation, not
// at start-up.
class SpeechDictation : public panel::DictationSource
{
    Q_OBJECT

public:
    using PlatformFactory = std::function<std::unique_ptr<SpeechPlatform>()>;

    explicit SpeechDictation(PlatformFactory makePlatform, QObject *parent = nullptr);
    ~SpeechDictation() override;

    bool isListening() const override;
    QString recognizedText() const override;
    QCoro::Task<bool> requestPermissions() override;
    void startListening() override;
    void stopListening() override;

    bool hasRecognizer() const { return m_recognizer != nullptr; }

private:
    SpeechRecognizer &recognizer();

    PlatformFactory m_makePlatform;
    std::unique_ptr<SpeechPlatform> m_platform;
    std::unique_ptr<SpeechRecognizer> m_recognizer;
};

} // namespace wenu
