#pragma once

#include "assistant/RecognitionRequest.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace wenu {

// The audio of one dictation for PocketSphinx: blocks converted to 16 kHz mono
// as they arrive, queued for the decoding thread.
class PocketSphinxRequest final : public RecognitionRequest
{
public:
    static constexpr int decoderSampleRate = 16000;
    // About half a minute of audio waiting at most; later blocks are dropped.
    static constexpr std::size_t maxQueuedSamples = 30 * decoderSampleRate;

    void setReportsPartialResults(bool on) override { m_partialResults = on; }
    bool reportsPartialResults() const { return m_partialResults; }
    void append(const AudioBuffer &buffer) override;
    void endAudio() override;

    // Blocks until audio, the end of the audio or `stop` is set (then nothing).
    std::optional<std::vector<qint16>> nextBlock(const std::atomic<bool> &stop);
    // Wakes a waiting nextBlock() so it sees its stop flag.
    void wake();

private:
    std::vector<qint16> toDecoderFormat(const AudioBuffer &buffer);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<qint16>> m_blocks;
    std::size_t m_queuedSamples = 0;
    bool m_ended = false;
    std::atomic<bool> m_partialResults{false};
    double m_resamplePosition = 0; // where the next output sample falls in the input
};

} // namespace wenu
