/*
 * Feeds literal JSON text to the insight decoders and checks the values or the failure that comes
 * out, with no server or settings involved. Small helpers turn text into a whole reply, one action
 * or one context value, so a case can be as short as the fragment it is about. The cases cover
 * defaults, the kind and path of a failure, the number and container rules of free-form context
 * values, the text shown for an insight, and the strict date format. The last two call
 * displayText() and parseCachedAt() directly, without decoding a reply first.
 */
#include "assistant/DynamicInsightsResponse.h"
#include "assistant/InsightsService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

std::variant<DynamicInsightsResponse, JsonDecodingError> decode(const char *json)
{
    return DynamicInsightsResponse::decode(QByteArray(json));
}

// For replies that must decode. ADD_FAILURE only records the failure, so its detail reaches the
// test output before std::get throws on the wrong alternative and ends the test.
DynamicInsightsResponse decoded(const char *json)
{
    auto result = decode(json);
    if (auto *failure = std::get_if<JsonDecodingError>(&result))
        ADD_FAILURE() << failure->detail.toStdString();
    return std::get<DynamicInsightsResponse>(std::move(result));
}

// Null means the reply decoded. The pointer points into the variant passed in, so with a temporary
// argument it may be used only within the same full expression.
const JsonDecodingError *failure(const std::variant<DynamicInsightsResponse, JsonDecodingError> &result)
{
    return std::get_if<JsonDecodingError>(&result);
}

// Text that does not parse becomes an empty object here, and so an action made of defaults. A
// decoding failure makes std::get throw.
DynamicInsightAction actionFrom(const char *json)
{
    return std::get<DynamicInsightAction>(DynamicInsightAction::fromJson(QJsonDocument::fromJson(json).object()));
}

AnyCodable contextValue(const char *json)
{
    // The fragment is wrapped so that a bare value can be decoded through an action's context: 3
    // becomes {"context": {"v": 3}}. The joined bytes are a temporary that lives until
    // actionFrom() has returned.
    const DynamicInsightAction action = actionFrom((QByteArray(R"({"context": {"v": )") + json + "}}").constData());
    return action.context->at(QStringLiteral("v"));
}

} // namespace

TEST(InsightDecodingTest, EmptyReplyTakesEveryDefault)
{
    // A key that is absent and a key that is explicitly null must give the same defaults. Note
    // that showDefaultBehaviors defaults to true, while cached defaults to false.
    for (const char *json :
         {"{}", R"({"recommendations": null, "showDefaultBehaviors": null, "cached": null, "cachedAt": null})"}) {
        const DynamicInsightsResponse response = decoded(json);
        EXPECT_TRUE(response.recommendations.isEmpty());
        EXPECT_TRUE(response.showDefaultBehaviors);
        EXPECT_FALSE(response.cached);
        EXPECT_FALSE(response.cachedAt);
    }
}

TEST(InsightDecodingTest, FullInsightAndEmptyActionDefaults)
{
    const DynamicInsightsResponse response = decoded(R"({"recommendations": [
        {"id": "a", "title": "T", "icon": "star", "systemPrompt": "S", "goal": "G", "observation": "O",
         "actionQuestion": "Q?", "action": {"type": "create_item", "requiredFields": ["name"], "allowMultiple": true,
         "targetAgent": "items", "context": {"count": 2}}},
        {"id": "b", "title": "T", "icon": "star", "systemPrompt": "S", "goal": "G", "action": {}}],
        "showDefaultBehaviors": false, "cached": true, "cachedAt": "2025-01-10T08:00:00.123Z"})");
    ASSERT_EQ(response.recommendations.size(), 2);
    const DynamicInsight &full = response.recommendations[0];
    EXPECT_EQ(full.observation, QStringLiteral("O"));
    EXPECT_EQ(full.actionQuestion, QStringLiteral("Q?"));
    EXPECT_EQ(full.action.type, QStringLiteral("create_item"));
    EXPECT_EQ(full.action.requiredFields, QStringList{QStringLiteral("name")});
    EXPECT_TRUE(full.action.allowMultiple);
    EXPECT_EQ(full.action.targetAgent, QStringLiteral("items"));
    // The JSON number 2 has to arrive as a qint64. An AnyCodable holding the double 2.0 would not
    // compare equal.
    EXPECT_EQ(full.action.context, (AnyCodable::Object{{QStringLiteral("count"), AnyCodable{qint64(2)}}}));

    const DynamicInsight &bare = response.recommendations[1];
    EXPECT_FALSE(bare.observation);
    // The action object is required but each of its keys may be left out, so {} must equal a
    // default-constructed action. The next lines pin down what those defaults are.
    EXPECT_EQ(bare.action, DynamicInsightAction{});
    EXPECT_EQ(bare.action.type, QStringLiteral("resolve_intent"));
    EXPECT_EQ(bare.action.targetAgent, QStringLiteral("resolver"));
    EXPECT_FALSE(bare.action.context);
    EXPECT_FALSE(response.showDefaultBehaviors);
    EXPECT_TRUE(response.cached);
    // The date stays text while decoding, so a date in an unusual format does not fail the reply.
    // parseCachedAt() interprets it separately.
    EXPECT_EQ(response.cachedAt, QStringLiteral("2025-01-10T08:00:00.123Z"));

    // Written back with the same keys, absent optionals left out, it decodes to the same insights.
    const QByteArray written = QJsonDocument(response.toJson()).toJson();
    EXPECT_EQ(decoded(written.constData()).recommendations, response.recommendations);
    EXPECT_FALSE(response.recommendations[1].toJson().contains(QStringLiteral("observation")));
}

