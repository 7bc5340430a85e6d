/*
 * Captures microphone audio and cuts it into blocks of a fixed number of frames for the installed
 * tap. start() opens the device in the format chosen at construction; each readyRead then runs
 * readCaptured(), which calls the tap directly on the thread handling that signal. stop() drops
 * the connection and the incomplete block, but leaves the tap installed until removeTap().
 */
#include "assistant/QtAudioEngine.h"

#include <QAudioSource>
#include <QIODevice>

#include <cstring>

namespace wenu {

namespace {

QAudioFormat captureFormat(const QAudioDevice &device)
{
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || device.isFormatSupported(format))
        return format;
    const QAudioFormat preferred = device.preferredFormat();
    // Only rate and channels follow the device; the samples stay 16-bit because readCaptured()
    // copies them as qint16.
    format.setSampleRate(preferred.sampleRate());
    format.setChannelCount(preferred.channelCount());
    return format;
}

QString errorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError: return QStringLiteral("The audio input device could not be opened.");
    case QAudio::IOError: return QStringLiteral("The audio input device could not be read.");
    case QAudio::UnderrunError: return QStringLiteral("The audio input ran out of data.");
    case QAudio::FatalError: return QStringLiteral("The audio input is not usable.");
    case QAudio::NoError: break;
    }
    return {};
}

} // namespace

QtAudioEngine::QtAudioEngine(const QAudioDevice &device)
    : m_device(device)
    , m_format(captureFormat(device))
{ }

QtAudioEngine::~QtAudioEngine()
{
    stop();
}

AudioInputFormat QtAudioEngine::inputFormat() const
{
    if (m_device.isNull())
        return {};
    return AudioInputFormat{double(m_format.sampleRate()), m_format.channelCount()};
}

void QtAudioEngine::installTap(int bufferFrames, Tap tap)
{
    m_bufferFrames = bufferFrames;
    m_tap = std::move(tap);
}

void QtAudioEngine::removeTap()
{
    m_tap = nullptr;
    m_pending.clear();
}

std::optional<QString> QtAudioEngine::start()
{
    if (m_device.isNull())
        return QStringLiteral("No audio input device is available.");
    m_source = std::make_unique<QAudioSource>(m_device, m_format);
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        const QString failure = errorText(m_source->error());
        m_source.reset();
        // A source that gives no input yet reports NoError has an empty text, so the open error
        // stands in for it.
        return failure.isEmpty() ? errorText(QAudio::OpenError) : failure;
    }
    QObject::connect(m_input, &QIODevice::readyRead, m_input, [this] { readCaptured(); });
    return std::nullopt;
}

void QtAudioEngine::stop()
{
    if (m_input)
        QObject::disconnect(m_input, nullptr, nullptr, nullptr);
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_pending.clear();
}

void QtAudioEngine::readCaptured()
{
    if (!m_input)
        return;
    m_pending += m_input->readAll();
    if (!m_tap || m_bufferFrames <= 0) {
        // Audio without a tap is thrown away, so none of it piles up or reaches a tap installed
        // later.
        m_pending.clear();
        return;
    }
    const int channels = qMax(1, m_format.channelCount());
    const qsizetype blockBytes = qsizetype(m_bufferFrames) * channels * qsizetype(sizeof(qint16));
    // With 1024 mono frames a block is 2048 bytes: 5000 pending bytes give two calls and leave 904
    // for the next read.
    while (m_pending.size() >= blockBytes) {
        AudioBuffer buffer{inputFormat(), std::vector<qint16>(std::size_t(blockBytes) / sizeof(qint16))};
        std::memcpy(buffer.samples.data(), m_pending.constData(), std::size_t(blockBytes));
        m_pending.remove(0, blockBytes);
        m_tap(buffer);
    }
}

} // namespace wenu
