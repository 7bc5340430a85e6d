#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace wenu {

// What the program's command line asks for: to run (with the addresses to
// open), help, the version, or nothing it knows. Read before the application
// object exists, so that help, the version and a wrong line need no display;
// Qt's own window-system options (-platform, -display, …) are passed over for
// the application object to take.
struct CommandLine
{
    enum class Action { run, showHelp, showVersion, refuse };

    Action action = Action::run;
    QList<QUrl> urls;
    // The argument refused, as given.
    QString refused;

    // arguments[0] is the program. Read in order: the first argument that asks
    // for help or the version, or that is refused, decides.
    static CommandLine parse(const QStringList &arguments);
    static QStringList fromArgv(int argc, char **argv);
};

} // namespace wenu
