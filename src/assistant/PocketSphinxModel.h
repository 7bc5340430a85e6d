#pragma once

#include <QFuture>
#include <QString>

#include <QCoro/QCoroTask>

#include <atomic>
#include <mutex>

struct ps_decoder_s;

namespace wenu {

// The PocketSphinx decoder with its US-English model. Loading takes most of a
// second, so it runs on a worker thread; one recognition uses the decoder at a
// time, holding its mutex.
class PocketSphinxModel
{
public:
    struct Paths
    {
        QString acousticModel;
        QString languageModel;
        // The words that can be recognised, with their pronunciations.
        QString dictionary;

        // The Debian package pocketsphinx-en-us.
        static Paths usEnglish();
    };
    // How the decoder weighs what it hears against the language model.
    struct DecoderSettings
    {
        double languageWeight = 6.5;
        // Half a bit of noise on the samples, so stretches of digital silence
        // do not throw the feature extraction.
        bool dither = false;

        // What dictation uses, chosen with bench/speech_accuracy_bench.
        static DecoderSettings dictation();
    };
    enum class State { notLoaded, loading, loaded, failed };

    explicit PocketSphinxModel(Paths paths = Paths::usEnglish(),
                               DecoderSettings settings = DecoderSettings::dictation());
    ~PocketSphinxModel();
    PocketSphinxModel(const PocketSphinxModel &) = delete;
    PocketSphinxModel &operator=(const PocketSphinxModel &) = delete;

    State state() const { return m_state.load(); }
    // Starts loading unless it has started already.
    void startLoading();
    // Loads once; true when the decoder is ready.
    QCoro::Task<bool> load();

    // Null until loaded.
    ps_decoder_s *decoder() const { return m_decoder.load(); }
    std::mutex &decoderMutex() { return m_decoderMutex; }

private:
    Paths m_paths;
    DecoderSettings m_settings;
    std::atomic<State> m_state{State::notLoaded};
    QFuture<void> m_loading;
    std::atomic<ps_decoder_s *> m_decoder{nullptr};
    std::mutex m_decoderMutex;
};

} // namespace wenu
