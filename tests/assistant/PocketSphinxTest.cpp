#include "SpeechFixture.h"

#include "assistant/PocketSphinxModel.h"
#include "assistant/PocketSphinxRequest.h"
#include "assistant/QtAudioEngine.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>
#include <sphinxbase/err.h>

#include <functional>
#include <mutex>
#include <thread>

using namespace wenu;
using namespace wenu::test;

namespace {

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

std::unique_ptr<PocketSphinxModel> loadModel()
{
    return PocketSphinxModel::load(PocketSphinxPaths::usEnglish(), PocketSphinxDecoderSettings::dictation());
}

// Synthetic speech is hard on the model: the first utterance of a decoder,
// before it has adapted to the speaker, comes out mostly as other words;
// later ones end in the right two.
const QString heardWords = QStringLiteral("tomorrow morning");

// The final transcript of the fixture fed in blocks of the given shape.
QString transcribeFixture(PocketSphinxModel &model, const std::function<AudioBuffer(const AudioBuffer &)> &shape)
{
    auto request = std::make_shared<PocketSphinxRequest>();
    request->setReportsPartialResults(true);
    Reports reports;
    auto task = model.startRecognition(request, reports.handler());
    for (const AudioBuffer &block : blocksOf(fixtureSamples()))
        request->append(shape(block));
    request->endAudio();
    EXPECT_TRUE(waitUntil([&] { return reports.hasFinal(); }));
    task.reset();
    EXPECT_TRUE(reports.errors.isEmpty());
    EXPECT_GE(reports.results.size(), 2) << "partial results before the final one";
    return reports.results.isEmpty() ? QString() : reports.results.last().text;
}

const auto asItIs = [](const AudioBuffer &block) { return block; };

} // namespace

TEST(PocketSphinxTest, TheModelHearsTheFixtureWhateverTheInputFormat)
{
    ASSERT_FALSE(fixtureSamples().empty());
    const std::unique_ptr<PocketSphinxModel> mono = loadModel();
    const std::unique_ptr<PocketSphinxModel> stereo = loadModel();
    ASSERT_TRUE(mono && stereo);

    const QString heardInMono = transcribeFixture(*mono, asItIs);
    // Stereo at 32 kHz goes through the conversion to what the decoder takes
    // and must come out as the same samples, so as the same words.
    const QString heardInStereo = transcribeFixture(*stereo, [](const AudioBuffer &block) {
        AudioBuffer converted{{32000, 2}, {}};
        for (qint16 sample : block.samples)
            converted.samples.insert(converted.samples.end(), {sample, sample, sample, sample});
        return converted;
    });
    EXPECT_FALSE(heardInMono.isEmpty());
    EXPECT_EQ(heardInStereo, heardInMono);

    const QString again = transcribeFixture(*mono, asItIs);
    EXPECT_TRUE(again.contains(heardWords)) << again.toStdString();
}

// A model is let go after each dictation; the next one, loaded afresh, starts
// from what the last had learned of the speaker, not from nothing.
TEST(PocketSphinxTest, AModelLoadedLaterStartsFromWhatTheLastLearnedOfTheSpeaker)
{
    std::unique_ptr<PocketSphinxModel> first = loadModel();
    ASSERT_TRUE(first);
    const std::vector<float> untrained = first->speakerAdaptation();
    transcribeFixture(*first, asItIs);
    const std::vector<float> learned = first->speakerAdaptation();
    ASSERT_FALSE(learned.empty());
    EXPECT_NE(learned, untrained);
    first.reset();

    const std::unique_ptr<PocketSphinxModel> next = loadModel();
    ASSERT_TRUE(next);
    next->adaptTo(learned);
    EXPECT_EQ(next->speakerAdaptation(), learned);
    const QString heard = transcribeFixture(*next, asItIs);
    EXPECT_TRUE(heard.contains(heardWords)) << heard.toStdString();
}

// The library's log belongs to the whole process: a load that opened its own
// log file closed the one another load had just opened, twice over.
TEST(PocketSphinxTest, ModelsLoadingSideBySideLeaveTheLibrarysLogAlone)
{
    std::unique_ptr<PocketSphinxModel> first;
    std::unique_ptr<PocketSphinxModel> second;
    std::thread loadingFirst([&] { first = loadModel(); });
    std::thread loadingSecond([&] { second = loadModel(); });
    loadingFirst.join();
    loadingSecond.join();
    EXPECT_TRUE(first && second);
    EXPECT_EQ(err_get_logfp(), nullptr) << "logging is off, with no file of a decoder's own";
}

TEST(PocketSphinxTest, AMissingModelIsNoRecognizer)
{
    const PocketSphinxPaths missing{QStringLiteral("/nonexistent/hmm"), QStringLiteral("/nonexistent/lm"),
                                    QStringLiteral("/nonexistent/dict")};
    EXPECT_FALSE(missing.isInstalled());
    EXPECT_EQ(PocketSphinxModel::load(missing, PocketSphinxDecoderSettings::dictation()), nullptr);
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
