/*
 * Reads the WAV fixture into samples, cuts them into blocks and lets a timer hand the tap one
 * block per turn of the event loop, so a dictation runs without a microphone.
 */
#include "SpeechFixture.h"

#include <QFile>

#include <cstring>

namespace wenu::test {

std::vector<qint16> fixtureSamples()
{
    QFile file(QStringLiteral(WENU_SPEECH_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return {};
    // The tag and the chunk size after it take four bytes each, hence 8.
    const QByteArray pcm = wav.mid(data + 8);
    // The division drops an odd last byte, so the copy fits both buffers.
    std::vector<qint16> samples(std::size_t(pcm.size()) / 2);
    std::memcpy(samples.data(), pcm.constData(), samples.size() * 2);
    return samples;
}

std::vector<AudioBuffer> blocksOf(const std::vector<qint16> &samples)
{
    std::vector<AudioBuffer> blocks;
    for (std::size_t at = 0; at < samples.size(); at += 1024) {
        // 2,500 samples give blocks of 1,024, 1,024 and 452.
        const std::size_t end = std::min(samples.size(), at + 1024);
        blocks.push_back(
            AudioBuffer{{16000, 1}, std::vector<qint16>(samples.begin() + long(at), samples.begin() + long(end))});
    }
    return blocks;
}

std::optional<QString> WavAudioEngine::start()
{
    m_blocks = blocksOf(fixtureSamples());
    m_timer.callOnTimeout([this] {
        if (m_next < m_blocks.size() && m_tap)
            m_tap(m_blocks[m_next++]);
    });
    m_timer.start(0);
    return std::nullopt;
}

} // namespace wenu::test
