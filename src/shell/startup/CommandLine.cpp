/*
 * Turns the raw arguments into one decision in a single forward pass. fromArgv makes the list that
 * parse reads; parse steps over Qt's options, gathers URLs and returns at once on help, version or
 * a refusal, dropping the URLs gathered so far.
 */
#include "shell/startup/CommandLine.h"

#include <array>

namespace wenu {

namespace {

// The options QGuiApplication, QApplication and the xcb plugin take out of
// the command line themselves; each may also be written with two dashes.
constexpr std::array qtOptionsWithValue{
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "qwindowicon",
    "qwindowtitle",    "geometry",
    "title",           "icon",
    "display",         "name",
    "session",         "style",
    "stylesheet",      "visual",
};
constexpr std::array qtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

template <std::size_t N>
bool contains(const std::array<const char *, N> &names, QStringView name)
{
    for (const char *known : names) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

// "-platform" or "--platform" as "platform"; empty for anything else.
QStringView optionName(const QString &argument)
{
    // The result is a view into the argument, so the string must outlive it.
    QStringView name(argument);
    if (name.startsWith(u"--"))
        name = name.mid(2);
    else if (name.startsWith(u'-'))
        name = name.mid(1);
    else
        return {};
    return name;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    const auto refuse = [&line](const QString &argument) {
        line.action = Action::refuse;
        line.refused = argument;
        line.urls.clear();
        return line;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            line.action = Action::showHelp;
            line.urls.clear();
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.action = Action::showVersion;
            line.urls.clear();
            return line;
        }
        const QStringView option = optionName(argument);
        // A bare "-" or "--" has an empty name and goes on to the URL check, which refuses it for
        // want of a scheme.
        if (!option.isEmpty()) {
            // The debugger option carries its value in the same argument, hence the prefix match.
            if (contains(qtFlags, option) || option.startsWith(u"qmljsdebugger="))
                continue;
            // The value is skipped unread, so "-title --help" does not ask for help. As the last
            // argument, with no value to follow, the option is refused.
            if (contains(qtOptionsWithValue, option) && i + 1 < arguments.size()) {
                ++i;
                continue;
            }
            return refuse(argument);
        }
        const QUrl url(argument, QUrl::StrictMode);
        // A plain file name parses as a valid relative URL, so the scheme is required as well.
        if (!url.isValid() || url.scheme().isEmpty())
            return refuse(argument);
        line.urls.append(url);
    }
    return line;
}

QStringList CommandLine::fromArgv(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace wenu
