/*
 * Paints the shared backdrop and runs a page as a program: it reads the command line, shows the
 * page and starts the event loop. Two timers follow, settle after 300 ms and, for a screenshot,
 * the saving after 900 ms, which leaves 600 ms for what settle started.
 */
#include "GalleryWindow.h"

#include "base/Clock.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace wenu {

void paintWallpaper(QPainter &painter, const QRect &rect)
{
    QLinearGradient wallpaper(rect.topLeft(), rect.bottomRight());
    wallpaper.setColorAt(0, QColor(72, 110, 160));
    wallpaper.setColorAt(0.5, QColor(190, 150, 120));
    wallpaper.setColorAt(1, QColor(60, 120, 100));
    painter.fillRect(rect, wallpaper);
}

int runGallery(QApplication &app, QWidget &page, const QString &title, const std::function<void()> &settle,
               bool stillAnimations)
{
    // The program's one typeface; widgets made before take it over too.
    theme::installApplicationFont();
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot("screenshot", "Save the page to FILE and quit.", "FILE");
    parser.addOption(screenshot);
    // Ends the program here for --help or an unknown option, before a window appears.
    parser.process(app);
    if (parser.isSet(screenshot) && stillAnimations)
        AnimatedValue::setAnimationsEnabled(false);

    page.setWindowTitle(title);
    page.resize(page.sizeHint());
    page.show();
    Clock::current().singleShot(std::chrono::milliseconds(300), &page, settle);

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        // The path is copied because it is gone when the timer fires; the page outlives the event
        // loop. The exit code becomes the result of app.exec().
        Clock::current().singleShot(std::chrono::milliseconds(900), &page, [&page, path] {
            const bool saved = page.grab().save(path);
            if (!saved)
                std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}

} // namespace wenu
