#pragma once

#include "assistant/AudioEngine.h"

#include <QTimer>

#include <vector>

namespace wenu::test {

// The samples of the 16 kHz mono 16-bit fixture (tests/assistant/data/make-fixtures.sh),
// which says "buy milk tomorrow morning".
std::vector<qint16> fixtureSamples();
// The samples in blocks of 1,024, as a microphone's tap delivers them.
std::vector<AudioBuffer> blocksOf(const std::vector<qint16> &samples);

// Plays the fixture into the tap, a block per event-loop turn, as a microphone would.
class WavAudioEngine final : public AudioEngine
{
public:
    AudioInputFormat inputFormat() const override { return {16000, 1}; }
    void installTap(int, Tap tap) override { m_tap = std::move(tap); }
    void removeTap() override { m_tap = nullptr; }
    std::optional<QString> start() override;
    void stop() override { m_timer.stop(); }

private:
    Tap m_tap;
    std::vector<AudioBuffer> m_blocks;
    std::size_t m_next = 0;
    QTimer m_timer;
};

} // namespace wenu::test
