/*
 * Converts a Profile to and from JSON; both keys are required, so a missing or null one fails the
 * whole read.
 */
#include "model/Profile.h"

namespace wenu {

QJsonObject toJson(const Profile &profile)
{
    QJsonObject json;
    putJson(json, "displayName", profile.displayName);
    putJson(json, "workedSecondsToday", profile.workedSecondsToday);
    return json;
}

template <>
std::optional<Profile> fromJson<Profile>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // The seconds may have a fraction, as number does not ask for a whole value.
    return r.finish(Profile{
        r.text("displayName"),
        r.number("workedSecondsToday"),
    });
}

} // namespace wenu
