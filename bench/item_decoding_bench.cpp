// Decoding a reload's worth of item rows (10,000, as the backend returns them
// with their embedded calendar day and project) into Item values, next to
// QJsonDocument parsing the same bytes alone as the yardstick; and the two
// other parts of a reload's reading: cutting the rows into runs as the reply
// arrives, and naming the subtasks' parents.

#include "backend/rest/RestResult.h"
#include "backend/rows/ItemConversion.h"
#include "backend/rows/ItemRows.h"
#include "backend/rows/RowArrayRuns.h"
#include "backend/rows/RowCodec.h"
#include "backend/service/ItemListDecoding.h"
#include "base/FreedMemoryReturn.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

using namespace wenu;

namespace {

constexpr int rowCount = 10'000;

std::string uuid(std::mt19937_64 &random)
{
    static const char hex[] = "0123456789abcdef";
    std::string text(36, '-');
    for (int i = 0; i < 36; ++i) {
        if (i != 8 && i != 13 && i != 18 && i != 23)
            text[i] = hex[random() & 15];
    }
    return '"' + text + '"';
}

std::string timestamp(std::mt19937_64 &random)
{
    char text[64];
    std::snprintf(text, sizeof text, "\"2026-%02d-%02dT%02d:%02d:%02d.%06d+00:00\"", int(random() % 12 + 1),
                  int(random() % 28 + 1), int(random() % 24), int(random() % 60), int(random() % 60),
                  int(random() % 1'000'000));
    return text;
}

std::string orNull(bool present, const std::string &json)
{
    return present ? json : "null";
}

// Rows as the REST interface prints them for "*, calendar_days(date), projects(name)":
// the columns in table order, then the two embedded objects; about a third of
// the optional columns are null.
QByteArray itemRows()
{
    std::mt19937_64 random(20260303);
    const std::string userId = uuid(random);
    std::vector<std::string> projectIds, projectNames;
    for (int i = 0; i < 12; ++i) {
        projectIds.push_back(uuid(random));
        projectNames.push_back("\"Project " + std::to_string(i) + (i % 4 == 0 ? " — Café \\\"Q2\\\"\"" : "\""));
    }
    const char *types[] = {"\"task\"", "\"task\"", "\"event\"", "\"recurring\""};

    std::string json = "[";
    for (int row = 0; row < rowCount; ++row) {
        const bool inProject = random() % 3 != 0;
        const bool onDay = random() % 5 != 0;
        const int project = int(random() % projectIds.size());
        const std::string day = "\"2026-03-" + std::to_string(random() % 20 + 10) + "\"";
        const std::string name = "\"Follow up on item " + std::to_string(row) + " with the design team\"";
        const std::string text =
            "\"Notes for item " + std::to_string(row) + ": bring the latest figures and the open questions.\"";
        const bool described = random() % 3 != 0;
        const bool recurring = random() % 10 == 0;
        if (row > 0)
            json += ',';
        json += "{\"id\":" + uuid(random);
        json += ",\"user_id\":" + userId;
        json += ",\"type\":" + std::string(types[random() % 4]);
        json += ",\"project_id\":" + orNull(inProject, projectIds[project]);
        json += ",\"calendar_day_id\":" + orNull(onDay, uuid(random));
        json += ",\"name\":" + name;
        json += ",\"description\":" + orNull(described, text);
        json += ",\"notes\":" + orNull(described, text);
        json += std::string(",\"complete\":") + (random() % 4 == 0 ? "true" : "false");
        json += ",\"priority\":" + orNull(random() % 4 != 0, std::to_string(3 + random() % 6));
        json += ",\"urgency_score\":" + std::to_string(random() % 10);
        json += ",\"urgency_reason\":null";
        json += ",\"due_date\":null";
        json += ",\"sort_index\":" + orNull(random() % 3 != 0, std::to_string((row + 1) * 10'000));
        json += ",\"expected_time\":" + orNull(random() % 2 == 0, std::to_string(15 * (1 + random() % 8)));
        json += std::string(",\"recurring\":") + (recurring ? "true" : "false");
        json += ",\"consistency_days\":" + orNull(recurring, "[1,3,5]");
        json += ",\"parent_recurring_id\":null";
        json += ",\"parent_item_id\":" + orNull(random() % 8 == 0, uuid(random));
        json += ",\"created_at\":" + timestamp(random);
        json += ",\"updated_at\":" + orNull(random() % 2 == 0, timestamp(random));
        json += ",\"calendar_days\":" + orNull(onDay, "{\"date\":" + day + "}");
        json += ",\"projects\":" + orNull(inProject, "{\"name\":" + projectNames[project] + "}");
        json += '}';
    }
    json += ']';
    // Padded as RestClient delivers a reply's body, so the decoder parses it in place.
    QByteArray body;
    body.reserve(qsizetype(json.size()) + RestResponse::bodyPadding);
    body.append(json.data(), qsizetype(json.size()));
    return body;
}

const QByteArray &rows()
{
    static const QByteArray bytes = itemRows();
    return bytes;
}

// Times decode over the rows, which it turns into a list of items.
template <typename Decode>
void timeListDecode(benchmark::State &state, Decode decode)
{
    const QByteArray &bytes = rows();
    for (auto _ : state) {
        Decoded<QList<Item>> items = decode(bytes);
        if (!items)
            state.SkipWithError(items.error().message.toUtf8().constData());
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_DecodeItemRowsIntoItems(benchmark::State &state)
{
    timeListDecode(state, [](const QByteArray &bytes) { return decodeItems(bytes); });
}
BENCHMARK(BM_DecodeItemRowsIntoItems)->Unit(benchmark::kMillisecond);

// The same through the records callers keep (every column a QString), for comparison.
void BM_DecodeItemRecordsThenMakeItem(benchmark::State &state)
{
    timeListDecode(state, [](const QByteArray &bytes) {
        return decodeRows<ItemRecord>(bytes, [](ItemRecord &&record) { return makeItem(std::move(record)); });
    });
}
BENCHMARK(BM_DecodeItemRecordsThenMakeItem)->Unit(benchmark::kMillisecond);

// The whole list as a reload gets it: decoded, then each subtask named after its parent.
void BM_DecodeItemListNamingParents(benchmark::State &state)
{
    timeListDecode(state, [](const QByteArray &bytes) { return decodeItemList(bytes, QDateTime()); });
}
BENCHMARK(BM_DecodeItemListNamingParents)->Unit(benchmark::kMillisecond);

// The rows cut into runs of whole rows as the reply's pieces arrive (of the
// size given), as the network thread does before the decoding thread gets
// them, each run going on in the memory of the one before.
void BM_CutRowsIntoRuns(benchmark::State &state)
{
    const QByteArray &bytes = rows();
    const qsizetype pieceBytes = state.range(0);
    for (auto _ : state) {
        RowArrayRuns runs;
        qsizetype taken = 0;
        QByteArray decoded; // the run before, whose memory the stream takes again
        for (qsizetype at = 0; at < bytes.size(); at += pieceBytes) {
            runs.append(QByteArrayView(bytes).sliced(at, std::min(pieceBytes, bytes.size() - at)));
            if (runs.wholeRowBytes() >= ItemListStream::runBytes) {
                decoded = runs.takeRun(std::move(decoded));
                taken += decoded.size();
            }
        }
        taken += runs.takeRun(std::move(decoded)).size();
        if (!runs.isClosed())
            state.SkipWithError("the rows did not close");
        benchmark::DoNotOptimize(taken);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CutRowsIntoRuns)->Arg(16 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentParseOnly(benchmark::State &state)
{
    const QByteArray &bytes = rows();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_QJsonDocumentParseOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Large blocks come and go as in the program, which has them mapped on their own.
    FreedMemoryReturn::returnLargeBlocksAtOnce();
    // Generated before any run, so no benchmark's first iteration pays for it.
    rows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
