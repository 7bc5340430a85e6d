/*
 * Holds the assistant's canned side: it sorts a message into a trigger, builds the fixed plans and
 * the day review, and words the replies. Plans carry their previews as JSON objects, which
 * previewText wraps in a marked block inside the chat text. Nothing here keeps state or touches
 * the database; dates are counted from the day passed in, so the same day gives the same plan.
 */
#include "devstack/assistant/AssistantReplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace wenu::devstack {

// Flattens the previews in order, whether or not they have been shown yet. A preview holds either
// an "items" array or a single "item"; if both were present, "items" would win. The project plan
// gives 3 + 2 = 5 items, the habit plan one.
QList<QJsonObject> AssistantPlan::allItems() const
{
    QList<QJsonObject> items;
    for (const QJsonObject &preview : previews) {
        if (preview.contains(QLatin1String("items"))) {
            for (const QJsonValue &item : preview.value(QLatin1String("items")).toArray())
                items.append(item.toObject());
        } else if (preview.contains(QLatin1String("item"))) {
            items.append(preview.value(QLatin1String("item")).toObject());
        }
    }
    return items;
}

namespace {

QString day(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject task(const QString &name, QDate date, const QString &description, const QString &priority,
                 int expectedMinutes)
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("date"), day(date)},
        {QStringLiteral("description"), description},
        {QStringLiteral("priority"), priority},
        {QStringLiteral("expected_minutes"), expectedMinutes},
        {QStringLiteral("project_id"), QJsonValue::Null},
        {QStringLiteral("project_name"), QStringLiteral("No Project")},
    };
}

// Unlike task, this leaves out priority, expected minutes and project fields, so code reading the
// items cannot count on those keys for a project.
QJsonObject projectTask(const QString &name, QDate date, const QString &description)
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("date"), day(date)},
        {QStringLiteral("type"), QStringLiteral("task")},
        {QStringLiteral("description"), description},
    };
}

// A single task is wrapped in an "items" array as well, so one task and several share the same
// preview shape.
AssistantPlan tasksPlan(const QJsonArray &items)
{
    AssistantPlan plan;
    plan.kind = AssistantPlan::Kind::tasks;
    plan.previews = {QJsonObject{{QStringLiteral("type"), QStringLiteral("items")}, {QStringLiteral("items"), items}}};
    return plan;
}

// For the marker PREVIEW the result is the intro, a line [PREVIEW], the JSON and a line
// [/PREVIEW]. Compact output stays on one line, since line breaks inside strings are escaped, so
// the JSON always sits alone between the two marker lines.
QString blockText(const QString &intro, const QString &marker, const QJsonObject &object)
{
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return intro + QLatin1String("\n[") + marker + QLatin1String("]\n") + json + QLatin1String("\n[/") + marker
        + QLatin1Char(']');
}

// Finds the pattern anywhere in the text unless it is anchored. Patterns are read as Latin-1, so
// other characters would need a different conversion.
bool matches(const QString &text, const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
}

// The resolver's "nothing more" answers: each moves the conversation on.
bool isMoveOnAnswer(QString text)
{
    static const QStringList answers = {
        QStringLiteral("no"),      QStringLiteral("nope"), QStringLiteral("nah"),     QStringLiteral("not really"),
        QStringLiteral("nothing"), QStringLiteral("none"), QStringLiteral("all set"), QStringLiteral("i'm good"),
        QStringLiteral("done"),    QStringLiteral("skip"), QStringLiteral("pass"),    QStringLiteral("move on"),
        QStringLiteral("next"),
    };
    text = text.toLower();
    text.replace(QChar(0x2019), QLatin1Char('\''));
    // Only full stops and exclamation marks at the end are dropped, and the final trim removes a
    // space left before them: "Done !" becomes "done ", then "done". The whole text must equal an
    // answer, so "no tasks" is not one.
    while (!text.isEmpty() && (text.back() == QLatin1Char('.') || text.back() == QLatin1Char('!')))
        text.chop(1);
    return answers.contains(text.trimmed());
}

} // namespace

