/*
 * Carries dictation audio from the capture side to the decoding thread through a mutex-guarded
 * queue. append() converts each block and queues it, while nextBlock() sleeps until there is
 * audio, an end or a stop. After endAudio() further blocks are ignored, yet those already queued
 * are still handed out.
 */
#include "assistant/PocketSphinxRequest.h"

namespace wenu {

std::vector<qint16> PocketSphinxRequest::toDecoderFormat(const AudioBuffer &buffer)
{
    const int channels = qMax(1, buffer.format.channelCount);
    const std::size_t frames = buffer.samples.size() / std::size_t(channels);
    std::vector<qint16> mono(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        int sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += buffer.samples[frame * std::size_t(channels) + std::size_t(channel)];
        mono[frame] = qint16(sum / channels);
    }
    if (buffer.format.sampleRate == decoderSampleRate || buffer.format.sampleRate <= 0)
        return mono;

    // Nearest-frame resampling: only used when the device could not deliver 16 kHz.
    const double step = buffer.format.sampleRate / decoderSampleRate;
    // At 48000 Hz step is 3: a 1024-frame block yields frames 0, 3 and so on to 1023 and leaves
    // position at 1026, so 2 is carried over and the next block starts at its frame 2.
    std::vector<qint16> resampled;
    double position = m_resamplePosition;
    for (; position < double(frames); position += step)
        resampled.push_back(mono[std::size_t(position)]);
    m_resamplePosition = position - double(frames);
    return resampled;
}

void PocketSphinxRequest::append(const AudioBuffer &buffer)
{
    std::lock_guard lock(m_mutex);
    if (m_ended)
        return;
    std::vector<qint16> block = toDecoderFormat(buffer);
    if (block.empty() || m_queuedSamples + block.size() > maxQueuedSamples)
        return;
    m_queuedSamples += block.size();
    m_blocks.push_back(std::move(block));
    m_changed.notify_all();
}

void PocketSphinxRequest::endAudio()
{
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

void PocketSphinxRequest::wake()
{
    // Taking the lock keeps a stop flag set just before from slipping in between the waiter's
    // check and its sleep, which would lose the notification.
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

std::optional<std::vector<qint16>> PocketSphinxRequest::nextBlock(const std::atomic<bool> &stop)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return stop.load() || !m_blocks.empty() || m_ended; });
    if (stop.load() || m_blocks.empty())
        return std::nullopt;
    std::vector<qint16> block = std::move(m_blocks.front());
    m_blocks.pop_front();
    m_queuedSamples -= block.size();
    return block;
}

} // namespace wenu
