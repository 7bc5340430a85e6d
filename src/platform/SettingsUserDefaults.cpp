#include "platform/SettingsUserDefaults.h"

namespace wenu {

SettingsUserDefaults::SettingsUserDefaults()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Wenu"),
                                             QStringLiteral("WenuDesktop")))
{ }

SettingsUserDefaults::SettingsUserDefaults(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{ }

std::optional<QString> SettingsUserDefaults::readText(const QString &key)
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SettingsUserDefaults::writeText(const QString &key, const QString &text)
{
    m_settings->setValue(key, text);
    // Written at once: a crash right after a change must not lose it.
    m_settings->sync();
}

} // namespace wenu
