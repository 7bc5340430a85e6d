#pragma once

#include "bench/MonotonicMicroseconds.h"

#include "app/DesktopProgram.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseService.h"
#include "base/NotificationCenter.h"
#include "screens/tasks/TaskListView.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/PanelWidget.h"
#include "state/AppState.h"
#include "support/Devstack.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace wenu::bench {

// Runs the event loop for ms.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Turns the event loop until condition holds or ms have passed; whether it holds.
template <typename Condition>
bool waitUntil(Condition condition, int ms)
{
    const qint64 end = nowMicroseconds() + qint64(ms) * 1000;
    while (!condition() && nowMicroseconds() < end)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

// The real program signed in as a user of the devstack, the session held in
// memory, with its full panel open on the task list: where the panel
// benchmarks start. Made after the application object and the user's data.
class SignedInPanel
{
public:
    // Says why on standard error when it fails.
    bool start(const Devstack &dev, const Devstack::User &user, const char *programName, qsizetype tasks)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
        QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));
        QApplication::setQuitOnLastWindowClosed(false);
        qputenv("WENU_BACKEND_URL", dev.baseUrl().toString().toUtf8());
        qputenv("WENU_BACKEND_ANON_KEY", dev.anonKey().toUtf8());
        qputenv("WENU_ASSISTANT_URL", dev.baseUrl().toString().toUtf8());
        m_supabase = std::make_unique<SupabaseService>(BackendSettings::fromEnvironment(), &m_store);
        m_realtime = std::make_unique<RealtimeSyncService>(*m_supabase, NotificationCenter::defaultCenter());
        if (!QCoro::waitFor(signIn(*m_supabase, user))) {
            std::fprintf(stderr, "sign-in failed\n");
            return false;
        }
        m_program = std::make_unique<DesktopProgram>(*m_supabase, *m_realtime);
        if (!m_program->start({QString::fromLocal8Bit(programName)})) {
            std::fprintf(stderr, "the program did not start\n");
            return false;
        }
        AppState &state = m_program->state();
        if (!waitUntil([&] { return state.taskState().tasks().size() >= tasks; }, 120'000)) {
            std::fprintf(stderr, "the tasks did not arrive\n");
            return false;
        }
        state.navigationState().setPanelMode(PanelMode::full);
        waitUntil([this] { return (m_list = panel().findChild<TaskListView *>()) && m_list->isVisible(); }, 10'000);
        if (!m_list)
            std::fprintf(stderr, "no task list in the full panel\n");
        return m_list;
    }

    DesktopProgram &program() { return *m_program; }
    AppState &state() { return m_program->state(); }
    PanelWidget &panel() { return m_program->desktop().panel(); }
    TaskListView &list() { return *m_list; }

private:
    static QCoro::Task<bool> signIn(SupabaseService &supabase, const Devstack::User &user)
    {
        co_return (co_await supabase.signIn(user.email, user.password)).ok();
    }

    InMemorySessionStore m_store;
    std::unique_ptr<SupabaseService> m_supabase;
    std::unique_ptr<RealtimeSyncService> m_realtime;
    std::unique_ptr<DesktopProgram> m_program;
    TaskListView *m_list = nullptr;
};

} // namespace wenu::bench
