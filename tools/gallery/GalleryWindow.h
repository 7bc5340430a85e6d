#pragma once

#include <functional>

class QApplication;
class QPainter;
class QRect;
class QString;
class QWidget;

namespace wenu {

// A bright, busy wallpaper behind a gallery: the hardest case for text on the glass.
void paintWallpaper(QPainter &painter, const QRect &rect);

// Shows page under title and runs settle once the window is up (hover looks
// need it: showing a window sends its widgets a leave). With --screenshot
// FILE on the command line, saves the page once its animations have settled
// and quits; animations are then off when stillAnimations is set, so
// endless indicators rest in the look they pulse to.
int runGallery(QApplication &app, QWidget &page, const QString &title, const std::function<void()> &settle,
               bool stillAnimations);

} // namespace wenu
