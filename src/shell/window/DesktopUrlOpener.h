#pragma once

#include "base/Clock.h"
#include "shell/update/UrlOpener.h"

#include <QObject>
#include <QString>

namespace wenu {

// Opens addresses with the desktop's handler (the browser for web addresses).
// launch() runs the desktop's launcher itself, so that one that starts but
// finds no browser ("xdg-open: no method available") counts as a failure.
class DesktopUrlOpener : public UrlOpener
{
public:
    // A launcher still running this long after its start has handed the
    // address over (some stay until the browser they started closes).
    static constexpr Clock::Duration launchGrace = std::chrono::seconds(3);

    explicit DesktopUrlOpener(QString launcher = QStringLiteral("xdg-open"), Clock &clock = Clock::current());
    ~DesktopUrlOpener() override;

    QCoro::Task<bool> launch(QUrl url) override;

private:
    QString m_launcher;
    Clock &m_clock;
    // Parent of the launchers still running.
    QObject m_running;
};

} // namespace wenu