TEST(InsightDecodingTest, OneBadInsightOrWrongTypeFailsTheWholeReply)
{
    // Each reply is paired with the kind of failure it must give. A required key left out is
    // keyNotFound, even when an earlier insight in the list is complete. A value of the wrong JSON
    // type is typeMismatch, also for optional keys and for a top-level array. Text that is not
    // JSON, including no text, is dataCorrupted.
    const std::pair<const char *, JsonDecodingError::Kind> cases[] = {
        {R"({"recommendations": [{"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G", "action": {}},
                                 {"id": "b", "title": "T", "icon": "i", "systemPrompt": "S", "action": {}}]})",
         JsonDecodingError::Kind::keyNotFound},
        {R"({"recommendations": [{"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G"}]})",
         JsonDecodingError::Kind::keyNotFound},
        {R"({"recommendations": [{"id": 1, "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G", "action": {}}]})",
         JsonDecodingError::Kind::typeMismatch},
        {R"({"recommendations": [{"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G",
             "action": {"requiredFields": "name"}}]})",
         JsonDecodingError::Kind::typeMismatch},
        {R"({"recommendations": [{"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G",
             "action": {"context": [1]}}]})",
         JsonDecodingError::Kind::typeMismatch},
        {R"({"recommendations": [{"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G",
             "observation": 3, "action": {}}]})",
         JsonDecodingError::Kind::typeMismatch},
        {R"({"recommendations": {}})", JsonDecodingError::Kind::typeMismatch},
        {R"({"recommendations": ["x"]})", JsonDecodingError::Kind::typeMismatch},
        {R"({"cached": "yes"})", JsonDecodingError::Kind::typeMismatch},
        {R"({"cachedAt": 12})", JsonDecodingError::Kind::typeMismatch},
        {R"([])", JsonDecodingError::Kind::typeMismatch},
        {R"(not json)", JsonDecodingError::Kind::dataCorrupted},
        {"", JsonDecodingError::Kind::dataCorrupted},
    };
    for (const auto &[json, kind] : cases) {
        const auto result = decode(json);
        // This has to be an ASSERT, because the next line dereferences the pointer.
        ASSERT_TRUE(failure(result)) << json;
        EXPECT_EQ(failure(result)->kind, kind) << json;
    }
    // The detail gives the path with a zero-based index: the second insight of the first case
    // lacks its goal, hence recommendations[1].goal. The localized description tells only the kind
    // of failure, without the path.
    EXPECT_EQ(failure(decode(cases[0].first))->detail, QStringLiteral("recommendations[1].goal: missing"));
    EXPECT_EQ(failure(decode(cases[0].first))->localizedDescription(),
              QStringLiteral("The data couldn't be read because it is missing."));
}

TEST(AnyCodableTest, DecodesEachKindInOrder)
{
    // Null is the first alternative of the variant, so its index is 0.
    EXPECT_EQ(contextValue("null").value.index(), 0u);
    EXPECT_EQ(contextValue("true"), AnyCodable{true});
    EXPECT_EQ(contextValue("3"), AnyCodable{qint64(3)});
    EXPECT_EQ(contextValue("3.5"), AnyCodable{3.5});
    EXPECT_EQ(contextValue("\"3\""), AnyCodable{QStringLiteral("3")});
    // This is 2^53 + 1, which a double cannot hold: going through one would give 9007199254740992.
    // The case proves that integers keep all their digits.
    EXPECT_EQ(contextValue("9007199254740993"), AnyCodable{qint64(9007199254740993)});
    // Far beyond the range of qint64, so it must stay a double although it has no fraction.
    EXPECT_EQ(contextValue("1e300"), AnyCodable{1e300});
    EXPECT_EQ(contextValue(R"([1, "a"])"),
              (AnyCodable{AnyCodable::Array{AnyCodable{qint64(1)}, AnyCodable{QStringLiteral("a")}}}));
    // A null inside nested objects must come back as a key with a null value, not as a key left
    // out.
    EXPECT_EQ(contextValue(R"({"k": {"n": null}})").toJson(),
              QJsonValue(QJsonObject{{"k", QJsonObject{{"n", QJsonValue::Null}}}}));
}

