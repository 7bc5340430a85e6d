// The panel's visible-shape scan (DrawnArea) of a whole 1920 × 1080 window
// holding two rounded cards and a strip: what a repaint of the whole panel
// (closing, opening) reads back. Prints the best of 40 scans.
//   QT_QPA_PLATFORM=offscreen build/bench/drawn_area_bench

#include "shell/window/DrawnArea.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace wenu;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QImage window(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 20, 30, 200));
        painter.drawRoundedRect(QRectF(1500, 40, 400, 1000), 20, 20);
        painter.drawRoundedRect(QRectF(100, 100, 300, 200), 12, 12);
        painter.fillRect(QRect(0, 0, 1920, 30), QColor(0, 0, 0, 120));
    }
    DrawnArea area;
    QElapsedTimer timer;
    double best = 1e9;
    int rects = 0;
    for (int round = 0; round < 40; ++round) {
        area.reset(window.size());
        timer.start();
        area.update(window, window.rect(), QPoint(0, 0));
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        rects = area.region().rectCount();
    }
    std::printf("whole window scanned: best %.3f ms, %d rectangles\n", best, rects);
}
