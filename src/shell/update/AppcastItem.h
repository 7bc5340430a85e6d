#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace wenu {

// One release of the appcast feed.
struct AppcastItem
{
    QString displayVersion;
    QString buildVersion;
    std::optional<QString> description;
    QUrl downloadUrl;
    // Child elements the reader does not know, by qualified name
    // ("wenu:forceUpdate"); only those whose content is plain text.
    QMap<QString, QString> customElements;

    bool operator==(const AppcastItem &) const = default;
};

} // namespace wenu
