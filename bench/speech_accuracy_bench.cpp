// Word error rate of dictation on spoken task phrases: each phrase is spoken
// by espeak-ng in several voices and speeds, made 16 kHz mono by sox, and
// decoded through the recognizer's own path (1,024-frame blocks, partial
// results, the end of the audio) once per decoder setting. Run by hand:
//   build/bench/speech_accuracy_bench
#include "assistant/PocketSphinxModel.h"
#include "assistant/PocketSphinxRequest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <pocketsphinx.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace wenu;

namespace {

// Lower case, without punctuation and with numbers spelled out, because wordErrors() compares
// whole words exactly: "5" heard for "five" would count as an error. The twelve phrases hold 66
// words.
const QStringList phrases{
    QStringLiteral("buy milk tomorrow morning"),
    QStringLiteral("call mom at five pm"),
    QStringLiteral("schedule a meeting on friday afternoon"),
    QStringLiteral("remind me to pay the rent next week"),
    QStringLiteral("add a task to review the report"),
    QStringLiteral("finish the project by monday"),
    QStringLiteral("book a dentist appointment at ten am"),
    QStringLiteral("go to the gym this evening"),
    QStringLiteral("send the invoice today"),
    QStringLiteral("plan my day"),
    QStringLiteral("water the plants every sunday"),
    QStringLiteral("write the weekly summary before lunch"),
};
const QStringList voices{QStringLiteral("en-us"), QStringLiteral("en-us+f3"), QStringLiteral("en-gb")};
// In words per minute. Three voices at two speeds make 6 * 12 = 72 recordings with 396 words, so
// one wrong word moves a setting's rate by about 0.25 points.
const QList<int> speeds{140, 175};

// The table in main fills this by position, so the order of the members matters there.
struct Setting
{
    const char *name;
    PocketSphinxModel::DecoderSettings decoder;
    // The language model's most likely words kept, plus those of tasks and times; 0 for the whole dictionary.
    int vocabularySize = 0;
};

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
    // Opened before the library's objects are made, so this early return has nothing to free.
    QFile dictionary(paths.dictionary);
    if (!dictionary.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Needed here just to read the language model; the library's log goes to /dev/null to keep the
    // benchmark's output readable.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-logfn", "/dev/null", nullptr);
    // The scores are integer logarithms in this base. They are compared with one another and
    // nowhere else, so the base need not match the recognizer's.
    logmath_t *logmath = logmath_init(1.0001, 0, 0);
    const QByteArray languageModelPath = paths.languageModel.toLocal8Bit();
    ngram_model_t *languageModel = ngram_model_read(config, languageModelPath.constData(), NGRAM_AUTO, logmath);
    bool written = false;
    if (languageModel) {
        // Each word once, by its unigram score; alternative pronunciations "word(2)" follow their word.
        QList<QByteArray> lines;
        // Pairs of score and word for the entries that can be ranked. Alternative pronunciations
        // and words the language model does not know are left out here, but their lines stay in
        // the list above and can still be written if the word is kept.
        QList<std::pair<int, QByteArray>> scored;
        while (!dictionary.atEnd()) {
            const QByteArray line = dictionary.readLine();
            const QByteArray word = line.left(line.indexOf(' '));
            lines << line;
            if (word.isEmpty() || word.contains('(')
                || ngram_wid(languageModel, word.constData()) == ngram_unknown_wid(languageModel))
                continue;
            // The null ends the list of preceding words at once, so this is the score of the word
            // by itself. A higher score means a likelier word.
            scored.append({ngram_score(languageModel, word.constData(), nullptr), word});
        }
        // Highest score first. The stable sort leaves equal scores in dictionary order, so the cut
        // at size falls in the same place on each run.
        std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QSet<QByteArray> kept;
        for (qsizetype i = 0; i < scored.size() && i < size; ++i)
            kept.insert(scored[i].second);
        // Added after the cut, so these words come on top of size unless they were already among
        // them; the set drops duplicates. A word that the dictionary lacks adds nothing, since
        // only lines of the dictionary are written.
        for (const char *word : taskAndTimeWords)
            kept.insert(QByteArray(word));
        for (const QByteArray &line : std::as_const(lines)) {
            QByteArray word = line.left(line.indexOf(' '));
            // A line for "read(2)" is looked up as "read", so a kept word brings all its
            // pronunciations along.
            if (const qsizetype variant = word.indexOf('('); variant >= 0)
                word.truncate(variant);
            if (kept.contains(word))
                file.write(line);
        }
        // The recognizer opens the file by name while this object still holds it open, so the
        // buffer has to reach the file first. A failed write also shows here.
        written = file.flush();
        ngram_model_free(languageModel);
    }
    // Reached whether or not the language model could be read, so both objects are freed on either
    // path.
    logmath_free(logmath);
    cmd_ln_free_r(config);
    return written;
}

struct Recording
{
    QString phrase;
    std::vector<qint16> samples;
};

// The arguments go to the program as a list, without a shell, so a phrase with spaces stays one
// argument. A program that is not installed, crashes, returns an error or takes over 60 seconds
// gives false.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Each call overwrites the same two files, so calls must not overlap; the samples are copied into
// the result before the next one.
std::optional<Recording> speak(const QTemporaryDir &dir, const QString &phrase, const QString &voice, int speed)
{
    const QString raw = dir.filePath(QStringLiteral("raw.wav"));
    const QString wav = dir.filePath(QStringLiteral("phrase.wav"));
    // sox runs only when espeak-ng succeeded. It also adds 0.3 seconds of silence before the
    // phrase and 0.8 after it.
    if (!run(QStringLiteral("espeak-ng"),
             {QStringLiteral("-v"), voice, QStringLiteral("-s"), QString::number(speed), QStringLiteral("-w"), raw,
              phrase})
        || !run(QStringLiteral("sox"),
                {raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                 QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                 wav, QStringLiteral("pad"), QStringLiteral("0.3"), QStringLiteral("0.8")}))
        return std::nullopt;
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The samples begin 8 bytes after this tag, past the tag itself and the four-byte length. With
    // the tag at byte 36, a file of 32,044 bytes gives (32044 - 36 - 8) / 2 = 16,000 samples, one
    // second.
    const qsizetype data = bytes.indexOf("data");
    if (data < 0)
        return std::nullopt;
    Recording recording{phrase, std::vector<qint16>(std::size_t(bytes.size() - data - 8) / 2)};
    // Copied as the bytes lie: WAV samples are little-endian, so this needs a little-endian
    // machine.
    std::memcpy(recording.samples.data(), bytes.constData() + data + 8, recording.samples.size() * 2);
    return recording;
}

// What the recognizer ends with for one recording, fed as a microphone would.
QString transcribe(PocketSphinxModel &model, const Recording &recording)
{
    // Guards the final text, which the callback may write from another thread while this one polls
    // for it.
    std::mutex mutex;
    std::optional<QString> final;
    auto request = std::make_shared<PocketSphinxRequest>();
    // Asked for so that the decoder does the work of live dictation; the callback passes over
    // results that are not final.
    request->setReportsPartialResults(true);
    // The error is not looked at. If a recognition ends without a final result, the wait below
    // runs to its deadline and the text is empty, so each word of the phrase counts as missed.
    auto task = model.startRecognition(request, [&](std::optional<SpeechResult> result, std::optional<QString>) {
        std::lock_guard lock(mutex);
        if (result && result->isFinal)
            final = result->text;
    });
    // Blocks go in back to back, without the 64 ms that each would take to speak. The last may be
    // shorter: 2,500 samples give 1,024, 1,024 and 452.
    for (std::size_t at = 0; at < recording.samples.size(); at += 1024) {
        const std::size_t end = std::min(recording.samples.size(), at + 1024);
        request->append(AudioBuffer{
            {16000, 1},
            std::vector<qint16>(recording.samples.begin() + long(at), recording.samples.begin() + long(end))});
    }
    request->endAudio();
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        {
            // Held for the check alone and released before the sleep, so the callback can get in
            // to store the result.
            std::lock_guard lock(mutex);
            if (final)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Dropped before the mutex is taken, so that a callback still under way can get the lock and
    // finish.
    task.reset();
    std::lock_guard lock(mutex);
    return final.value_or(QString());
}

// Word-level edit distance: substitutions, insertions and deletions.
qsizetype wordErrors(const QStringList &reference, const QStringList &hypothesis)
{
    // One row stands for the whole table: row[j] is the distance between the reference words read
    // so far and the first j heard words. Before any reference word, that is j insertions.
    std::vector<qsizetype> row(std::size_t(hypothesis.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = qsizetype(j);
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= hypothesis.size(); ++j) {
            // Saved before it is overwritten, since it is the diagonal value for the next column.
            // For "plan my day" heard as "plan day" the row goes from 0 1 2 to 1 0 1, then 2 1 1,
            // then 3 2 1: one error, the missing "my".
            const qsizetype above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min(
                {above + 1, row[std::size_t(j - 1)] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // When nothing was heard the row has a single entry, which ends as the number of reference
    // words.
    return row.back();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Spoken once, before any setting is tried, so that all settings decode the same samples and
    // their rates can be compared.
    std::vector<std::pair<QString, Recording>> recordings;
    for (const QString &voice : voices) {
        for (const int speed : speeds) {
            for (const QString &phrase : phrases) {
                const std::optional<Recording> recording = speak(dir, phrase, voice, speed);
                if (!recording) {
                    std::fprintf(stderr, "espeak-ng and sox are needed\n");
                    return 1;
                }
                recordings.push_back({QStringLiteral("%1 at %2").arg(voice).arg(speed), *recording});
            }
        }
    }

    using Decoder = PocketSphinxModel::DecoderSettings;
    // The rows that limit the words keep Decoder{}, except the one with dither, so they differ
    // from the first row in the dictionary alone. The last row takes its values from dictation()
    // and follows any change made there.
    const Setting settings[] = {
        {"model defaults (lw 6.5)", Decoder{}},
        {"lw 5", Decoder{5.0, false}},
        {"lw 8", Decoder{8.0, false}},
        {"lw 10", Decoder{10.0, false}},
        {"dither", Decoder{6.5, true}},
        {"10k words + tasks and times", Decoder{}, 10000},
        {"5k words + tasks and times", Decoder{}, 5000},
        {"2k words + tasks and times", Decoder{}, 2000},
        {"5k words + tasks and times, dither", Decoder{6.5, true}, 5000},
        {"dictation (chosen)", Decoder::dictation()},
    };
    std::printf("%zu recordings of %lld phrases\n", recordings.size(), qlonglong(phrases.size()));
    for (const Setting &setting : settings) {
        // Fetched anew for each setting, because a limited vocabulary replaces the dictionary path
        // below.
        PocketSphinxModel::Paths paths = PocketSphinxModel::Paths::usEnglish();
        // Declared before the model, so the file is removed only after the model that was loaded
        // from it is gone.
        QTemporaryFile vocabulary;
        if (setting.vocabularySize > 0) {
            if (!vocabulary.open() || !writeVocabulary(paths, setting.vocabularySize, vocabulary))
                return 1;
            paths.dictionary = vocabulary.fileName();
        }
        const std::unique_ptr<PocketSphinxModel> model = PocketSphinxModel::load(paths, setting.decoder);
        if (!model) {
            std::fprintf(stderr, "the model did not load\n");
            return 1;
        }
        // Summed over all recordings before dividing, so a long phrase weighs more than a short
        // one.
        qsizetype errors = 0, words = 0;
        for (const auto &[voice, recording] : recordings) {
            const QStringList reference = recording.phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QStringList heard = transcribe(*model, recording).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            errors += wordErrors(reference, heard);
            words += reference.size();
            if (qEnvironmentVariableIsSet("WENU_SPEECH_BENCH_VERBOSE"))
                std::printf("  %s | %s | %s\n", qPrintable(voice), qPrintable(recording.phrase),
                            qPrintable(heard.join(QLatin1Char(' '))));
        }
        // Eight errors in 396 words print as 2.0%. Inserted words count too, so the rate can pass
        // 100%.
        std::printf("%-40s WER %5.1f%% (%lld of %lld words)\n", setting.name, 100.0 * double(errors) / double(words),
                    qlonglong(errors), qlonglong(words));
        std::fflush(stdout);
    }
    return 0;
}
