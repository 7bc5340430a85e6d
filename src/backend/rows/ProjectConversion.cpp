/*
 * Turns a ProjectRecord as read from the table into the model's Project, replacing status and date
 * texts with typed values.
 */
#include "backend/rows/ProjectConversion.h"

#include "backend/rows/CalendarDayFormatter.h"

namespace wenu {

namespace {

ProjectStatus projectStatus(const QString &raw)
{
    // The comparison is case-sensitive, so a known status in other letter case falls through to
    // active.
    for (const auto &c : EnumTraits<ProjectStatus>::cases) {
        if (raw == c.raw)
            return c.value;
    }
    return ProjectStatus::active;
}

std::optional<QDateTime> projectDate(const std::optional<QString> &text)
{
    // A null column and an unparsable text both end as nullopt, so callers cannot tell them apart.
    return text ? CalendarDayFormatter::parse(*text) : std::nullopt;
}

} // namespace

Project makeProject(const ProjectRecord &record)
{
    // user_id, progress and pillar_id are not carried over. Designated initializers must follow
    // Project's member order.
    return Project{
        .id = record.id,
        .name = record.name,
        .description = record.description,
        .status = projectStatus(record.status),
        .completed = record.completed,
        .goal = record.goal,
        .timeline = record.timeline,
        .startDate = projectDate(record.start_date),
        .endDate = projectDate(record.end_date),
        .colorIndex = record.color_index,
    };
}

} // namespace wenu
