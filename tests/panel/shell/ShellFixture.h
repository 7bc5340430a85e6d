#pragma once

#include "panel/shell/ContentView.h"
#include "panel/shell/DictationSource.h"
#include "panel/shell/InsightsFeed.h"
#include "panel/shell/LocalPanelState.h"
#include "panel/shell/OnboardingStatus.h"
#include "panel/shell/UpdateStatus.h"
#include "panel/shell/WindowSync.h"

#include "base/Log.h"
#include "base/ManualClock.h"

#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace wenu::panel::testing {

// A recogniser driven by the test: it may refuse permission, fail to start,
// hear words and stop by itself.
class FakeDictation : public DictationSource
{
public:
    bool isListening() const override { return listening; }
    QString recognizedText() const override { return text; }
    QCoro::Task<bool> requestPermissions() override { co_return allowed; }
    void startListening() override
    {
        ++starts;
        if (!canStart || listening)
            return;
        text.clear();
        setListening(true);
    }
    void stopListening() override
    {
        if (listening)
            setListening(false);
    }
    void hear(const QString &words)
    {
        text = words;
        Q_EMIT recognizedTextChanged();
    }
    void setListening(bool value)
    {
        listening = value;
        Q_EMIT isListeningChanged();
    }

    bool allowed = true;
    bool canStart = true;
    bool listening = false;
    QString text;
    int starts = 0;
};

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
    }
    ~ShellFixture() override
    {
        view.reset();
        setLogSink(previousSink);
        Clock::setCurrent(nullptr);
    }

    // Builds and shows the view; withOnboarding hands it a coordinator.
    ContentView &appear(bool signedIn = true, bool withOnboarding = false)
    {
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

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    LocalPanelState state{clock};
    WindowSync window;
    UpdateStatus update;
    InsightsFeed insights;
    FakeDictation dictation;
    OnboardingStatus onboarding;
    std::unique_ptr<ContentView> view;
    QStringList logs;
    LogSink previousSink;
};

} // namespace wenu::panel::testing
