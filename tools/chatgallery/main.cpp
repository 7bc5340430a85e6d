#include "ChatGalleryPage.h"

#include "GalleryWindow.h"

#include <QApplication>
#include <QLocale>

// Shows the chat gallery; with --screenshot FILE, saves it once laid out and quits.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    wenu::ChatGalleryPage page;
    return wenu::runGallery(
        app, page, QStringLiteral("Wenu chat gallery"), [&page] { page.settle(); }, true);
}
