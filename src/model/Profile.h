#pragma once

#include "model/ModelJson.h"

#include <QJsonObject>
#include <QString>

namespace wenu {

// The signed-in user's display name and the work-session seconds put in today. No equality.
struct Profile
{
    QString displayName;
    double workedSecondsToday;
};

QJsonObject toJson(const Profile &profile);

template <>
std::optional<Profile> fromJson<Profile>(const QJsonValue &json, QString *error);

} // namespace wenu
