#include "ChatGalleryPage.h"

#include "base/Clock.h"
#include "panel/theme/Animation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QPixmap>

#include <cstdio>

// Shows the chat gallery; with --screenshot FILE, saves it once laid out and quits.
using namespace wenu;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot("screenshot", "Save the page to FILE and quit.", "FILE");
    parser.addOption(screenshot);
    parser.process(app);
    // Indicators rest in the look they pulse to, so a picture shows them.
    if (parser.isSet(screenshot))
        AnimatedValue::setAnimationsEnabled(false);

    ChatGalleryPage page;
    page.setWindowTitle("Wenu chat gallery");
    page.resize(page.sizeHint());
    page.show();
    Clock::current().singleShot(std::chrono::milliseconds(300), &page, [&page] { page.settle(); });

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        Clock::current().singleShot(std::chrono::milliseconds(900), &page, [&page, path] {
            const bool saved = page.grab().save(path);
            if (!saved)
                std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
