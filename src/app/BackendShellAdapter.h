#pragma once

#include "shell/startup/ShellBackend.h"

namespace wenu {

class RealtimeSyncService;
class SupabaseService;

// The shell's backend: the session and the desktop registration from the
// backend service, the listeners from the realtime service.
class BackendShellAdapter : public ShellBackend
{
public:
    // Both must outlive the adapter.
    BackendShellAdapter(SupabaseService &service, RealtimeSyncService &realtime);

    QCoro::Task<std::optional<SignedInUser>> currentUser() override;
    QCoro::Task<AuthCallbackOutcome> handleAuthCallback(QUrl url) override;
    QCoro::Task<> registerDesktopApp() override;
    QCoro::Task<> startListening() override;
    QCoro::Task<> ensureConnected() override;
    QCoro::Task<> forceReconnect() override;

private:
    SupabaseService &m_service;
    RealtimeSyncService &m_realtime;
};

} // namespace wenu
