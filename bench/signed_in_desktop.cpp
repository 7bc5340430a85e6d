// The real program signed in as a given user of the devstack, with the session
// held in memory instead of the keyring: for the start-up benchmark and the
// screenshot script. Not part of the program.
//
//   signed_in_desktop EMAIL PASSWORD [--task NAME]... [--profile-name NAME] [--onboarded] [--every-screen]
//
// Reads the backend from the WENU_* environment like the program. Signs in,
// adds the given tasks, sets the profile's name, marks the onboarding done when
// asked, then starts the program and prints "signed-in MS"
// (the sign-in's own time), "first-paint", "loaded N" (the tasks in the state
// once loading ended) and, three seconds after the last load, "settled N
// heap-in-use MB" (the bytes malloc has handed out) on standard output. With
// --every-screen, every screen and drawer opens once after the load, the chat
// included, before the program settles.

#include "app/DesktopProgram.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "backend/service/SupabaseService.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "panel/shell/ContentView.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/PanelWidget.h"
#include "state/AppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>

#include <cstdio>
#include <functional>
#include <vector>

#include <malloc.h>

using namespace wenu;

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

template <typename T>
QCoro::Task<bool> succeeds(QCoro::Task<ServiceResult<T>> call)
{
    const ServiceResult<T> result = co_await std::move(call);
    if (!result)
        std::fprintf(stderr, "%s\n", qUtf8Printable(result.error().description()));
    co_return result.ok();
}

// A field of /proc/self/status in kB, or -1.
long statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
    QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList arguments = app.arguments();
    const bool everyScreen = arguments.removeAll(QStringLiteral("--every-screen")) > 0;
    if (arguments.size() < 3) {
        std::fprintf(stderr,
                     "usage: %s EMAIL PASSWORD [--task NAME]... [--profile-name NAME] [--onboarded] [--every-screen]\n",
                     argv[0]);
        return 2;
    }

    InMemorySessionStore store;
    SupabaseService supabase(BackendSettings::fromEnvironment(), &store);
    RealtimeSyncService realtime(supabase, NotificationCenter::defaultCenter());
    QElapsedTimer signIn;
    signIn.start();
    if (!QCoro::waitFor(succeeds(supabase.signIn(arguments[1], arguments[2]))))
        return 1;
    say("signed-in " + QByteArray::number(double(signIn.nsecsElapsed()) / 1e6, 'f', 1));
    for (int i = 3; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        const QString value = arguments.value(i + 1);
        bool ok = true;
        if (option == QLatin1String("--task")) {
            ItemInput task{};
            task.name = value;
            task.type = ItemType::task;
            task.priority = Priority::medium;
            ok = QCoro::waitFor(succeeds(supabase.createItem(task)));
            ++i;
        } else if (option == QLatin1String("--profile-name")) { // Qt itself takes --name
            ok = QCoro::waitFor(succeeds(supabase.updateProfileDisplayName(value)));
            ++i;
        } else if (option == QLatin1String("--onboarded")) {
            SupabaseOnboardingProfileStore profiles(supabase);
            const std::optional<QString> userId = QCoro::waitFor(supabase.getCurrentUserId());
            ok = userId
                && QCoro::waitFor(succeeds(profiles.updateProfile(
                    *userId, QJsonObject{{QStringLiteral("desktop_onboarding_completed"), true}})));
        } else {
            std::fprintf(stderr, "unknown option %s\n", qUtf8Printable(option));
            return 2;
        }
        if (!ok)
            return 1;
    }

    DesktopProgram program(supabase, realtime);
    // Connected before the program's own, which returns freed memory after a change.
    TaskState &tasks = program.state().taskState();
    QObject::connect(&tasks, &TaskState::tasksChanged, [&tasks] {
        say("published " + QByteArray::number(tasks.tasks().size()) + " resident "
            + QByteArray::number(statusKilobytes("VmRSS")));
    });
    // Past the program's own settling time, after which it returns freed memory.
    const auto settleTime = std::chrono::seconds(3);
    Clock::TimerPtr settled;
    AccountState &account = program.state().accountState();
    const auto settle = [&] {
        if (settled)
            settled->cancel();
        settled = Clock::current().singleShot(settleTime, &program, [&program] {
            say("settled " + QByteArray::number(program.state().taskState().tasks().size()) + " heap-in-use "
                + QByteArray::number(double(mallinfo2().uordblks) / 1048576.0, 'f', 1));
        });
    };
    // Each screen in turn, through the state as the panel's buttons open them.
    NavigationState &navigation = program.state().navigationState();
    const std::vector<std::function<void()>> screens{
        [&] { navigation.setIsAddSheetPresented(true); },
        [&] { navigation.setIsShowingTaskStats(true); },
        [&] { navigation.setIsShowingWorkSessionStats(true); },
        [&] { navigation.setIsShowingAccountSettings(true); },
        [&] { navigation.setIsSettingsDrawerOpen(true); },
        [&] { navigation.setIsAddProjectPresented(true); },
        [&] {
            const QList<Project> &projects = program.state().projectState().projects();
            if (!projects.isEmpty())
                navigation.setViewingProject(projects.first());
        },
        [&] { navigation.setIsAddHabitPresented(true); },
        [&] { navigation.setIsAddNotePresented(true); },
        [&] { program.view()->setShowingChat(true); },
    };
    std::size_t nextScreen = 0;
    std::function<void()> openNext;
    Clock::TimerPtr opening;
    openNext = [&] {
        navigation.closeAllDrawers();
        navigation.setIsShowingTaskStats(false);
        navigation.setIsShowingWorkSessionStats(false);
        navigation.setIsShowingAccountSettings(false);
        program.view()->setShowingChat(false);
        if (nextScreen == screens.size()) {
            ++nextScreen; // toured
            settle();
            return;
        }
        screens[nextScreen++]();
        opening = Clock::current().singleShot(std::chrono::milliseconds(800), &program, [&] { openNext(); });
    };
    QObject::connect(&account, &AccountState::isLoadingChanged, [&] {
        if (account.isLoading())
            return;
        say("loaded " + QByteArray::number(program.state().taskState().tasks().size()));
        if (!everyScreen || nextScreen > 0) {
            if (!everyScreen || nextScreen > screens.size())
                settle();
            return;
        }
        navigation.setPanelMode(PanelMode::full);
        openNext();
    });
    if (!program.start({arguments[0]}))
        return program.exitCode();
    // Painting starts in the event loop, so this is in time.
    QObject::connect(&program.desktop().panel(), &PanelWidget::firstPainted, [] { say("first-paint"); });
    return app.exec();
}