TEST(AnyCodableTest, EqualityKeepsKindsApartAndComparesContainersByContent)
{
    // Equality looks at the kind before the value, so 1 and 1.0 differ although they are
    // numerically equal.
    EXPECT_NE(AnyCodable{qint64(1)}, AnyCodable{1.0});
    EXPECT_NE(AnyCodable{true}, AnyCodable{qint64(1)});
    EXPECT_EQ(AnyCodable{AnyCodable::Null{}}, AnyCodable{AnyCodable::Null{}});
    EXPECT_EQ(actionFrom(R"({"context": {"k": 1}})"), actionFrom(R"({"context": {"k": 1}})"));
    EXPECT_NE(actionFrom(R"({"context": {"k": 1}})"), actionFrom(R"({"context": {"k": 1.5}})"));
    EXPECT_NE(actionFrom(R"({"context": {"k": 1}})"), actionFrom(R"({"context": {"j": 1}})"));
    // An empty context is present and an absent one is not, so the two actions differ.
    EXPECT_NE(actionFrom(R"({"context": {}})"), actionFrom(R"({})"));
    // An insight stays equal to itself whatever its context holds.
    EXPECT_EQ(actionFrom(R"({"context": {"k": []}})"), actionFrom(R"({"context": {"k": []}})"));
    EXPECT_NE(actionFrom(R"({"context": {"k": [1]}})"), actionFrom(R"({"context": {"k": [2]}})"));
}

TEST(InsightDisplayTextTest, JoinsObservationAndQuestionOrFallsBack)
{
    // The prompt is the fallback for when both optional texts are absent. With both present they
    // are joined by one space, and with one present it stands alone.
    DynamicInsight insight;
    insight.systemPrompt = QStringLiteral("Prompt");
    EXPECT_EQ(insight.displayText(), QStringLiteral("Prompt"));
    insight.actionQuestion = QStringLiteral("Plan it?");
    EXPECT_EQ(insight.displayText(), QStringLiteral("Plan it?"));
    insight.observation = QStringLiteral("Busy day.");
    EXPECT_EQ(insight.displayText(), QStringLiteral("Busy day. Plan it?"));
    insight.actionQuestion.reset();
    EXPECT_EQ(insight.displayText(), QStringLiteral("Busy day."));
    // The observation is now present but empty. Presence decides, not length, so the result is
    // empty text and not the prompt.
    insight.observation = QString();
    EXPECT_EQ(insight.displayText(), QString());
}

TEST(CachedAtTest, NeedsAFractionOfASecondAndAZone)
{
    EXPECT_EQ(parseCachedAt(QStringLiteral("2025-01-10T08:00:00.123Z")),
              QDateTime(QDate(2025, 1, 10), QTime(8, 0, 0, 123), Qt::UTC));
    // The fraction is read as a decimal, so .5 means 500 ms and not 5. The offset is then taken
    // off: 09:00 at +01:00 is 08:00 UTC.
    EXPECT_EQ(parseCachedAt(QStringLiteral("2025-01-10T09:00:00.5+01:00")),
              QDateTime(QDate(2025, 1, 10), QTime(8, 0, 0, 500), Qt::UTC));
    // Each text breaks one part of the format, such as a missing fraction or zone, a space for the
    // T, month 13, a fraction without digits, an offset one digit short or long, or a trailing
    // space.
    for (const char *text :
         {"2025-01-10T08:00:00Z", "2025-01-10T08:00:00.123", "2025-01-10 08:00:00.123Z", "2025-01-10", "", "yesterday",
          "2025-13-10T08:00:00.123Z", "2025-01-10T08:00:00.Z", "2025-01-10T08:00:00.1+01:0",
          "2025-01-10T08:00:00.1+01:000", "2025-01-10T08:00:00.1*01:00", "2025-01-10T08:00:00.1Z ",
          "\u0662"
          "025-01-10T08:00:00.1Z"}) // a digit, but not ASCII
        EXPECT_FALSE(parseCachedAt(QString::fromUtf8(text))) << text;
}
