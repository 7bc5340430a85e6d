#pragma once

#include "model/EnumTraits.h"
#include "model/FieldEdit.h"
#include "model/ModelJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

enum class ProjectStatus { active, paused, done };

template <>
struct EnumTraits<ProjectStatus>
{
    static constexpr std::array<EnumCase<ProjectStatus>, 3> cases{{
        {ProjectStatus::active, u"active"},
        {ProjectStatus::paused, u"paused"},
        {ProjectStatus::done, u"done"},
    }};
};

inline size_t qHash(ProjectStatus value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

struct Project
{
    QString id;
    QString name;
    std::optional<QString> description;
    ProjectStatus status;
    bool completed; // kept apart from `status`
    std::optional<QString> goal;
    std::optional<QString> timeline;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    std::optional<qint64> colorIndex; // see ProjectPalette.h

    bool operator==(const Project &) const = default;
};

// What the project drawers fill in. An absent `completed` keeps the project's
// own mark; the clearable fields say whether an update keeps, sets or clears them.
struct ProjectInput
{
    QString name;
    FieldEdit<QString> description;
    ProjectStatus status;
    std::optional<bool> completed;
    FieldEdit<QString> goal;
    FieldEdit<QString> timeline;
    FieldEdit<QDateTime> startDate;
    FieldEdit<QDateTime> endDate;
    FieldEdit<qint64> colorIndex;

    bool operator==(const ProjectInput &) const = default;
};

// The project as an edit with this input leaves it; kept fields and an absent
// completion stay as the project has them.
Project applyingInput(const Project &project, const ProjectInput &input);

// "Mar 3 – Apr 12" in the current locale and local time; absent unless both dates are set.
// The dates are not checked for order.
std::optional<QString> dateRangeText(const Project &project);

QJsonObject toJson(const Project &project);
QJsonObject toJson(const ProjectInput &input);

template <>
std::optional<Project> fromJson<Project>(const QJsonValue &json, QString *error);
template <>
std::optional<ProjectInput> fromJson<ProjectInput>(const QJsonValue &json, QString *error);

} // namespace wenu
