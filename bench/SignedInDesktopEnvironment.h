#pragma once

#include "support/Devstack.h"

#include <QProcessEnvironment>

namespace wenu::bench {

// What signed_in_desktop runs with: the devstack's addresses and key, and a
// home of its own, so nothing of the caller's settings or keyring reaches it.
inline QProcessEnvironment signedInDesktopEnvironment(const Devstack &dev, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WENU_BACKEND_URL"), dev.baseUrl().toString());
    environment.insert(QStringLiteral("WENU_BACKEND_ANON_KEY"), dev.anonKey());
    environment.insert(QStringLiteral("WENU_ASSISTANT_URL"), dev.baseUrl().toString());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

} // namespace wenu::bench
