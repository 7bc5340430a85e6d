
#include "assistant/PocketSphinxModel.h"
#include "assistant/PocketSphinxPlatform.h"
#include "assistant/QtAudioEngine.h"
#include "assistant/SpeechRecognizer.h"
#include "support/AwaitTask.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>
#include <sphinxbase/err.h>

#include <functional>
#include <mutex>

using namespace wenu;

namespace {

// The samples of the 16 kHz mono 16-bit fixture (tests/assistant/data/make-fixtures.sh).
std::vector<qint16> fixtureSamples()
{
    QFile file(QStringLiteral(WENU_SPEECH_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return {};
    const QByteArray pcm = wav.mid(data + 8);
    std::vector<qint16> samples(std::size_t(pcm.size()) / 2);
    std::memcpy(samples.data(), pcm.constData(), samples.size() * 2);
    return samples;
}

std::vector<AudioBuffer> blocksOf(const std::vector<qint16> &samples)
{
    std::vector<AudioBuffer> blocks;
    for (std::size_t at = 0; at < samples.size(); at += 1024) {
        const std::size_t end = std::min(samples.size(), at + 1024);
        blocks.push_back(
            AudioBuffer{{16000, 1}, std::vector<qint16>(samples.begin() + long(at), samples.begin() + long(end))});
    }
    return blocks;
}

// Plays the fixture into the tap, a block per event-loop turn, as a microphone would.
class WavAudioEngine final : public AudioEngine
{
public:
    AudioInputFormat inputFormat() const override { return {16000, 1}; }
    void installTap(int, Tap tap) override { m_tap = std::move(tap); }
    void removeTap() override { m_tap = nullptr; }
    std::optional<QString> start() override
    {
        m_blocks = blocksOf(fixtureSamples());
        m_timer.callOnTimeout([this] {
            if (m_next < m_blocks.size() && m_tap)
                m_tap(m_blocks[m_next++]);
        });
        m_timer.start(0);
        return std::nullopt;
    }
    void stop() override { m_timer.stop(); }

private:
    Tap m_tap;
    std::vector<AudioBuffer> m_blocks;
    std::size_t m_next = 0;
    QTimer m_timer;
};

// PocketSphinx with the fixture for a microphone.
class WavSpeechPlatform final : public SpeechPlatform
{
public:
    MicrophoneAuthorization microphoneStatus() const override { return MicrophoneAuthorization::authorized; }
    SpeechAuthorization speechStatus() const override { return sphinx.speechStatus(); }
    QCoro::Task<bool> requestMicrophoneAccess() override { co_return true; }
    QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() override
    {
        return sphinx.requestSpeechAuthorization();
    }
    bool isRecognizerAvailable() const override { return sphinx.isRecognizerAvailable(); }
    bool isPreparingRecognizer() const override { return sphinx.isPreparingRecognizer(); }
    std::unique_ptr<AudioEngine> makeAudioEngine() override { return std::make_unique<WavAudioEngine>(); }
    std::shared_ptr<RecognitionRequest> makeRecognitionRequest() override { return sphinx.makeRecognitionRequest(); }
    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                      RecognitionTask::ReportHandler handler) override
    {
        return sphinx.startRecognition(std::move(request), std::move(handler));
    }

    PocketSphinxPlatform sphinx;
};

struct Reports
{
    std::mutex mutex;
    QList<SpeechResult> results;
    QStringList errors;

    RecognitionTask::ReportHandler handler()
    {
        return [this](std::optional<SpeechResult> result, std::optional<QString> error) {
            std::lock_guard lock(mutex);
            if (result)
                results.append(*result);
            if (error)
                errors.append(*error);
        };
    }
    bool hasFinal()
    {
        std::lock_guard lock(mutex);
        return !results.isEmpty() && results.last().isFinal;
    }
};

} // namespace

// The fixture says "buy milk tomorrow morning". Synthetic speech is hard on the
// model: the first utterance of a decoder, before it has adapted to the
// speaker, comes out mostly as other words; later ones end in the right two.
const QString heardWords = QStringLiteral("tomorrow morning");

// The final transcript of the fixture fed in blocks of the given shape.
QString transcribeFixture(PocketSphinxPlatform &platform, const std::function<AudioBuffer(const AudioBuffer &)> &shape)
{
    auto request = platform.makeRecognitionRequest();
    request->setReportsPartialResults(true);
    Reports reports;
    auto task = platform.startRecognition(request, reports.handler());
    for (const AudioBuffer &block : blocksOf(fixtureSamples()))
        request->append(shape(block));
    request->endAudio();
    EXPECT_TRUE(waitUntil([&] { return reports.hasFinal(); }));
    task.reset();
    EXPECT_TRUE(reports.errors.isEmpty());
    EXPECT_GE(reports.results.size(), 2) << "partial results before the final one";
    return reports.results.isEmpty() ? QString() : reports.results.last().text;
}

TEST(PocketSphinxTest, TheModelHearsTheFixtureWhateverTheInputFormat)
{
    ASSERT_FALSE(fixtureSamples().empty());
    PocketSphinxPlatform monoPlatform;
    PocketSphinxPlatform stereoPlatform;
    ASSERT_EQ(awaitTask(monoPlatform.requestSpeechAuthorization()), SpeechAuthorization::authorized);
    ASSERT_EQ(awaitTask(stereoPlatform.requestSpeechAuthorization()), SpeechAuthorization::authorized);
    EXPECT_TRUE(monoPlatform.isRecognizerAvailable());

    const auto asItIs = [](const AudioBuffer &block) { return block; };
    const QString mono = transcribeFixture(monoPlatform, asItIs);
    // Stereo at 32 kHz goes through the conversion to what the decoder takes
    // and must come out as the same samples, so as the same words.
    const QString stereo = transcribeFixture(stereoPlatform, [](const AudioBuffer &block) {
        AudioBuffer converted{{32000, 2}, {}};
        for (qint16 sample : block.samples)
            converted.samples.insert(converted.samples.end(), {sample, sample, sample, sample});
        return converted;
    });
    EXPECT_FALSE(mono.isEmpty());
    EXPECT_EQ(stereo, mono);

    const QString again = transcribeFixture(monoPlatform, asItIs);
    EXPECT_TRUE(again.contains(heardWords)) << again.toStdString();
}

// The library's log belongs to the whole process: a load that opened its own
// log file closed the one another load had just opened, twice over.
TEST(PocketSphinxTest, ModelsLoadingSideBySideLeaveTheLibrarysLogAlone)
{
    PocketSphinxModel first(PocketSphinxModel::Paths::usEnglish(), PocketSphinxModel::DecoderSettings::dictation());
    PocketSphinxModel second(PocketSphinxModel::Paths::usEnglish(), PocketSphinxModel::DecoderSettings::dictation());
    first.startLoading();
    second.startLoading();
    EXPECT_TRUE(awaitTask(first.load()));
    EXPECT_TRUE(awaitTask(second.load()));
    EXPECT_EQ(err_get_logfp(), nullptr) << "logging is off, with no file of a decoder's own";
}

TEST(PocketSphinxTest, ADictationThroughTheRecognizerEndsWithATranscript)
{
    WavSpeechPlatform platform;
    SpeechRecognizer recognizer(platform);
    ASSERT_TRUE(awaitTask(recognizer.requestPermissions()));
    QStringList texts;
    QObject::connect(&recognizer, &SpeechRecognizer::recognizedTextChanged,
                     [&] { texts.append(recognizer.recognizedText()); });

    // The pause after the words ends each dictation by itself; the second
    // comes after the decoder has heard the speaker once.
    for (int dictation = 0; dictation < 2; ++dictation) {
        texts.clear();
        recognizer.startListening();
        ASSERT_TRUE(recognizer.isListening());
        ASSERT_TRUE(waitUntil([&] { return !recognizer.isListening(); }));
        EXPECT_GE(texts.size(), 2) << "partial results before the final one";
    }
    EXPECT_TRUE(recognizer.recognizedText().contains(heardWords)) << recognizer.recognizedText().toStdString();
}

TEST(PocketSphinxTest, AMissingModelIsNoSpeechRecognition)
{
    PocketSphinxPlatform platform(
        {QStringLiteral("/nonexistent/hmm"), QStringLiteral("/nonexistent/lm"), QStringLiteral("/nonexistent/dict")});
    EXPECT_EQ(awaitTask(platform.requestSpeechAuthorization()), SpeechAuthorization::restricted);
    EXPECT_EQ(platform.speechStatus(), SpeechAuthorization::restricted);
    EXPECT_FALSE(platform.isRecognizerAvailable());
}

TEST(QtAudioEngineTest, WithoutAnInputDeviceTheFormatIsEmptyAndNothingStarts)
{
    QtAudioEngine engine{QAudioDevice()};
    EXPECT_EQ(engine.inputFormat().sampleRate, 0);
    bool tapped = false;
    engine.installTap(1024, [&](const AudioBuffer &) { tapped = true; });
    EXPECT_EQ(engine.start(), QStringLiteral("No audio input device is available."));
    engine.stop();
    EXPECT_FALSE(tapped);
}
