#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace wenu {

class AppState;
class DesktopApplication;
class RealtimeSyncService;
class SupabaseService;

namespace panel {
class ContentView;
class DictationSource;
class PanelFrame;
} // namespace panel

// The whole program: the backend and realtime services, the application
// state, onboarding, the assistant's insights and voice input, the shell, and
// the panel content hosted in the floating window, joined by their adapters.
class DesktopProgram : public QObject
{
    Q_OBJECT

public:
    // The program passes the shared services; both must outlive it.
    DesktopProgram(SupabaseService &supabase, RealtimeSyncService &realtime, QObject *parent = nullptr);
    ~DesktopProgram() override;

    // Reads the command line and starts. False when the process should end
    // now with exitCode() (help, a wrong line, or a running copy took over).
    bool start(const QStringList &arguments);
    int exitCode() const;

    DesktopApplication &desktop();
    AppState &state();
    // Null until started.
    panel::ContentView *view() const;
    panel::PanelFrame *frame() const;

private:
    struct Parts;

    QWidget *buildContent(DesktopApplication &desktop, QWidget *parent);
    void connectContent(DesktopApplication &desktop);
    void freeMemoryAfterDictation(panel::DictationSource &dictation);

    std::unique_ptr<Parts> m;
};

} // namespace wenu
