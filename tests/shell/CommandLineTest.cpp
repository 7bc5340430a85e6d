#include "shell/startup/CommandLine.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

using Action = CommandLine::Action;

struct LineCase
{
    QStringList arguments; // after the program's name
    Action action;
    QStringList urls;
    QString refused;
};

TEST(CommandLine, TellsARunFromHelpTheVersionAndAWrongLine)
{
    const LineCase cases[] = {
        {{}, Action::run, {}, {}},
        {{"wenudesktop://auth/callback?code=1", "wenudesktop://x"},
         Action::run,
         {"wenudesktop://auth/callback?code=1", "wenudesktop://x"},
         {}},
        {{"-h"}, Action::showHelp, {}, {}},
        {{"wenudesktop://a", "--help", "--bogus"}, Action::showHelp, {}, {}},
        {{"--version"}, Action::showVersion, {}, {}},
        {{"--bogus", "--help"}, Action::refuse, {}, "--bogus"},
        {{"-v"}, Action::refuse, {}, "-v"},
        {{"-"}, Action::refuse, {}, "-"},
        {{"not an address"}, Action::refuse, {}, "not an address"},
        {{"wenudesktop://a", "plain"}, Action::refuse, {}, "plain"},
        // Qt's own options stay for the application object, with their values.
        {{"-platform", "offscreen", "--display", ":3", "-reverse", "wenudesktop://a"},
         Action::run,
         {"wenudesktop://a"},
         {}},
        {{"-qmljsdebugger=port:1234"}, Action::run, {}, {}},
        // An option that wants a value and has none is no option of Qt's.
        {{"-platform"}, Action::refuse, {}, "-platform"},
    };
    for (const LineCase &c : cases) {
        const CommandLine line = CommandLine::parse(QStringList{QStringLiteral("wenu-desktop")} + c.arguments);
        const QString what = c.arguments.join(QLatin1Char(' '));
        EXPECT_EQ(line.action, c.action) << what.toStdString();
        QStringList urls;
        for (const QUrl &url : line.urls)
            urls.append(url.toString());
        EXPECT_EQ(urls, c.urls) << what.toStdString();
        EXPECT_EQ(line.refused, c.refused) << what.toStdString();
    }
}

} // namespace