namespace AssistantReplies {

// The trailing space is part of the prefix, which is matched with its exact case.
const QString echoPrefix = QStringLiteral("say: ");

AssistantTrigger triggerFor(const QString &message)
{
    // Tested first and on the untrimmed message, so "say: server error" is echoed instead of
    // failing, while a message with a space before "say: " is no echo.
    if (message.startsWith(echoPrefix))
        return AssistantTrigger::echo;
    const QString text = message.trimmed();
    // The whole message has to be the word. "confirm the task" goes on to the rules below and
    // proposes a new task, and "confirm." with a full stop ends as unclear.
    if (text.compare(QLatin1String("confirm"), Qt::CaseInsensitive) == 0)
        return AssistantTrigger::confirm;
    if (isMoveOnAnswer(text))
        return AssistantTrigger::moveOn;
    // First match wins, so "server error" is not taken for a plain error and
    // "project milestone" for a project.
    struct Rule
    {
        const char *pattern;
        AssistantTrigger trigger;
    };
    // The word boundaries keep "noted" from matching a note and "tasks" from matching the singular
    // rule. Order settles mixed messages: "review my notes" is a day review, and "hi, add a task"
    // proposes a task because the greeting comes last. A new pattern has to be placed with the
    // ones above it in mind.
    static const Rule rules[] = {
        {"\\bserver error\\b", AssistantTrigger::serverError},
        {"\\berror\\b", AssistantTrigger::apiError},
        {"\\breview\\b", AssistantTrigger::dayReview},
        {"\\bmilestones?\\b", AssistantTrigger::milestone},
        {"\\bprojects?\\b", AssistantTrigger::project},
        {"\\bhabits?\\b", AssistantTrigger::habit},
        {"\\bnotes?\\b", AssistantTrigger::note},
        {"\\btasks\\b", AssistantTrigger::severalTasks},
        {"\\btask\\b", AssistantTrigger::oneTask},
        {"^(hi|hello|hey)\\b", AssistantTrigger::greeting},
    };
    for (const Rule &rule : rules) {
        if (matches(text, rule.pattern))
            return rule.trigger;
    }
    return AssistantTrigger::unclear;
}

AssistantPlan oneTaskPlan(QDate today)
{
    return tasksPlan({task(QStringLiteral("Buy groceries"), today, QStringLiteral("Pick up food for the week"),
                           QStringLiteral("medium"), 45)});
}

// The last task falls on the day after today, so the plan covers more than one date.
AssistantPlan severalTasksPlan(QDate today)
{
    return tasksPlan({
        task(QStringLiteral("Reply to Anna's email"), today, QStringLiteral("Answer her questions about the launch"),
             QStringLiteral("high"), 15),
        task(QStringLiteral("Go for a run"), today, QStringLiteral("Easy five kilometres around the park"),
             QStringLiteral("medium"), 45),
        task(QStringLiteral("Book a dentist appointment"), today.addDays(1),
             QStringLiteral("Call the clinic for a check-up"), QStringLiteral("low"), 10),
    });
}

// Builds a plan with one preview for each milestone. The project's name, description and timeline
// are stored on the plan as well as in the first preview, while the goal is on the plan only and
// appears in no preview.
AssistantPlan projectPlan(QDate today)
{
    AssistantPlan plan;
    plan.kind = AssistantPlan::Kind::project;
    plan.projectName = QStringLiteral("Marathon Training");
    plan.projectDescription = QStringLiteral("Get ready to run a marathon in the spring");
    plan.projectGoal = QStringLiteral("Finish a marathon");
    plan.projectTimeline = QStringLiteral("4 weeks");
    const QJsonObject first{
        {QStringLiteral("type"), QStringLiteral("project")},
        {QStringLiteral("project_name"), plan.projectName},
        {QStringLiteral("project_description"), plan.projectDescription},
        {QStringLiteral("timeline"), plan.projectTimeline},
        {QStringLiteral("milestone_name"), QStringLiteral("Milestone 1: Build the Base")},
        {QStringLiteral("milestone_duration"), QStringLiteral("2 weeks")},
        {QStringLiteral("items"),
         QJsonArray{
             projectTask(QStringLiteral("Plan the weekly runs"), today,
                         QStringLiteral("Three easy runs and one long run")),
             projectTask(QStringLiteral("Buy running shoes"), today.addDays(1),
                         QStringLiteral("Get fitted at a running shop")),
             projectTask(QStringLiteral("Run 10 km"), today.addDays(6),
                         QStringLiteral("First long run at an easy pace")),
         }},
    };
    // Later milestones leave the project's name out: the card then shows the
    // milestone header instead of the project block.
    const QJsonObject second{
        {QStringLiteral("type"), QStringLiteral("project")},
        {QStringLiteral("milestone_name"), QStringLiteral("Milestone 2: Go the Distance")},
        {QStringLiteral("milestone_duration"), QStringLiteral("2 weeks")},
        {QStringLiteral("items"),
         QJsonArray{
             projectTask(QStringLiteral("Register for the race"), today.addDays(10),
                         QStringLiteral("Sign up before entries close")),
             projectTask(QStringLiteral("Run a half marathon distance"), today.addDays(13),
                         QStringLiteral("Long run of 21 km")),
         }},
    };
    // The order is the order of showing: confirm moves plan.shown forward through this list, so
    // the preview with the project's own fields has to come first.
    plan.previews = {first, second};
    return plan;
}

AssistantPlan milestonePlan(QDate today)
{
    AssistantPlan plan = projectPlan(today);
    // Starts at the last preview, here 2 - 1 = 1, so the second milestone is shown at once and one
    // confirmation is enough. The plan still holds the first milestone's items. Taking the index
    // from the size keeps this right if milestones are added.
    plan.shown = int(plan.previews.size()) - 1;
    return plan;
}

AssistantPlan habitPlan()
{
    AssistantPlan plan;
    plan.kind = AssistantPlan::Kind::habit;
    // A habit travels as a single "item" object, the other shape that allItems understands.
    plan.previews = {QJsonObject{
        {QStringLiteral("type"), QStringLiteral("habit")},
        {QStringLiteral("item"),
         QJsonObject{
             {QStringLiteral("name"), QStringLiteral("Gym")},
             {QStringLiteral("target_per_week"), 3},
             {QStringLiteral("description"), QStringLiteral("Build strength with three workouts a week")},
         }},
    }};
    return plan;
}

AssistantPlan notePlan()
{
    AssistantPlan plan;
    plan.kind = AssistantPlan::Kind::note;
    const QString title = QStringLiteral("Ideas for the team offsite");
    // The title is given under both "name" and "title", from one variable so that the two cannot
    // differ.
    plan.previews = {QJsonObject{
        {QStringLiteral("type"), QStringLiteral("note")},
        {QStringLiteral("item"),
         QJsonObject{
             {QStringLiteral("name"), title},
             {QStringLiteral("title"), title},
             {QStringLiteral("body"),
              QStringLiteral("Start with a short hike, then a workshop on next year's goals. "
                             "Book the cabin by Friday.")},
         }},
    }};
    return plan;
}

// The review is fixed sample data, not drawn from the user's rows. It is no plan, so a "confirm"
// after it finds nothing pending.
QJsonObject dayReview()
{
    return QJsonObject{
        {QStringLiteral("encouragement"), QStringLiteral("Solid day of work! You tackled some important tasks.")},
        {QStringLiteral("completed_tasks"),
         QJsonArray{
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Reply to Anna's email")},
                         {QStringLiteral("project"), QJsonValue::Null}},
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Outline the launch plan")},
                         {QStringLiteral("project"), QStringLiteral("Product Launch")}},
         }},
        {QStringLiteral("remaining_tasks"),
         QJsonArray{
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Go for a run")},
                         {QStringLiteral("project"), QJsonValue::Null}},
         }},
        {QStringLiteral("focus_hours"), 2.5},
        {QStringLiteral("session_count"), 3},
        {QStringLiteral("distraction_count"), 4},
        {QStringLiteral("projects"), QJsonArray{QStringLiteral("Product Launch")}},
    };
}

