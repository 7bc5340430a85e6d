#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

#include <memory>

namespace wenu {

// User defaults in a QSettings store: the user's configuration file by default,
// or a given INI file (tests).
class SettingsUserDefaults final : public UserDefaults
{
public:
    SettingsUserDefaults();
    explicit SettingsUserDefaults(const QString &iniPath);

protected:
    std::optional<QString> readText(const QString &key) override;
    void writeText(const QString &key, const QString &text) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace wenu
