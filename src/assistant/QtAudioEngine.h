#pragma once

#include "assistant/AudioEngine.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QPointer>

#include <memory>

class QAudioSource;
class QIODevice;

namespace wenu {

// Microphone capture through QAudioSource, asking for 16 kHz mono 16-bit audio
// (what the recognizer decodes) and taking the device's own rate and channels
// when it cannot deliver that. Lives on the thread that made it.
class QtAudioEngine final : public AudioEngine
{
public:
    explicit QtAudioEngine(const QAudioDevice &device);
    ~QtAudioEngine() override;

    AudioInputFormat inputFormat() const override;
    void installTap(int bufferFrames, Tap tap) override;
    void removeTap() override;
    std::optional<QString> start() override;
    void stop() override;

private:
    void readCaptured();

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_input;
    Tap m_tap;
    int m_bufferFrames = 0;
    QByteArray m_pending;
};

} // namespace wenu
