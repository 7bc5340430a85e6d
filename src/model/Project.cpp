/*
 * Formats a project's dates, converts projects and their edit inputs to and from JSON, and applies
 * an input to a project. An input's clearable fields carry three states: a missing key keeps the
 * old value, null clears it and a value sets it. A project's own optional fields have just two,
 * present or absent.
 */
#include "model/Project.h"

#include <QLocale>

namespace wenu {

std::optional<QString> dateRangeText(const Project &project)
{
    if (!project.startDate || !project.endDate)
        return std::nullopt;
    const QLocale locale;
    // Month comes before day in every locale; only the names are localised. The year is left out,
    // so a range over New Year reads like "Dec 28 – Jan 3".
    const QString pattern = QStringLiteral("MMM d");
    // Local time can shift the day: 02:00 UTC on Mar 3 shows as Mar 2 five hours behind UTC.
    return locale.toString(project.startDate->toLocalTime(), pattern) + QStringLiteral(" \u2013 ")
        + locale.toString(project.endDate->toLocalTime(), pattern);
}

QJsonObject toJson(const Project &project)
{
    QJsonObject json;
    putJson(json, "id", project.id);
    putJson(json, "name", project.name);
    putJson(json, "description", project.description);
    putJson(json, "status", project.status);
    putJson(json, "completed", project.completed);
    putJson(json, "goal", project.goal);
    putJson(json, "timeline", project.timeline);
    putJson(json, "startDate", project.startDate);
    putJson(json, "endDate", project.endDate);
    putJson(json, "colorIndex", project.colorIndex);
    return json;
}

template <>
std::optional<Project> fromJson<Project>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Reads follow member order; description, goal and timeline share a type, so a swap would
    // compile unnoticed.
    return r.finish(Project{
        r.text("id"),
        r.text("name"),
        r.optionalText("description"),
        r.enumeration<ProjectStatus>("status"),
        r.flag("completed"),
        r.optionalText("goal"),
        r.optionalText("timeline"),
        r.optionalDateTime("startDate"),
        r.optionalDateTime("endDate"),
        r.optionalInteger("colorIndex"),
    });
}

QJsonObject toJson(const ProjectInput &input)
{
    QJsonObject json;
    putJson(json, "name", input.name);
    putJson(json, "description", input.description);
    putJson(json, "status", input.status);
    putJson(json, "completed", input.completed);
    putJson(json, "goal", input.goal);
    putJson(json, "timeline", input.timeline);
    putJson(json, "startDate", input.startDate);
    putJson(json, "endDate", input.endDate);
    putJson(json, "colorIndex", input.colorIndex);
    return json;
}

template <>
std::optional<ProjectInput> fromJson<ProjectInput>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // edit looks for null before calling the given reader, since the optional readers report null
    // and missing alike. So {"goal": null} clears the goal, while no goal key keeps it. For
    // completed, null and missing both mean keep.
    return r.finish(ProjectInput{
        r.text("name"),
        r.edit("description", &JsonReader::optionalText),
        r.enumeration<ProjectStatus>("status"),
        r.optionalFlag("completed"),
        r.edit("goal", &JsonReader::optionalText),
        r.edit("timeline", &JsonReader::optionalText),
        r.edit("startDate", &JsonReader::optionalDateTime),
        r.edit("endDate", &JsonReader::optionalDateTime),
        r.edit("colorIndex", &JsonReader::optionalInteger),
    });
}

Project applyingInput(const Project &project, const ProjectInput &input)
{
    // Starting from a copy carries over the id, which the input does not have.
    Project edited = project;
    edited.name = input.name;
    edited.description = input.description.appliedTo(project.description);
    edited.status = input.status;
    // Status and completion are independent: setting done without a completed value leaves the old
    // mark.
    if (input.completed)
        edited.completed = *input.completed;
    edited.goal = input.goal.appliedTo(project.goal);
    edited.timeline = input.timeline.appliedTo(project.timeline);
    edited.startDate = input.startDate.appliedTo(project.startDate);
    edited.endDate = input.endDate.appliedTo(project.endDate);
    edited.colorIndex = input.colorIndex.appliedTo(project.colorIndex);
    return edited;
}

} // namespace wenu