QString previewText(const QJsonObject &preview)
{
    return blockText(QStringLiteral("Here's what I came up with:"), QStringLiteral("PREVIEW"), preview);
}

QString reviewText(const QJsonObject &review)
{
    return blockText(QStringLiteral("Here's your day:"), QStringLiteral("REVIEW"), review);
}

// Expects a message that triggerFor classed as echo, because it cuts off the prefix's 5 characters
// without checking them. "say: hello" gives "hello", and the bare prefix gives an empty reply.
QString echoedText(const QString &message)
{
    return message.mid(echoPrefix.size());
}

QString greetingText()
{
    return QStringLiteral(
        "Hi! What would you like to do? I can add tasks, plan projects, track habits and take notes.");
}

QString unclearText()
{
    return QStringLiteral("I'm not sure what you'd like to do yet. Could you tell me a bit more?");
}

QString nothingToConfirmText()
{
    return QStringLiteral("There's nothing waiting for confirmation. What would you like to do?");
}

// The general answer to "no", "done" and the like; directly after a day review the text below is
// sent instead.
QString moveOnText()
{
    return QStringLiteral("✓ Got it, moving on.");
}

QString dayReviewDoneText()
{
    return QStringLiteral("✓ Day review complete. Great work today!");
}

// Sent with status 200, whereas serverErrorText goes out with status 500, so a client's two ways
// of meeting an error can both be tried.
QString apiErrorText()
{
    return QStringLiteral("The assistant could not handle this request.");
}

QString serverErrorText()
{
    return QStringLiteral("Internal server error");
}

} // namespace AssistantReplies

} // namespace wenu::devstack
