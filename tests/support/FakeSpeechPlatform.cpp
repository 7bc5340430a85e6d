/*
 * Plays the speech platform without a microphone or recogniser. The make functions and
 * startRecognition() each store a fresh record and return an object that shares it, so a test can
 * still read the record after the object is destroyed. capture() and reportFromAnotherThread()
 * send audio and results through the callbacks kept in those records. Permission and loading calls
 * answer from member values, except that prepareRecognizer() can be left waiting for
 * finishPreparing().
 */
#include "support/FakeSpeechPlatform.h"

#include <thread>

namespace wenu::test {

namespace {

class FakeEngine final : public AudioEngine
{
public:
    explicit FakeEngine(std::shared_ptr<FakeSpeechPlatform::EngineRecord> record)
        : m_record(std::move(record))
    { }
    AudioInputFormat inputFormat() const override { return m_record->format; }
    void installTap(int bufferFrames, Tap tap) override
    {
        m_record->tapFrames = bufferFrames;
        m_record->tap = std::move(tap);
    }
    void removeTap() override
    {
        m_record->tap = nullptr;
        // Tells a tap that was removed from one that was never installed, as both leave the
        // callback empty.
        m_record->tapRemoved = true;
    }
    std::optional<QString> start() override
    {
        // An empty startFailure means success, so started becomes true just when no failure is
        // returned.
        m_record->started = !m_record->startFailure;
        return m_record->startFailure;
    }
    void stop() override { m_record->stopped = true; }

private:
    std::shared_ptr<FakeSpeechPlatform::EngineRecord> m_record;
};

class FakeRequest final : public RecognitionRequest
{
public:
    explicit FakeRequest(std::shared_ptr<FakeSpeechPlatform::RequestRecord> record)
        : m_record(std::move(record))
    { }
    void setReportsPartialResults(bool on) override { m_record->partialResults = on; }
    void append(const AudioBuffer &buffer) override { m_record->buffers.append(buffer); }
    void endAudio() override { m_record->ended = true; }

private:
    std::shared_ptr<FakeSpeechPlatform::RequestRecord> m_record;
};

class FakeTask final : public RecognitionTask
{
public:
    explicit FakeTask(std::shared_ptr<FakeSpeechPlatform::TaskRecord> record)
        : m_record(std::move(record))
    { }
    void cancel() override { m_record->cancelled = true; }

private:
    std::shared_ptr<FakeSpeechPlatform::TaskRecord> m_record;
};

} // namespace

QCoro::Task<bool> FakeSpeechPlatform::requestMicrophoneAccess()
{
    ++microphoneRequests;
    // The stored status follows the answer, so reading it afterwards agrees with what the request
    // returned.
    microphone = microphoneAnswer ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::denied;
    co_return microphoneAnswer;
}

QCoro::Task<SpeechAuthorization> FakeSpeechPlatform::requestSpeechAuthorization()
{
    ++speechRequests;
    speech = speechAnswer;
    co_return speechAnswer;
}

QCoro::Task<bool> FakeSpeechPlatform::prepareRecognizer()
{
    ++preparations;
    wanted = true;
    if (recognizerReady)
        co_return true;
    // While preparing is set, the answer comes from finishPreparing(); otherwise loads decides at
    // once.
    const bool loaded = preparing ? co_await m_prepared : loads;
    // releaseRecognizer() may run during the wait and clear wanted; a load that then succeeds
    // still leaves the recogniser not ready and returns false.
    recognizerReady = loaded && wanted;
    co_return recognizerReady;
}

void FakeSpeechPlatform::releaseRecognizer()
{
    ++releases;
    wanted = false;
    recognizerReady = false;
}

void FakeSpeechPlatform::finishPreparing(bool loaded)
{
    // Later preparations take their answer from loads again.
    preparing = false;
    m_prepared.settle(loaded);
}

std::unique_ptr<AudioEngine> FakeSpeechPlatform::makeAudioEngine()
{
    if (!canMakeEngine)
        return nullptr;
    engine = std::make_shared<EngineRecord>();
    // Set when the engine is made, so changing engineFormat or engineStartFailure afterwards
    // affects just the engines made later.
    engine->format = engineFormat;
    engine->startFailure = engineStartFailure;
    return std::make_unique<FakeEngine>(engine);
}

std::shared_ptr<RecognitionRequest> FakeSpeechPlatform::makeRecognitionRequest()
{
    if (!canMakeRequest)
        return nullptr;
    request = std::make_shared<RequestRecord>();
    return std::make_shared<FakeRequest>(request);
}

std::unique_ptr<RecognitionTask> FakeSpeechPlatform::startRecognition(std::shared_ptr<RecognitionRequest>,
                                                                      RecognitionTask::ReportHandler handler)
{
    task = std::make_shared<TaskRecord>();
    task->handler = std::move(handler);
    return std::make_unique<FakeTask>(task);
}

void FakeSpeechPlatform::capture(const AudioBuffer &buffer)
{
    // Without an engine, or once its tap is removed, the buffer is dropped.
    if (engine && engine->tap)
        engine->tap(buffer);
}

void FakeSpeechPlatform::reportFromAnotherThread(std::optional<SpeechResult> result, std::optional<QString> error)
{
    // startRecognition() must have run before, as task is used unchecked. The join makes the call
    // synchronous: the handler has returned by the time this does, so it must not wait for the
    // calling thread.
    std::thread reporter([handler = task->handler, result, error] { handler(result, error); });
    reporter.join();
}

} // namespace wenu::test
