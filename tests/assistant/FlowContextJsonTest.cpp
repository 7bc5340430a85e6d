/*
 * Pins down the JSON form of the flow context that goes to the server with chat messages, and the
 * raw names of the agent types used inside it. Encoding is compared with literal JSON, and the
 * result is decoded again to show that nothing is lost. Decoding is strict at each level: a
 * missing required key or a wrong type yields no value, and a failure in an inner object fails the
 * outer one.
 */
#include "assistant/AgentType.h"
#include "assistant/FlowContext.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Text that is not a JSON object gives an empty object, not an error. A typo in a test's JSON
// would therefore look like missing keys and could make a test that expects a failure pass for the
// wrong reason.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Fills in each optional part, the card, its order and its action, so a round trip covers all the
// nested levels.
FlowContext fullContext()
{
    PromptAction action{QStringLiteral("create_item"), AgentType::items, {QStringLiteral("name")}, true, false};
    PromptCard card{QStringLiteral("card-1"),       1,     QStringLiteral("Add Task"), QStringLiteral("What's next?"),
                    QStringLiteral("Create tasks"), action};
    return FlowContext{QStringLiteral("run-1"), QStringLiteral("idle"), card};
}

} // namespace

// The list spells out the names in the order that allAgentTypes() returns them, so reordering the
// types or adding one fails here. Lookup accepts exact matches only: a capital letter, an empty
// string or a trailing space finds nothing.
TEST(AgentTypeTest, RawValuesAreExactAndCaseSensitive)
{
    const QStringList raw{QStringLiteral("resolver"), QStringLiteral("habits"), QStringLiteral("notes"),
                          QStringLiteral("projects"), QStringLiteral("items"),  QStringLiteral("calendar"),
                          QStringLiteral("settings")};
    const QList<AgentType> all = allAgentTypes();
    ASSERT_EQ(all.size(), raw.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), raw[i]);
        EXPECT_EQ(agentTypeFromRawValue(raw[i]), all[i]);
    }
    EXPECT_FALSE(agentTypeFromRawValue(u"Items"));
    EXPECT_FALSE(agentTypeFromRawValue(u""));
    EXPECT_FALSE(agentTypeFromRawValue(u"items "));
}

TEST(FlowContextJsonTest, EncodesNestedObjectsWithExactlyTheSpecifiedKeys)
{
    const QJsonObject json = fullContext().toJson();
    // Object equality ignores the order of keys but not their number, so an additional key fails
    // too. Note that "promptCard" is in camel case while the other keys use underscores.
    EXPECT_EQ(json, parse(R"({"flow_run_id": "run-1", "time_slot": "idle", "promptCard": {
        "flow_prompt_id": "card-1", "order": 1, "title": "Add Task", "system_question": "What's next?",
        "prompt_goal": "Create tasks", "action": {"type": "create_item", "target_agent": "items",
        "required_fields": ["name"], "allow_multiple": true, "optional": false}}})"));
    EXPECT_EQ(FlowContext::fromJson(json), fullContext());
}

TEST(FlowContextJsonTest, LeavesAbsentOptionalsOutInsteadOfWritingNull)
{
    FlowContext bare{QStringLiteral("run"), QStringLiteral("idle"), std::nullopt};
    EXPECT_EQ(bare.toJson().keys(), (QStringList{QStringLiteral("flow_run_id"), QStringLiteral("time_slot")}));

    PromptCard card{QStringLiteral("c"), std::nullopt,        QStringLiteral("t"),
                    QStringLiteral("q"), QStringLiteral("g"), std::nullopt};
    const QJsonObject cardJson = card.toJson();
    EXPECT_FALSE(cardJson.contains(QStringLiteral("order")));
    EXPECT_FALSE(cardJson.contains(QStringLiteral("action")));

    // An empty list is not an absent value: "required_fields" is still written, as an empty array.
    // Decoding needs that, since it rejects an action without the key.
    PromptAction noFields{QStringLiteral("reflect"), AgentType::notes, {}, false, false};
    EXPECT_TRUE(noFields.toJson().value(QStringLiteral("required_fields")).isArray());
    EXPECT_TRUE(noFields.toJson().value(QStringLiteral("required_fields")).toArray().isEmpty());
}

TEST(FlowContextJsonTest, DecodingFailsOnAnyMissingRequiredKeyOrWrongType)
{
    // The starting point for the table below, whose entries each differ from it in one respect.
    // Checking that it decodes shows that the failures come from those differences.
    const char *valid = R"({"type": "x", "target_agent": "notes", "required_fields": [], "allow_multiple": false,
                           "optional": true})";
    ASSERT_TRUE(PromptAction::fromJson(parse(valid)));

    // Besides dropped keys, the entries try an agent name with a capital letter, an unknown agent
    // name, a number inside the list of fields and a string in place of a boolean.
    const char *broken[] = {
        R"({"target_agent": "notes", "required_fields": [], "allow_multiple": false, "optional": true})",
        R"({"type": "x", "target_agent": "Notes", "required_fields": [], "allow_multiple": false, "optional": true})",
        R"({"type": "x", "target_agent": "task", "required_fields": [], "allow_multiple": false, "optional": true})",
        R"({"type": "x", "target_agent": "notes", "required_fields": [1], "allow_multiple": false, "optional": true})",
        R"({"type": "x", "target_agent": "notes", "allow_multiple": false, "optional": true})",
        R"({"type": "x", "target_agent": "notes", "required_fields": [], "allow_multiple": "no", "optional": true})",
        R"({"type": "x", "target_agent": "notes", "required_fields": [], "allow_multiple": false})",
    };
    for (const char *json : broken)
        EXPECT_FALSE(PromptAction::fromJson(parse(json))) << json;

    EXPECT_FALSE(FlowContext::fromJson(parse(R"({"flow_run_id": "r"})")));
    EXPECT_FALSE(FlowContext::fromJson(parse(R"({"flow_run_id": "r", "time_slot": 3})")));
    // A broken card or action inside fails the whole context.
    EXPECT_FALSE(FlowContext::fromJson(parse(R"({"flow_run_id": "r", "time_slot": "idle",
        "promptCard": {"flow_prompt_id": "c", "title": "t", "system_question": "q"}})")));
    EXPECT_FALSE(FlowContext::fromJson(parse(R"({"flow_run_id": "r", "time_slot": "idle", "promptCard": {
        "flow_prompt_id": "c", "title": "t", "system_question": "q", "prompt_goal": "g",
        "action": {"type": "x", "target_agent": "RESOLVER", "required_fields": [], "allow_multiple": false,
        "optional": false}}})")));
    // The order may be left out, but when it is there it must be a whole number. 1.5 is neither
    // rounded nor treated as absent, it fails the card.
    EXPECT_FALSE(PromptCard::fromJson(parse(R"({"flow_prompt_id": "c", "order": 1.5, "title": "t",
        "system_question": "q", "prompt_goal": "g"})")));
}
