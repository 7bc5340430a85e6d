#pragma once

#include "model/EnumTraits.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace wenu {

// How the user classes an application for work sessions; coded in JSON as its raw value.
enum class AppCategory { work, distraction, neutral };

template <>
struct EnumTraits<AppCategory>
{
    static constexpr std::array<EnumCase<AppCategory>, 3> cases{{
        {AppCategory::work, u"work"},
        {AppCategory::distraction, u"distraction"},
        {AppCategory::neutral, u"neutral"},
    }};
};

inline size_t qHash(AppCategory value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

// The group an application is listed under; the raw value is the group's title. Never stored.
enum class AppFunctionalCategory {
    social,
    games,
    entertainment,
    browsers,
    communication,
    productivity,
    utilities,
    other,
};

template <>
struct EnumTraits<AppFunctionalCategory>
{
    static constexpr std::array<EnumCase<AppFunctionalCategory>, 8> cases{{
        {AppFunctionalCategory::social, u"Social"},
        {AppFunctionalCategory::games, u"Games"},
        {AppFunctionalCategory::entertainment, u"Entertainment"},
        {AppFunctionalCategory::browsers, u"Browsers"},
        {AppFunctionalCategory::communication, u"Communication"},
        {AppFunctionalCategory::productivity, u"Productivity"},
        {AppFunctionalCategory::utilities, u"Utilities"},
        {AppFunctionalCategory::other, u"Other"},
    }};
};

inline size_t qHash(AppFunctionalCategory value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

// The symbol shown in front of the group's title.
QString symbolName(AppFunctionalCategory category);

// The group of an application by fixed keyword rules on the whole words of its bundle
// identifier and name, in any letter case; an earlier group always wins over a later one.
AppFunctionalCategory categorize(const QString &bundleId, const QString &name);
// The keywords categorize() looks for in the bundle identifier and in the name of a group's
// applications, in their order (none for other).
QList<QStringView> bundleKeywords(AppFunctionalCategory category);
QList<QStringView> nameKeywords(AppFunctionalCategory category);

} // namespace wenu
