/*
 * Fakes for the panel window and for the shell's state, backend, onboarding, insights and
 * notifications, all writing to a journal the test hands them. An entry is the call's name, with
 * its argument in brackets for most calls that take one, so one list comparison checks the order
 * of calls across several fakes. Public fields script the answers and are read when the call runs.
 * The coroutines await nothing, so they finish without an event loop.
 */
#pragma once

#include "shell/notifications/Notifier.h"
#include "shell/overlay/PanelWindow.h"
#include "shell/startup/InsightsSource.h"
#include "shell/startup/OnboardingProgress.h"
#include "shell/startup/ShellBackend.h"
#include "shell/startup/ShellState.h"

#include <QStringList>

#include <functional>

// Scriptable stand-ins for what the shell drives; each records its calls, in
// order, into one shared journal.
struct Journal
{
    // The fakes hold the journal by reference, so it must outlive them.
    QStringList calls;
};

// Key and ordering calls go to the journal, while the input region and the geometry keep only
// their last value: a test can check where the panel ended up, but not how often it was moved.
class FakePanelWindow : public wenu::PanelWindow
{
public:
    explicit FakePanelWindow(Journal &journal)
        : m_journal(journal)
    { }
    void setInputRegion(const QRegion &region) override { inputRegion = region; }
    void makeKey() override { m_journal.calls.append(QStringLiteral("makeKey")); }
    void resignKey() override { m_journal.calls.append(QStringLiteral("resignKey")); }
    void orderFront() override { m_journal.calls.append(QStringLiteral("orderFront")); }
    // The parameter hides the field of the same name, so this-> is needed to reach the field.
    void fitTo(const QRect &geometry) override { this->geometry = geometry; }

    QRegion inputRegion;
    QRect geometry;

private:
    Journal &m_journal;
};

class FakeShellState : public wenu::ShellState
{
public:
    explicit FakeShellState(Journal &journal)
        : m_journal(journal)
    { }
    bool isAuthenticated() const override { return authenticated; }
    // The order matters: the entry is written first and the value set next, so the callback
    // already sees the new state and whatever it journals comes after this entry. The callback
    // also runs when the value did not change, with both arguments equal.
    void setAuthenticated(bool value) override
    {
        // arg() writes a bool as a number, so true is journaled as setAuthenticated(1).
        m_journal.calls.append(QStringLiteral("setAuthenticated(%1)").arg(value));
        const bool before = authenticated;
        authenticated = value;
        if (onAuthenticationChange)
            onAuthenticationChange(before, value);
    }
    // Only journaled: no field keeps the value, so a test has to look for the entry.
    void setCheckingSession(bool value) override
    {
        m_journal.calls.append(QStringLiteral("setCheckingSession(%1)").arg(value));
    }
    wenu::PanelMode panelMode() const override { return mode; }
    void setPanelMode(wenu::PanelMode value) override
    {
        // The mode is journaled as the number of its enumerator, so expected entries must be built
        // from the same number.
        m_journal.calls.append(QStringLiteral("setPanelMode(%1)").arg(int(value)));
        mode = value;
    }
    // No call on this fake changes the answer, setPanelMode() included; the test sets the field
    // itself.
    bool isShowingInsightsDrawer() const override { return insightsDrawer; }
    void setShowingPasswordReset(bool value) override
    {
        m_journal.calls.append(QStringLiteral("setShowingPasswordReset(%1)").arg(value));
    }
    QCoro::Task<> loadData() override
    {
        m_journal.calls.append(QStringLiteral("loadData"));
        co_return;
    }

    bool authenticated = false;
    bool insightsDrawer = false;
    wenu::PanelMode mode = wenu::PanelMode::closed;
    // Gets the old value, then the new one; left empty, nothing is called.
    std::function<void(bool, bool)> onAuthenticationChange;

private:
    Journal &m_journal;
};

class FakeShellBackend : public wenu::ShellBackend
{
public:
    explicit FakeShellBackend(Journal &journal)
        : m_journal(journal)
    { }
    QCoro::Task<std::optional<wenu::SignedInUser>> currentUser() override
    {
        m_journal.calls.append(QStringLiteral("currentUser"));
        co_return user;
    }
    QCoro::Task<wenu::AuthCallbackOutcome> handleAuthCallback(QUrl url) override
    {
        m_journal.calls.append(QStringLiteral("handleAuthCallback"));
        // The journal holds only the name of the call, so the addresses are kept here, in the
        // order they came.
        exchanged.append(url);
        co_return callbackOutcome;
    }
    // record() returns void, so co_return can run it and end the task in one statement; the same
    // form serves the next three calls.
    QCoro::Task<> registerDesktopApp() override { co_return record(QStringLiteral("registerDesktopApp")); }
    QCoro::Task<> startListening() override { co_return record(QStringLiteral("startListening")); }
    QCoro::Task<> ensureConnected() override { co_return record(QStringLiteral("ensureConnected")); }
    QCoro::Task<> forceReconnect() override { co_return record(QStringLiteral("forceReconnect")); }

    std::optional<wenu::SignedInUser> user;
    wenu::AuthCallbackOutcome callbackOutcome{wenu::AuthCallbackOutcome::Flow::signIn, QString()};
    QList<QUrl> exchanged;

private:
    void record(const QString &call) { m_journal.calls.append(call); }
    Journal &m_journal;
};

class FakeOnboarding : public wenu::OnboardingProgress
{
public:
    explicit FakeOnboarding(Journal &journal)
        : m_journal(journal)
    { }
    QCoro::Task<> loadProgress() override
    {
        m_journal.calls.append(QStringLiteral("loadProgress"));
        co_return;
    }
    // These three questions leave no entry, so code may ask them as often as it likes without
    // upsetting an expected list of calls.
    bool isLoading() const override { return loading; }
    bool mainStepsDone() const override { return pagesDone; }
    bool needsTooltips() const override { return tooltipsLeft; }

    // loadProgress() leaves these fields alone, so a test that wants loading to end or a step to
    // be done must set them itself.
    bool loading = false;
    bool pagesDone = false;
    bool tooltipsLeft = false;

private:
    Journal &m_journal;
};

class FakeInsights : public wenu::InsightsSource
{
public:
    explicit FakeInsights(Journal &journal)
        : m_journal(journal)
    { }
    QCoro::Task<wenu::InsightsCheck> fetchInsights() override
    {
        m_journal.calls.append(QStringLiteral("fetchInsights"));
        co_return check;
    }
    // Handed out by fetchInsights(); a test sets it before the call to script another result.
    wenu::InsightsCheck check{true, QString(), false, 0};

private:
    Journal &m_journal;
};

class FakeNotifier : public wenu::Notifier
{
public:
    explicit FakeNotifier(Journal &journal)
        : m_journal(journal)
    { }
    QCoro::Task<> sendNewInsightsNotification(int count) override
    {
        // The count is part of the entry: 3 gives sendNewInsightsNotification(3), so a wrong
        // number fails the comparison as well as a missing call.
        co_return record(QStringLiteral("sendNewInsightsNotification(%1)").arg(count));
    }
    QCoro::Task<> scheduleOnboardingReminders() override
    {
        co_return record(QStringLiteral("scheduleOnboardingReminders"));
    }
    QCoro::Task<> cancelOnboardingReminders() override
    {
        co_return record(QStringLiteral("cancelOnboardingReminders"));
    }

private:
    void record(const QString &call) { m_journal.calls.append(call); }
    Journal &m_journal;
};
