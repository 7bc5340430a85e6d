#pragma once

#include <QtGlobal>

#include <vector>

namespace wenu {

// The format of an audio input: frames per second and interleaved channels.
struct AudioInputFormat
{
    double sampleRate = 0;
    int channelCount = 0;

    bool operator==(const AudioInputFormat &) const = default;
};

// One block of captured audio, 16-bit samples, channels interleaved.
struct AudioBuffer
{
    AudioInputFormat format;
    std::vector<qint16> samples;

    bool operator==(const AudioBuffer &) const = default;
};

} // namespace wenu
