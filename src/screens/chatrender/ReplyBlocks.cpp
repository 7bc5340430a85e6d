#include "screens/chatrender/ReplyBlocks.h"

#include "base/DecodeAway.h"
#include "base/Log.h"
#include "screens/chatrender/ReplyBounds.h"

#include <QJsonDocument>

namespace wenu {

namespace {

struct BlockKind
{
    QLatin1StringView opening;
    QLatin1StringView closing;
    QLatin1StringView failureLog;
};

constexpr BlockKind previewBlock{QLatin1StringView("[PREVIEW]"), QLatin1StringView("[/PREVIEW]"),
                                 QLatin1StringView("Failed to parse preview JSON: ")};
constexpr BlockKind reviewBlock{QLatin1StringView("[REVIEW]"), QLatin1StringView("[/REVIEW]"),
                                QLatin1StringView("Failed to parse review JSON: ")};

// Takes every complete block of one kind out of text, keeping the first one's
// content. Searching from the leftmost opening marker for the nearest closing
// one matches what a lazy regular expression finds, without its quadratic
// scans of a text full of unclosed markers: when the first opening marker has
// no closing one after it, none has.
std::optional<QString> takeBlocks(QString &text, const BlockKind &kind)
{
    std::optional<QString> first;
    QString rest;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(kind.opening, from);
        if (start < 0)
            break;
        const qsizetype contentStart = start + kind.opening.size();
        const qsizetype end = text.indexOf(kind.closing, contentStart);
        if (end < 0)
            break;
        if (!first)
            first = QStringView(text).sliced(contentStart, end - contentStart).trimmed().toString();
        rest += QStringView(text).sliced(from, start - from);
        from = end + kind.closing.size();
    }
    if (first) {
        rest += QStringView(text).sliced(from);
        text = std::move(rest);
    }
    return first;
}

// Only what a card shows is decoded: the lists are cut before the strict
// reading, so the items past the bound are counted, not read.
std::optional<PreviewData> boundedPreview(QJsonObject json)
{
    const qint64 leftOut = replybounds::keepFirst(json, QLatin1StringView("items"), replybounds::previewItems);
    std::optional<PreviewData> preview = fromJson<PreviewData>(json, nullptr);
    if (preview) {
        preview->itemsLeftOut = leftOut;
        replybounds::cutTexts(*preview);
    }
    return preview;
}

std::optional<ReviewData> boundedReview(QJsonObject json)
{
    using namespace replybounds;
    const qint64 completedLeftOut = keepFirst(json, QLatin1StringView("completed_tasks"), reviewTasks);
    const qint64 remainingLeftOut = keepFirst(json, QLatin1StringView("remaining_tasks"), reviewTasks);
    const qint64 projectsLeftOut = keepFirst(json, QLatin1StringView("projects"), reviewProjects);
    std::optional<ReviewData> review = fromJson<ReviewData>(json, nullptr);
    if (review) {
        review->completedTasksLeftOut = completedLeftOut;
        review->remainingTasksLeftOut = remainingLeftOut;
        review->projectsLeftOut = projectsLeftOut;
        cutTexts(*review);
    }
    return review;
}

template <typename T>
std::optional<T> decodeBlock(const QString &json, const BlockKind &kind, std::optional<T> (*bounded)(QJsonObject))
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    std::optional<T> decoded;
    if (document.isObject())
        decoded = bounded(document.object());
    if (!decoded)
        logLine(QStringLiteral("⚠️"), kind.failureLog + escapedForLog(json));
    return decoded;
}

template <typename T>
std::optional<T> extract(QString &text, const BlockKind &kind, std::optional<T> (*bounded)(QJsonObject))
{
    const std::optional<QString> json = takeBlocks(text, kind);
    if (!json)
        return std::nullopt;
    return decodeBlock<T>(*json, kind, bounded);
}

} // namespace

ParsedReply parseReplyBlocks(const QString &reply)
{
    QString text = reply;
    ParsedReply parsed;
    parsed.preview = extract(text, previewBlock, &boundedPreview);
    parsed.review = extract(text, reviewBlock, &boundedReview);
    parsed.shownText = text.trimmed();
    return parsed;
}

ParsedReply parsePreviewReply(const QString &reply)
{
    QString text = reply;
    ParsedReply parsed;
    parsed.preview = extract(text, previewBlock, &boundedPreview);
    parsed.shownText = text.trimmed();
    return parsed;
}

QCoro::Task<ParsedReply> parseReplyBlocksAway(QString reply)
{
    co_return co_await decodeAway<ParsedReply>([reply = std::move(reply)] { return parseReplyBlocks(reply); });
}

QCoro::Task<ParsedReply> parsePreviewReplyAway(QString reply)
{
    co_return co_await decodeAway<ParsedReply>([reply = std::move(reply)] { return parsePreviewReply(reply); });
}

} // namespace wenu
