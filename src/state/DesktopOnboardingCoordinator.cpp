/*
 * Leads a signed-in user through the desktop onboarding and keeps the progress in that user's
 * profile row. loadProgress has to read the row first: it records the account in m_loadedUserId,
 * and mayWriteProgress refuses to store progress while that differs from m_userId. completeStep,
 * advanceTooltip and finishTour set flags in memory, announce them, and then save through
 * markCompleteWhenDone. setDisplayName and setTimezone work the other way round: they write one
 * column and change memory only after the backend has accepted it.
 */
#include "state/DesktopOnboardingCoordinator.h"

#include "base/Log.h"

#include <QPointer>
#include <QStringList>
#include <QTimeZone>

namespace wenu {

namespace {

const QString onboardingTag = QStringLiteral("Desktop Onboarding");

// Gives the IANA identifier, such as Europe/Paris, and not a name meant for display.
QString systemTimeZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// Builds the log text by hand, so a flag added to the progress type appears in the log only once
// it is listed here.
QString describe(const DesktopOnboardingProgress &progress)
{
    const auto flag = [](const char *name, bool value) {
        return QString::fromLatin1(name) + QStringLiteral(": ") + boolText(value);
    };
    const QStringList fields{
        flag("welcomeCompleted", progress.welcomeCompleted),
        flag("notificationsGranted", progress.notificationsGranted),
        flag("voiceInputGranted", progress.voiceInputGranted),
        flag("voiceInputSkipped", progress.voiceInputSkipped),
        flag("accessibilityGranted", progress.accessibilityGranted),
        flag("firstTaskCreated", progress.firstTaskCreated),
        flag("tooltipSwipeShown", progress.tooltipSwipeShown),
        flag("tooltipTasksShown", progress.tooltipTasksShown),
        flag("tooltipSessionsShown", progress.tooltipSessionsShown),
        flag("tooltipProjectsShown", progress.tooltipProjectsShown),
        flag("tooltipChatShown", progress.tooltipChatShown),
    };
    return QStringLiteral("DesktopOnboardingProgress(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Spaces and tabs only; line breaks stay.
QString trimBlanks(const QString &text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text.at(first)))
        ++first;
    // The bound keeps a text of blanks only from running past the start: both ends meet and the
    // result is empty. A trailing line break stops the loop, so blanks before it stay.
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// A payload of one column, built outside the awaiting expressions.
QJsonObject onePair(const char16_t *key, const QJsonValue &value)
{
    QJsonObject payload;
    payload.insert(QString::fromUtf16(key), value);
    return payload;
}

} // namespace

DesktopOnboardingCoordinator::DesktopOnboardingCoordinator(OnboardingProfileStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_timezone(systemTimeZone())
{ }

// Judges m_progress as it stands, so callers assign the new progress before they ask.
bool DesktopOnboardingCoordinator::needsTooltips() const
{
    return m_progress.isTourDue();
}

// Puts the values shown for an account back to their start, in memory only. The user ids, the
// error and the loading flag are left to the caller.
void DesktopOnboardingCoordinator::resetAccount()
{
    assign(m_progress, DesktopOnboardingProgress{}, &DesktopOnboardingCoordinator::progressChanged);
    assign(m_currentStep, DesktopOnboardingStep::welcome, &DesktopOnboardingCoordinator::currentStepChanged);
    assign(m_currentTooltipStep, std::nullopt, &DesktopOnboardingCoordinator::currentTooltipStepChanged);
    assign(m_displayName, QString(), &DesktopOnboardingCoordinator::displayNameChanged);
    assign(m_timezone, systemTimeZone(), &DesktopOnboardingCoordinator::timezoneChanged);
}

// Finds the user, reads the profile row and derives the step and the tooltip to show. Every path
// on which the object survives clears the loading flag: signed out, failed read, and a read with
// or without a row.
QCoro::Task<> DesktopOnboardingCoordinator::loadProgress()
{
    QPointer<DesktopOnboardingCoordinator> self(this);
    assign(m_isLoading, true, &DesktopOnboardingCoordinator::isLoadingChanged);
    assign(m_error, std::nullopt, &DesktopOnboardingCoordinator::errorChanged);

    const std::optional<QString> userId = co_await m_store.currentUserId();
    if (!self)
        co_return;
    if (!userId) {
        // Signed out: the previous account's onboarding must not linger.
        m_userId.reset();
        m_loadedUserId.reset();
        resetAccount();
        assign(m_error, QStringLiteral("Not authenticated"), &DesktopOnboardingCoordinator::errorChanged);
        assign(m_isLoading, false, &DesktopOnboardingCoordinator::isLoadingChanged);
        co_return;
    }
    // On a change of account the old values go before the read starts, so they are not shown
    // during the wait. A reload for the same account keeps them. The first load also counts as a
    // change, as no id is held yet.
    if (m_userId != userId)
        resetAccount();
    m_userId = userId;
    // Blocks saving until the row has been applied. A step completed while the read is under way
    // is therefore not written.
    m_loadedUserId.reset();

    const auto rows = co_await m_store.readOnboarding(*userId);
    if (!self)
        co_return;
    if (!rows) {
        // A failed read keeps what is known.
        logLine(QStringLiteral("❌"), onboardingTag,
                QStringLiteral("Error loading progress: ") + escapedForLog(rows.error().description()));
        assign(m_error, rows.error().localizedDescription(), &DesktopOnboardingCoordinator::errorChanged);
        assign(m_isLoading, false, &DesktopOnboardingCoordinator::isLoadingChanged);
        co_return;
    }

    // No row read tells nothing of the stored progress: what is known stays, and
    // it is not written back over a row that may yet be there.
    if (!rows.value().isEmpty()) {
        // Refers into rows, which lives in the coroutine's frame, so it stays valid across the
        // await below.
        const ProfileDesktopOnboardingData &row = rows.value().first();
        // The profile row is made without a name: the one given at Sign Up
        // lives in the account until the welcome page saves it.
        std::optional<QString> name = row.displayName;
        // A missing name and an empty one are treated alike.
        if (!name || name->isEmpty()) {
            name = co_await m_store.accountName();
            if (!self)
                co_return;
        }
        // The completed column outranks the single flags: once it is true, all of the progress
        // counts as done whatever flags are stored. A row with neither starts from the defaults.
        const DesktopOnboardingProgress progress = row.desktopOnboardingCompleted
            ? DesktopOnboardingProgress::completedProgress()
            : row.desktopOnboardingProgress.value_or(DesktopOnboardingProgress{});
        assign(m_progress, progress, &DesktopOnboardingCoordinator::progressChanged);
        assign(m_displayName, name.value_or(QString()), &DesktopOnboardingCoordinator::displayNameChanged);
        assign(m_timezone, row.timezone.value_or(systemTimeZone()), &DesktopOnboardingCoordinator::timezoneChanged);
        // Read from the progress assigned just above. When no step is left to name, the tooltips
        // step stands in.
        assign(m_currentStep, m_progress.currentStep().value_or(DesktopOnboardingStep::tooltips),
               &DesktopOnboardingCoordinator::currentStepChanged);
        if (needsTooltips())
            assign(m_currentTooltipStep, m_progress.nextTooltipStep(),
                   &DesktopOnboardingCoordinator::currentTooltipStepChanged);
        // Set only after a row was read and applied; from here on mayWriteProgress lets progress
        // through.
        m_loadedUserId = m_userId;
    }

    logLine(QStringLiteral("📋"), onboardingTag, QStringLiteral("Loaded progress: ") + describe(m_progress));
    logLine(QStringLiteral("📋"), onboardingTag, QStringLiteral("Current step: ") + title(m_currentStep));
    assign(m_isLoading, false, &DesktopOnboardingCoordinator::isLoadingChanged);
}

// Does nothing without a known user. The new flags and the next step are announced before the
// save, so the user moves on without waiting for the backend.
QCoro::Task<> DesktopOnboardingCoordinator::completeStep(DesktopOnboardingStep step, bool skipped)
{
    if (!m_userId)
        co_return;
    DesktopOnboardingProgress progress = m_progress;
    switch (step) {
    case DesktopOnboardingStep::welcome: progress.welcomeCompleted = true; break;
    case DesktopOnboardingStep::notifications: progress.notificationsGranted = true; break;
    case DesktopOnboardingStep::voiceInput:
        // A skipped step sets both flags: this one marks the step as dealt with, the other records
        // that it was skipped. The remaining steps ignore the skipped argument.
        progress.voiceInputGranted = true;
        if (skipped)
            progress.voiceInputSkipped = true;
        break;
    case DesktopOnboardingStep::accessibility: progress.accessibilityGranted = true; break;
    case DesktopOnboardingStep::firstTask: progress.firstTaskCreated = true; break;
    // The tour has one flag per tooltip, set by advanceTooltip and finishTour, so there is nothing
    // to mark here.
    case DesktopOnboardingStep::tooltips: break;
    }
    assign(m_progress, progress, &DesktopOnboardingCoordinator::progressChanged);
    // Follows from the step passed in, not from m_currentStep. After a step without a successor
    // the current step stays.
    if (const std::optional<DesktopOnboardingStep> following = next(step))
        assign(m_currentStep, *following, &DesktopOnboardingCoordinator::currentStepChanged);
    if (needsTooltips())
        assign(m_currentTooltipStep, m_progress.nextTooltipStep(),
               &DesktopOnboardingCoordinator::currentTooltipStepChanged);
    co_await markCompleteWhenDone();
}

// Marks the tooltip on show as seen and moves to the next. Without a tooltip on show it does
// nothing, so a repeated call after the tour has no effect.
QCoro::Task<> DesktopOnboardingCoordinator::advanceTooltip()
{
    if (!m_currentTooltipStep)
        co_return;
    DesktopOnboardingProgress progress = m_progress;
    // shownFlag yields a pointer to member, so this sets the one bool that belongs to the current
    // tooltip.
    progress.*DesktopOnboardingProgress::shownFlag(*m_currentTooltipStep) = true;
    assign(m_progress, progress, &DesktopOnboardingCoordinator::progressChanged);
    // Has to come after the assignment of m_progress, or the same tooltip would be chosen again.
    // An empty result ends the tour.
    assign(m_currentTooltipStep, m_progress.nextTooltipStep(),
           &DesktopOnboardingCoordinator::currentTooltipStepChanged);
    co_await markCompleteWhenDone();
}

// Ends the tour early by marking each tooltip as shown, which stores the same flags as stepping
// through them all. It too needs a tooltip on show.
QCoro::Task<> DesktopOnboardingCoordinator::finishTour()
{
    if (!m_currentTooltipStep)
        co_return;
    DesktopOnboardingProgress progress = m_progress;
    for (const DesktopTooltipStep step : allDesktopTooltipSteps())
        progress.*DesktopOnboardingProgress::shownFlag(step) = true;
    assign(m_progress, progress, &DesktopOnboardingCoordinator::progressChanged);
    assign(m_currentTooltipStep, std::nullopt, &DesktopOnboardingCoordinator::currentTooltipStepChanged);
    co_await markCompleteWhenDone();
}

// Two writes in a fixed order: the flags, then the completed column. saveProgress returns no
// result, so completion is judged on the flags in memory, and self is tested again because the
// object may have gone during the save.
QCoro::Task<> DesktopOnboardingCoordinator::markCompleteWhenDone()
{
    QPointer<DesktopOnboardingCoordinator> self(this);
    co_await saveProgress();
    if (self && m_progress.isComplete())
        co_await markComplete();
}

// The result tells the caller whether the name was stored. A name made of blanks only is written
// as an empty one, which loadProgress later treats as missing.
QCoro::Task<WriteResult<>> DesktopOnboardingCoordinator::setDisplayName(QString name)
{
    if (!m_userId)
        co_return WriteRefusal{SupabaseError::notAuthenticated().description()};
    QPointer<DesktopOnboardingCoordinator> self(this);
    const QString trimmed = trimBlanks(name);
    // Touches only the name column and leaves the flags alone, so it asks for a known user and not
    // for loaded progress.
    const auto result = co_await m_store.updateProfile(*m_userId, onePair(u"display_name", trimmed));
    // With the object gone no member may be read, so the caller gets a cancellation whatever the
    // backend answered.
    if (!self)
        co_return WriteRefusal::whenCancelled();
    if (!result) {
        logLine(QStringLiteral("❌"), onboardingTag,
                QStringLiteral("Error setting display name: ") + escapedForLog(result.error().description()));
        assign(m_error, result.error().localizedDescription(), &DesktopOnboardingCoordinator::errorChanged);
        // The error was assigned on the line before, so it holds a value, and the caller receives
        // the same text as the error property.
        co_return WriteRefusal{*m_error};
    }
    assign(m_displayName, trimmed, &DesktopOnboardingCoordinator::displayNameChanged);
    logLine(QStringLiteral("✅"), onboardingTag, QStringLiteral("Display name set: ") + escapedForLog(m_displayName));
    co_return Done{};
}

// Follows the same course as setDisplayName, but stores the identifier exactly as given, without
// trimming.
QCoro::Task<WriteResult<>> DesktopOnboardingCoordinator::setTimezone(QString identifier)
{
    if (!m_userId)
        co_return WriteRefusal{SupabaseError::notAuthenticated().description()};
    QPointer<DesktopOnboardingCoordinator> self(this);
    const auto result = co_await m_store.updateProfile(*m_userId, onePair(u"timezone", identifier));
    if (!self)
        co_return WriteRefusal::whenCancelled();
    if (!result) {
        logLine(QStringLiteral("❌"), onboardingTag,
                QStringLiteral("Error setting timezone: ") + escapedForLog(result.error().description()));
        assign(m_error, result.error().localizedDescription(), &DesktopOnboardingCoordinator::errorChanged);
        co_return WriteRefusal{*m_error};
    }
    assign(m_timezone, identifier, &DesktopOnboardingCoordinator::timezoneChanged);
    logLine(QStringLiteral("✅"), onboardingTag, QStringLiteral("Timezone set: ") + escapedForLog(m_timezone));
    co_return Done{};
}

// Asked before each write of progress. After a switch from one account to another, m_userId names
// the new one while m_loadedUserId is empty, so the answer is no until the new row has been read.
// Having no user is refused silently; the other refusal is logged.
bool DesktopOnboardingCoordinator::mayWriteProgress() const
{
    if (!m_userId)
        return false;
    if (m_loadedUserId == m_userId)
        return true;
    // What is in memory is not this account's progress: writing it would
    // overwrite the stored one.
    logLine(QStringLiteral("⚠️"), onboardingTag,
            QStringLiteral("Not saving progress: it has not been loaded for this account"));
    return false;
}

// Writes the whole set of flags each time, not just the one that changed. A failure is logged and
// shown in the error property, but the caller is not told.
QCoro::Task<> DesktopOnboardingCoordinator::saveProgress()
{
    if (!mayWriteProgress())
        co_return;
    QPointer<DesktopOnboardingCoordinator> self(this);
    // The user id may be dereferenced here because mayWriteProgress has just refused the case
    // without one.
    const auto result =
        co_await m_store.updateProfile(*m_userId, onePair(u"desktop_onboarding_progress", toJson(m_progress)));
    if (!self)
        co_return;
    if (result) {
        logLine(QStringLiteral("✅"), onboardingTag, QStringLiteral("Progress saved to Supabase"));
        co_return;
    }
    // The flags stay in memory; the next successful save stores them.
    logLine(QStringLiteral("❌"), onboardingTag,
            QStringLiteral("Error saving progress: ") + escapedForLog(result.error().description()));
    assign(m_error, result.error().localizedDescription(), &DesktopOnboardingCoordinator::errorChanged);
}

// Sets a column of its own, which loadProgress reads ahead of the flags. It can run more than once
// for a finished onboarding, and writing true again changes nothing.
QCoro::Task<> DesktopOnboardingCoordinator::markComplete()
{
    if (!mayWriteProgress())
        co_return;
    QPointer<DesktopOnboardingCoordinator> self(this);
    const auto result = co_await m_store.updateProfile(*m_userId, onePair(u"desktop_onboarding_completed", true));
    if (!self)
        co_return;
    if (result) {
        logLine(QStringLiteral("🎉"), onboardingTag, QStringLiteral("Onboarding marked as complete!"));
        co_return;
    }
    logLine(QStringLiteral("❌"), onboardingTag,
            QStringLiteral("Error marking complete: ") + escapedForLog(result.error().description()));
    // The progress in memory stays complete. Until the column is stored, the next load depends on
    // the saved flags alone.
    assign(m_error, result.error().localizedDescription(), &DesktopOnboardingCoordinator::errorChanged);
}

} // namespace wenu
