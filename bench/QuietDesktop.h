#pragma once

#include "XvfbDisplay.h"

#include <cstdio>
#include <memory>

namespace wenu::bench {

// A private Xvfb with an ordinary application (a text editor, neither work
// nor distraction) in front, where nothing happens unless the program does it.
class QuietDesktop
{
public:
    // False, with the reason on standard error, when Xvfb cannot run here.
    bool start()
    {
        QString error;
        if (!test::XvfbDisplay::isInstalled() || !m_server.start(&error)) {
            std::fprintf(stderr, "needs Xvfb: %s\n", qPrintable(error));
            return false;
        }
        m_client = std::make_unique<test::X11TestClient>(m_server.name());
        m_client->setActiveWindow(m_client->createWindow("gnome-text-editor", "Gnome-text-editor", 4242));
        return true;
    }
    QByteArray displayName() const { return m_server.name(); }
    // Moves the pointer, as a person at work now and then does (XTest input).
    void movePointer(int x, int y) { m_client->moveMouseTo(x, y); }

private:
    test::XvfbDisplay m_server;
    std::unique_ptr<test::X11TestClient> m_client;
};

} // namespace wenu::bench
