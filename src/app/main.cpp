#include "backend/service/BackendSettings.h"
#include "base/Log.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
    QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));

    const wenu::BackendSettings settings = wenu::BackendSettings::fromEnvironment();
    wenu::logLine(QStringLiteral("ℹ️"), QStringLiteral("Desktop"), QStringLiteral("Backend at ") + wenu::escapedForLog(settings.backendUrl));
    // The floating panel is not built yet: the program starts, reports its
    // backend and ends.
    return 0;
}
