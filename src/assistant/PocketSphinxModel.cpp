#include "assistant/PocketSphinxModel.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <mutex>

namespace wenu {

namespace {

ps_decoder_t *loadDecoder(const PocketSphinxModel::Paths &paths, const PocketSphinxModel::DecoderSettings &settings)
{
    for (const QString &path : {paths.acousticModel, paths.languageModel, paths.dictionary}) {
        if (!QFileInfo::exists(path))
            return nullptr;
    }
    const QByteArray acousticModel = paths.acousticModel.toLocal8Bit();
    const QByteArray languageModel = paths.languageModel.toLocal8Bit();
    const QByteArray dictionary = paths.dictionary.toLocal8Bit();
    const QByteArray languageWeight = QByteArray::number(settings.languageWeight);
    // The library keeps one log for the process: a log file per decoder made
    // two loads side by side close the same file twice, corrupting the heap.
    // Its progress log would flood standard error, so it is off, once.
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });
    static std::mutex loading;
    const std::lock_guard lock(loading);
    cmd_ln_t *config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm", languageModel.constData(),
                    "-dict", dictionary.constData(), "-lw", languageWeight.constData(), "-dither",
                    settings.dither ? "yes" : "no", nullptr);
    if (!config)
        return nullptr;
    ps_decoder_t *decoder = ps_init(config);
    cmd_ln_free_r(config);
    return decoder;
}

} // namespace

PocketSphinxModel::Paths PocketSphinxModel::Paths::usEnglish()
{
    const QString root = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    return Paths{root + QStringLiteral("en-us"), root + QStringLiteral("en-us.lm.bin"),
                 root + QStringLiteral("cmudict-en-us.dict")};
}

PocketSphinxModel::DecoderSettings PocketSphinxModel::DecoderSettings::dictation()
{
    return {};
}

PocketSphinxModel::PocketSphinxModel(Paths paths, DecoderSettings settings)
    : m_paths(std::move(paths))
    , m_settings(settings)
{ }

PocketSphinxModel::~PocketSphinxModel()
{
    m_loading.waitForFinished();
    if (ps_decoder_t *decoder = m_decoder.load())
        ps_free(decoder);
}

void PocketSphinxModel::startLoading()
{
    if (m_state.load() != State::notLoaded)
        return;
    m_state = State::loading;
    m_loading = QtConcurrent::run([this, paths = m_paths, settings = m_settings] {
        ps_decoder_t *decoder = loadDecoder(paths, settings);
        m_decoder = decoder;
        m_state = decoder ? State::loaded : State::failed;
    });
}

QCoro::Task<bool> PocketSphinxModel::load()
{
    startLoading();
    if (m_state.load() == State::loading)
        co_await QFuture<void>(m_loading);
    co_return m_decoder.load() != nullptr;
}

} // namespace wenu
