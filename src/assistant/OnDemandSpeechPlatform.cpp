/*
 * Runs dictation on a speech module and model that are loaded on demand. prepareRecognizer starts
 * a load on a separate thread or joins the one under way, startRecognition uses the resulting
 * decoder, and releaseRecognizer drops it and unloads the module. A release during a load only
 * records that the decoder is no longer wanted, and the waiting prepareRecognizer acts on it
 * afterwards.
 */
#include "assistant/OnDemandSpeechPlatform.h"

#include "assistant/AudioStack.h"
#include "assistant/AudioStackLoader.h"
#include "assistant/PocketSphinxRequest.h"
#include "assistant/SpeechStack.h"
#include "base/SingleThreadPool.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace wenu {

namespace {

// A model takes seconds to load: not on the global pool, where the painting's
// fills wait for a thread.
QThreadPool &loadingThread()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace

OnDemandSpeechPlatform::OnDemandSpeechPlatform(AudioStackLoader &audio, QString speechModule, PocketSphinxPaths paths,
                                               PocketSphinxDecoderSettings settings)
    : m_audio(audio)
    , m_speech(std::move(speechModule))
    , m_paths(std::move(paths))
    , m_settings(settings)
{ }

OnDemandSpeechPlatform::~OnDemandSpeechPlatform()
{
    m_alive.reset();
    // The module's code runs in the load; both go before the module does.
    if (m_loading) {
        m_loading->done.waitForFinished();
        m_loading->decoder.reset();
    }
    m_decoder.reset();
    m_speech.unload();
}

MicrophoneAuthorization OnDemandSpeechPlatform::microphoneStatus() const
{
    const AudioStack *audio = m_audio.stack();
    return audio && audio->hasAudioInput() ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::restricted;
}

SpeechAuthorization OnDemandSpeechPlatform::speechStatus() const
{
    // Known from the files alone: nothing is loaded to answer.
    const bool installed = QFileInfo::exists(m_speech.path()) && m_paths.isInstalled();
    // A recorded module error restricts speech even though the files are there.
    return installed && m_speech.error().isEmpty() ? SpeechAuthorization::authorized : SpeechAuthorization::restricted;
}

QCoro::Task<bool> OnDemandSpeechPlatform::requestMicrophoneAccess()
{
    co_return microphoneStatus() == MicrophoneAuthorization::authorized;
}

QCoro::Task<SpeechAuthorization> OnDemandSpeechPlatform::requestSpeechAuthorization()
{
    co_return speechStatus();
}

bool OnDemandSpeechPlatform::isRecognizerAvailable() const
{
    return speechStatus() == SpeechAuthorization::authorized;
}

QCoro::Task<bool> OnDemandSpeechPlatform::prepareRecognizer()
{
    // Set before anything else, so a new start during a load cancels an earlier release and the
    // decoder is kept.
    m_wanted = true;
    if (m_decoder)
        co_return true;
    if (!m_loading) {
        SpeechStack *stack = m_speech.stack();
        if (!stack)
            co_return false;
        auto loading = std::make_shared<Loading>();
        // The paths and settings are copied and the result goes into the Loading object, so the
        // thread does not touch the platform's members.
        loading->done = QtConcurrent::run(&loadingThread(),
                                          [target = loading.get(), stack, paths = m_paths, settings = m_settings] {
                                              target->decoder = stack->loadDecoder(paths, settings);
                                          });
        m_loading = loading;
    }
    // Held locally because another waiting start may reset m_loading before this one resumes.
    const std::shared_ptr<Loading> loading = m_loading;
    const std::weak_ptr<bool> alive = m_alive;
    co_await QFuture<void>(loading->done);
    // Nothing of the platform may be read before this check, as it may have been destroyed during
    // the wait.
    if (alive.expired())
        co_return false;
    // The first of the waiting starts takes the decoder; a release meanwhile lets it go.
    if (m_loading == loading) {
        m_loading.reset();
        m_decoder = std::move(loading->decoder);
        if (m_decoder && !m_adaptation.empty())
            m_decoder->adaptTo(m_adaptation);
        // A failed load unloads the module as well. Later waiters find m_loading changed, skip
        // this block and report whatever decoder is there now.
        if (!m_decoder || !m_wanted)
            letGo();
    }
    co_return m_decoder != nullptr;
}

void OnDemandSpeechPlatform::releaseRecognizer()
{
    m_wanted = false;
    // The module cannot be unloaded while its code is still running on the loading thread.
    if (!m_loading)
        letGo();
}

void OnDemandSpeechPlatform::letGo()
{
    if (m_decoder) {
        // The adaptation is read before the decoder goes, since it lives inside the decoder. The
        // next load gets it back through adaptTo.
        m_adaptation = m_decoder->speakerAdaptation();
        m_decoder.reset();
    }
    m_speech.unload();
}

std::unique_ptr<AudioEngine> OnDemandSpeechPlatform::makeAudioEngine()
{
    AudioStack *audio = m_audio.stack();
    return audio ? audio->makeAudioEngine() : nullptr;
}

std::shared_ptr<RecognitionRequest> OnDemandSpeechPlatform::makeRecognitionRequest()
{
    return std::make_shared<PocketSphinxRequest>();
}

std::unique_ptr<RecognitionTask> OnDemandSpeechPlatform::startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                                          RecognitionTask::ReportHandler handler)
{
    auto ours = std::dynamic_pointer_cast<PocketSphinxRequest>(request);
    // Covers a null request, one of another type, and a call without a prepared decoder. The
    // handler runs before this method returns null.
    if (!ours || !m_decoder) {
        handler(std::nullopt, QStringLiteral("The recognition request does not belong to this recognizer."));
        return nullptr;
    }
    return m_decoder->startRecognition(std::move(ours), std::move(handler));
}

} // namespace wenu
