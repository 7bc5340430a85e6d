#include "app/DesktopProgram.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseService.h"
#include "platform/DesktopSession.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/PanelWidget.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (wenu::DesktopApplication::printHelpIfAsked(argc, argv))
        return 0;
    // The platform plugin is read when the application object is made.
    wenu::chooseWindowSystem();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
    QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENU_VERSION));
    // The panel stays up while no other window is open.
    QApplication::setQuitOnLastWindowClosed(false);

    wenu::DesktopProgram program(wenu::SupabaseService::shared(), wenu::RealtimeSyncService::shared());
    if (!program.start(app.arguments()))
        return program.exitCode();
    // For the first-paint benchmark and the smoke test.
    if (qEnvironmentVariableIsSet("WENU_REPORT_FIRST_PAINT")) {
        QObject::connect(&program.desktop().panel(), &wenu::PanelWidget::firstPainted, [] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
        });
    }
    return app.exec();
}
