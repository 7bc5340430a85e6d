/*
 * Holds the fixed texts of the welcome actions in one list, built on the first call and shared by
 * reference from then on. The order of the entries is the order on screen.
 */
#include "screens/chatrender/DefaultBehavior.h"

namespace wenu {

const QList<DefaultBehavior> &defaultBehaviors()
{
    // Values are matched to the struct's fields by position, so a reordered field needs the same
    // change here. The first two prefixes end in a space because the user's words follow them; the
    // review has an empty local prompt, so its prefix is sent alone as a whole sentence.
    static const QList<DefaultBehavior> behaviors{
        {
            QStringLiteral("add_task"),
            DefaultBehaviorIcon::checkbox,
            QStringLiteral("Add task"),
            QStringLiteral("Wenu plans your to-do's and fill in the blanks for you!"),
            QStringLiteral("Creating Tasks"),
            QStringLiteral("List the tasks you'd like to create. You can include details like duration or due date if "
                           "you'd like."),
            QStringLiteral("I want to create the following task(s): "),
        },
        {
            QStringLiteral("create_project"),
            DefaultBehaviorIcon::folder,
            QStringLiteral("Create project"),
            QStringLiteral("Wenu turns your ambiguous goals into daily actionable tasks!"),
            QStringLiteral("Creating Project"),
            QStringLiteral("What's the project or goal you'd like to work towards?"),
            QStringLiteral("I want to create a project: "),
        },
        {
            QStringLiteral("review_progress"),
            DefaultBehaviorIcon::chart,
            QStringLiteral("Review day"),
            QStringLiteral("Wenu gives you a rundown of how you did today!"),
            QStringLiteral("Day Review"),
            QString(),
            QStringLiteral("Help me review my day"),
        },
    };
    return behaviors;
}

} // namespace wenu
