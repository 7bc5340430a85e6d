#include "WorkSessionGalleryPage.h"

#include "GalleryWindow.h"

#include <QApplication>
#include <QLocale>

// Shows the work-session gallery; with --screenshot FILE, saves it once laid out and quits.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    wenu::WorkSessionGalleryPage page;
    return wenu::runGallery(
        app, page, QStringLiteral("Wenu work-session gallery"), [&page] { page.settle(); }, true);
}
