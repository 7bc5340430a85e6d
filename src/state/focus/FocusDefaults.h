#pragma once

#include <QSet>
#include <QString>

namespace wenu {

// Desktop-file ids of the streaming, gaming and chat applications that count
// as distracting until the user says otherwise.
QSet<QString> defaultDistractionApps();
// Bare domains of well-known social, video and streaming sites.
QSet<QString> defaultDistractionURLs();

} // namespace wenu
