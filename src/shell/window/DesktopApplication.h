#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace wenu {

struct CommandLine;
class DesktopEntry;
class GoogleSignInService;
class InsightsSource;
class NotificationService;
class OnboardingProgress;
class OverlayContentWrapper;
class OverlayWindowController;
class PanelWidget;
class ShellBackend;
class ShellState;
class SingleInstance;
class SwipeMonitor;
class UpdateService;

class DesktopApplication;

// What the rest of the program provides; each must outlive the application.
// The state must call DesktopEntry::handleAuthenticationChange when
// isAuthenticated changes.
struct DesktopWiring
{
    ShellBackend &backend;
    ShellState &state;
    OnboardingProgress &onboarding;
    InsightsSource &insights;
    // Builds the panel's content before the panel first shows. The content
    // keeps the window controller current (the program's panel), or the state
    // does (the shell's preview, on its stand-in panel).
    std::function<QWidget *(DesktopApplication &desktop, QWidget *parent)> content;
};

// The program: one running copy per user, its floating panel, the shell's
// services and the start-up sequence. main() builds one after the QApplication.
class DesktopApplication : public QObject
{
    Q_OBJECT

public:
    explicit DesktopApplication(DesktopWiring wiring, QObject *parent = nullptr);
    ~DesktopApplication() override;

    // Reads the command line and starts. False when the process should end
    // now with exitCode(): help was asked for, the line was wrong, or a running
    // copy took over.
    bool start(const QStringList &arguments);
    int exitCode() const { return m_exitCode; }

    // The --help text: usage, options and environment.
    static QString helpText();
    // Answers a command line that asks for no run: prints help, the version or
    // what was wrong, and gives the exit code; nothing for a line to run. Needs
    // no application object, so no display, and writes no log lines.
    static std::optional<int> answerCommandLine(const CommandLine &line, const QString &version);

    OverlayWindowController &overlay();
    PanelWidget &panel();
    SwipeMonitor &swipes();
    UpdateService &updates();
    NotificationService &notifications();
    DesktopEntry &entry();
    OverlayContentWrapper &contentWrapper();
    // The program's one Google sign-in client, made on first use: by a callback
    // on its scheme or by a browser sign-in about to start. After start().
    GoogleSignInService &googleSignIn();

private:
    struct Parts;

    void buildPanel();
    void connectInput();
    void connectX11Input();

    DesktopWiring m_wiring;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<Parts> m;
    int m_exitCode = 0;
};

} // namespace wenu
