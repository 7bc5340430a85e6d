#pragma once

#include "bench/FrameTime.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace wenu::bench {

// The panel's scrolling column with one section in it, as tall as the full panel on a laptop.
class PanelColumnWindow : public QScrollArea
{
public:
    explicit PanelColumnWindow(QWidget *section)
    {
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(section);
        layout->addStretch();
        setWidget(column);
        resize(320, 900);
    }

    // Frames are timed once the window is on screen.
    void showAndSettle()
    {
        show();
        for (int wait = 0; wait < 500 && !(windowHandle() && windowHandle()->isExposed()); ++wait)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        flushFrame();
        repaint();
    }
};

} // namespace wenu::bench
