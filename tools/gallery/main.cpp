#include "GalleryPage.h"
#include "GalleryWindow.h"

#include <QApplication>

// Shows the gallery; with --screenshot FILE, saves it once the open and hover
// animations have settled and quits.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    wenu::GalleryPage page;
    return wenu::runGallery(
        app, page, QStringLiteral("Wenu controls gallery"), [&page] { page.applyHover(); }, false);
}
