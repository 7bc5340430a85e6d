#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace wenu {

// An array whose members are all texts, in order; nothing for any other value.
std::optional<QStringList> textList(const QJsonValue &json);
QJsonArray toJsonArray(const QStringList &texts);

} // namespace wenu
