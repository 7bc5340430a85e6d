#include "assistant/PocketSphinxModel.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <pocketsphinx.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>

namespace wenu {

namespace {

// Words a to-do list and its times need, whatever their rank in the language model.
const char *const taskAndTimeWords[] = {
    "am",       "pm",        "today",    "tomorrow",  "tonight",  "yesterday", "morning",     "afternoon", "evening",
    "noon",     "midnight",  "week",     "weekend",   "month",    "year",      "monday",      "tuesday",   "wednesday",
    "thursday", "friday",    "saturday", "sunday",    "january",  "february",  "march",       "april",     "may",
    "june",     "july",      "august",   "september", "october",  "november",  "december",    "minute",    "minutes",
    "hour",     "hours",     "day",      "days",      "one",      "two",       "three",       "four",      "five",
    "six",      "seven",     "eight",    "nine",      "ten",      "eleven",    "twelve",      "fifteen",   "twenty",
    "thirty",   "forty",     "fifty",    "sixty",     "hundred",  "half",      "quarter",     "o'clock",   "next",
    "last",     "every",     "daily",    "weekly",    "monthly",  "before",    "after",       "until",     "by",
    "at",       "on",        "remind",   "reminder",  "schedule", "meeting",   "appointment", "call",      "email",
    "send",     "buy",       "pay",      "book",      "plan",     "review",    "finish",      "start",     "write",
    "read",     "task",      "tasks",    "project",   "projects", "habit",     "habits",      "note",      "notes",
    "deadline", "report",    "invoice",  "summary",   "doctor",   "dentist",   "gym",         "groceries", "lunch",
    "dinner",   "breakfast", "workout",  "focus",     "session",  "add",       "create",      "delete",    "complete",
    "done",     "mark",      "move",     "cancel",
};

// The dictionary's entries for the language model's `size` most likely words
// and the task and time words, written to file; false when a part is missing.
bool writeVocabulary(const PocketSphinxModel::Paths &paths, int size, QFile &file)
{
    QFile dictionary(paths.dictionary);
    if (!dictionary.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-logfn", "/dev/null", nullptr);
    logmath_t *logmath = logmath_init(1.0001, 0, 0);
    const QByteArray languageModelPath = paths.languageModel.toLocal8Bit();
    ngram_model_t *languageModel = ngram_model_read(config, languageModelPath.constData(), NGRAM_AUTO, logmath);
    bool written = false;
    if (languageModel) {
        // Each word once, by its unigram score; alternative pronunciations "word(2)" follow their word.
        QList<QByteArray> lines;
        QList<std::pair<int, QByteArray>> scored;
        while (!dictionary.atEnd()) {
            const QByteArray line = dictionary.readLine();
            const QByteArray word = line.left(line.indexOf(' '));
            lines << line;
            if (word.isEmpty() || word.contains('(')
                || ngram_wid(languageModel, word.constData()) == ngram_unknown_wid(languageModel))
                continue;
            scored.append({ngram_score(languageModel, word.constData(), nullptr), word});
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QSet<QByteArray> kept;
        for (qsizetype i = 0; i < scored.size() && i < size; ++i)
            kept.insert(scored[i].second);
        for (const char *word : taskAndTimeWords)
            kept.insert(QByteArray(word));
        for (const QByteArray &line : std::as_const(lines)) {
            QByteArray word = line.left(line.indexOf(' '));
            if (const qsizetype variant = word.indexOf('('); variant >= 0)
                word.truncate(variant);
            if (kept.contains(word))
                file.write(line);
        }
        written = file.flush();
        ngram_model_free(languageModel);
    }
    logmath_free(logmath);
    cmd_ln_free_r(config);
    return written;
}

ps_decoder_t *loadDecoder(const PocketSphinxModel::Paths &paths, const PocketSphinxModel::DecoderSettings &settings)
{
    for (const QString &path : {paths.acousticModel, paths.languageModel, paths.dictionary}) {
        if (!QFileInfo::exists(path))
            return nullptr;
    }
    // The decoder reads the dictionary while it is made; the file may go afterwards.
    QTemporaryFile vocabulary;
    QString dictionaryPath = paths.dictionary;
    if (settings.vocabularySize > 0) {
        if (!vocabulary.open() || !writeVocabulary(paths, settings.vocabularySize, vocabulary))
            return nullptr;
        dictionaryPath = vocabulary.fileName();
    }
    const QByteArray acousticModel = paths.acousticModel.toLocal8Bit();
    const QByteArray languageModel = paths.languageModel.toLocal8Bit();
    const QByteArray dictionary = dictionaryPath.toLocal8Bit();
    const QByteArray languageWeight = QByteArray::number(settings.languageWeight);
    // The library's own progress log would flood standard error.
    cmd_ln_t *config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm", languageModel.constData(),
                    "-dict", dictionary.constData(), "-lw", languageWeight.constData(), "-dither",
                    settings.dither ? "yes" : "no", "-logfn", "/dev/null", nullptr);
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
