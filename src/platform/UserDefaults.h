#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace wenu {

// The user's preferences on this machine, independent of any signed-in account.
// Lists are kept as JSON text so that an empty list reads back as empty, not absent.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    // Absent when the key is missing or does not hold a list of texts only.
    std::optional<QStringList> stringList(const QString &key);
    void setStringList(const QString &key, const QStringList &values);
    // Absent when nothing is stored; a stored number counts as true unless 0.
    std::optional<bool> boolValue(const QString &key);
    void setBool(const QString &key, bool value);

protected:
    virtual std::optional<QString> readText(const QString &key) = 0;
    virtual void writeText(const QString &key, const QString &text) = 0;
};

} // namespace wenu
