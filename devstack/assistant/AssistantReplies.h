#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace wenu::devstack {

// What a chat message asks the stand-in assistant for. The chosen reply is a
// fixed one, so tests can ask for each reply block by its trigger word.
enum class AssistantTrigger {
    confirm, // "confirm": carry out the previewed action
    serverError, // answered with status 500
    apiError, // answered with status 200 and an "error" text
    dayReview,
    milestone,
    project,
    habit,
    note,
    severalTasks,
    oneTask,
    moveOn, // a skip or "no" answer: a "✓" acknowledgement
    greeting,
    unclear,
    echo, // "say: " and a text: that text as the reply, so tests can ask for any reply
};

// A previewed action waiting for "confirm". A project is shown one milestone at
// a time; each milestone's preview lists that milestone's tasks.
struct AssistantPlan
{
    enum class Kind { tasks, project, habit, note };
    Kind kind = Kind::tasks;
    QList<QJsonObject> previews; // the preview blocks, one per milestone for a project
    int shown = 0; // index of the preview shown last
    QString projectName;
    QString projectDescription;
    QString projectGoal;
    QString projectTimeline;

    bool hasMoreToShow() const { return shown + 1 < previews.size(); }
    const QJsonObject &currentPreview() const { return previews.at(shown); }
    QList<QJsonObject> allItems() const; // the tasks of every preview, in order
};

namespace AssistantReplies {

AssistantTrigger triggerFor(const QString &message);

// Plans of the canned previews; dates count from today.
AssistantPlan oneTaskPlan(QDate today);
AssistantPlan severalTasksPlan(QDate today);
AssistantPlan projectPlan(QDate today);
AssistantPlan milestonePlan(QDate today); // the project plan, already at its last milestone
AssistantPlan habitPlan();
AssistantPlan notePlan();

QJsonObject dayReview();

// Reply texts carrying a block, as the agents write them.
QString previewText(const QJsonObject &preview);
QString reviewText(const QJsonObject &review);

// The text an echo message asks for.
QString echoedText(const QString &message);
QString greetingText();
QString unclearText();
QString nothingToConfirmText();
QString moveOnText();
QString dayReviewDoneText();
QString apiErrorText();
QString serverErrorText();

} // namespace AssistantReplies

} // namespace wenu::devstack
