/*
 * Sets up a ContentView over fakes that a test can drive and inspect. The constructor installs the
 * manual clock and a log sink and starts counting key window requests; appear() then sets the
 * session state and builds the view. Tests move time with advance() and read the outcome through
 * mode(), logged() and the counters. Clock and sink are process-wide, so the destructor puts them
 * back.
 */
#pragma once

#include "base/Log.h"
#include "base/ManualClock.h"
#include "panel/fake/FakeDictation.h"
#include "panel/fake/FakeInsightsFeed.h"
#include "panel/fake/LocalPanelState.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ContentView.h"

#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace wenu::panel::testing {

// The root view over in-memory services on a manual clock, signed in with
// the panel closed unless a test says otherwise.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture()
    {
        Clock::setCurrent(&clock);
        previousSink = setLogSink([this](const QString &line) { logs.append(line); });
        window.setVisibleScreenHeight(620);
        window.setMenuBarHeight(25);
        QObject::connect(&window, &WindowSync::keyWindowRequested, [this](bool activateApplication) {
            ++keyWindowRequests;
            activationRequests += activateApplication ? 1 : 0;
        });
    }
    ~ShellFixture() override
    {
        // The view goes first, while the services it was given, the sink and the current clock
        // still stand. Left to member order, logs would be destroyed before it.
        view.reset();
        setLogSink(previousSink);
        Clock::setCurrent(nullptr);
    }

    // Builds and shows the view; withOnboarding hands it a coordinator.
    ContentView &appear(bool signedIn = true, bool withOnboarding = false)
    {
        // The session state is settled before the view exists, so the view never starts from a
        // session check still in progress.
        state.setIsCheckingSession(false);
        state.setIsAuthenticated(signedIn);
        ShellServices services{state, window, update, insights, dictation, withOnboarding ? &onboarding : nullptr,
                               clock};
        view = std::make_unique<ContentView>(services);
        view->handleAppear();
        return *view;
    }

    void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }
    PanelMode mode() const { return state.panelMode(); }
    bool logged(const QString &line) const { return logs.contains(line); }

    // Declared before state, which is constructed from it.
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    LocalPanelState state{clock};
    WindowSync window;
    UpdateStatus update;
    FakeInsightsFeed insights;
    FakeDictation dictation;
    OnboardingStatus onboarding;
    std::unique_ptr<ContentView> view;
    QStringList logs;
    int keyWindowRequests = 0;
    // Counts the subset of keyWindowRequests that also asked to activate the application.
    int activationRequests = 0;
    LogSink previousSink;
};

} // namespace wenu::panel::testing
