/*
 * Fetches the user's data from the backend and publishes it through the state's setters, so that
 * listeners see whole new values. Each coroutine takes a QPointer to the state before it awaits
 * and stops on resuming if the object has gone, since its members may not be touched then.
 * loadData chains the profile, the items, today's work and the recent sessions; the other methods
 * reload one kind of data. A failed fetch leaves the data already held in place and sets an error
 * message, except that refreshTodaysWork only logs.
 */
#include "state/AppState.h"

#include "base/Log.h"

#include <QPointer>
#include <QUuid>

namespace wenu {

namespace {

// The phrase brings its own colon and space, so the two parts are joined as they are.
QString failure(const char *phrase, const ServiceError &error)
{
    return QString::fromUtf8(phrase) + error.localizedDescription();
}

} // namespace

// The fetches run one after another. A failed profile or items fetch ends the load at once, while
// the last two steps report their own failures and let it go on. The loading flag is cleared on
// every path on which the object still lives.
QCoro::Task<> AppState::loadData()
{
    QPointer<AppState> self(this);
    setIsLoading(true);

    const ServiceResult<Profile> profile = co_await m_supabase.fetchDisplayName();
    if (!self)
        co_return;
    if (!profile) {
        setErrorMessage(failure("Failed to load data: ", profile.error()));
        setIsLoading(false);
        co_return;
    }
    setProfile(profile.value());
    // Set before the items are fetched, so a failure there still leaves the profile counted as
    // loaded.
    setIsProfileLoaded(true);

    const ServiceResult<QList<Item>> items = co_await m_supabase.fetchItems();
    if (!self)
        co_return;
    if (!items) {
        setErrorMessage(failure("Failed to load data: ", items.error()));
        setIsLoading(false);
        co_return;
    }
    setTasks(items.value());

    // Must follow setProfile: the total worked today is stored inside the profile, and a profile
    // set afterwards would replace it.
    co_await refreshTodaysWork();
    if (!self)
        co_return;
    co_await loadWorkSessions(10);
    if (!self)
        co_return;
    setIsLoading(false);
}

QCoro::Task<> AppState::loadWorkSessions(qint64 limit)
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchWorkSessionHistory(limit);
    if (!self)
        co_return;
    if (result)
        setWorkSessions(result.value());
    else
        setErrorMessage(failure("Failed to load work sessions: ", result.error()));
}

QCoro::Task<> AppState::refreshTasks()
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchItems();
    if (!self)
        co_return;
    if (!result) {
        setErrorMessage(failure("Failed to refresh tasks: ", result.error()));
        co_return;
    }
    setTasks(result.value());
    // Reached only after a successful fetch, because it has to work on the list just set.
    assignMissingSortIndexes();
}

QCoro::Task<> AppState::loadProjects()
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchProjects(std::nullopt);
    if (!self)
        co_return;
    if (result)
        setProjects(result.value());
    else
        setErrorMessage(failure("Failed to load projects: ", result.error()));
}

QCoro::Task<> AppState::loadHabits()
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchHabits();
    if (!self)
        co_return;
    if (result)
        setHabits(result.value());
    else
        setErrorMessage(failure("Failed to load habits: ", result.error()));
}

QCoro::Task<> AppState::loadNotes()
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchNotes();
    if (!self)
        co_return;
    if (result)
        setNotes(result.value());
    else
        setErrorMessage(failure("Failed to load notes: ", result.error()));
}

QCoro::Task<> AppState::loadHabitLogs(QDateTime date)
{
    QPointer<AppState> self(this);
    // The local calendar month that holds date, first and last day at the start of the day.
    const QDate day = date.toLocalTime().date();
    const QDate firstDay(day.year(), day.month(), 1);
    // An invalid date has year 0 and month 0, which form no valid QDate, so nothing is fetched.
    if (!firstDay.isValid())
        co_return;
    const QDateTime start = firstDay.startOfDay();
    // One month on and one day back copes with months of any length: from 1 February in a leap
    // year it goes to 1 March and back to 29 February.
    const QDateTime end = firstDay.addMonths(1).addDays(-1).startOfDay();

    // The loop is suspended at each fetch, and m_habits may be replaced meanwhile. The copy keeps
    // the iterators valid.
    const QList<Habit> habits = m_habits;
    for (const Habit &habit : habits) {
        const auto result = co_await m_supabase.fetchHabitLogs(habit.id, start, end);
        if (!self)
            co_return;
        if (result) {
            // Read afresh after the await, so entries stored in the meantime survive and only this
            // habit's entry is replaced.
            HabitLogMap logs = m_habitLogs;
            logs.insert(habit.id, result.value());
            setHabitLogs(std::move(logs));
        } else {
            // One habit's failure does not end the loop; the remaining habits are still fetched.
            setErrorMessage(failure("Failed to load habit logs: ", result.error()));
        }
    }
}

QCoro::Task<> AppState::refreshTodaysWork()
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchTodaysWorkSessions();
    if (!self)
        co_return;
    if (!result) {
        logLine(QStringLiteral("❌"), QStringLiteral("Failed to refresh today's work: ")
                                          + result.error().localizedDescription());
        co_return;
    }
    // One reading of the clock serves all sessions without an end, so they are measured to the
    // same instant.
    const QDateTime now = m_clock.now();
    qint64 total = 0;
    for (const WorkSession &session : result.value()) {
        // A stored duration wins. Otherwise the span runs from the start to the end, or to now
        // while there is no end, cut to whole seconds: 90500 ms count as 90.
        const qint64 seconds = session.durationSeconds
            ? *session.durationSeconds
            : session.startTime.msecsTo(session.endTime.value_or(now)) / 1000;
        // A start later than the end or the clock gives a negative span, which must not reduce the
        // total.
        if (seconds > 0)
            total += seconds;
    }
    // Copied after the await, so that only workedSecondsToday differs from the profile as it
    // stands now.
    Profile profile = m_profile;
    profile.workedSecondsToday = double(total);
    assign(m_profile, std::move(profile), &AppState::profileChanged, Announce::always);
}

// The list is left alone until the backend confirms the deletion, and then it is fetched again.
QCoro::Task<> AppState::deleteWorkSession(QString id)
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.deleteWorkSession(id);
    if (!self)
        co_return;
    if (!result) {
        setErrorMessage(failure("Failed to delete session: ", result.error()));
        co_return;
    }
    co_await loadWorkSessions(10);
}

// Shows the note at once under a temporary id, then writes it. On success loadNotes replaces the
// whole list, placeholder included; on failure the placeholder is taken out by its id.
QCoro::Task<> AppState::createNote(QString title, QString body)
{
    QPointer<AppState> self(this);
    const QString temporaryId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QList<Note> notes = m_notes;
    notes.prepend(Note{temporaryId, QStringLiteral("local"), title, body, m_clock.now(), std::nullopt,
                       std::nullopt, std::nullopt});
    assign(m_notes, std::move(notes), &AppState::notesChanged, Announce::always);

    const auto result = co_await m_supabase.createNote(title, body);
    if (!self)
        co_return;
    if (!result) {
        // Starts from the current list and not from the one before the write, so notes that
        // arrived during the wait are kept.
        QList<Note> remaining = m_notes;
        removeById(remaining, temporaryId);
        setNotes(std::move(remaining));
        setErrorMessage(failure("Failed to create note: ", result.error()));
        co_return;
    }
    co_await loadNotes();
}

} // namespace wenu
