#include "BuildSettings.h"
#include "Log.h"

#include <QCoreApplication>

namespace {
QString setting(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(value);
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
    QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));

    const QString backend = setting("WENU_BACKEND_URL", WENU_DEFAULT_BACKEND_URL);
    logLine(QStringLiteral("ℹ️"), QStringLiteral("Desktop"), QStringLiteral("Backend at ") + backend);
    // The floating panel is not built yet: the program starts, reports its
    // backend and ends.
    return 0;
}
