#pragma once

#include "screens/history/SessionHistorySource.h"

#include <algorithm>
#include <coroutine>
#include <utility>

namespace wenu {

// The history's source in memory, for tests, the screenshots and benchmarks:
// stored sessions, calendar dates, and reads, renames and deletes that can be
// made to fail or to wait until released.
class FakeSessionHistory : public SessionHistorySource
{
    Q_OBJECT

public:
    using SessionHistorySource::SessionHistorySource;

    QList<WorkSessionWithDetails> stored;
    // Set: every read, rename or delete fails with this text.
    std::optional<QString> failure;
    // While set, reads, renames and deletes wait for release().
    bool hold = false;
    int readCount = 0;
    QList<QString> renames;
    QList<QString> deletes;

    void setStored(const QList<WorkSessionWithDetails> &sessions)
    {
        stored = sessions;
        Q_EMIT historyChanged();
    }
    void setCalendarExpanded(bool expanded)
    {
        m_expanded = expanded;
        Q_EMIT calendarChanged();
    }
    // Lets the held calls go on, oldest first or newest first.
    void release() { releaseHeld(false); }
    void releaseNewestFirst() { releaseHeld(true); }

    RangeCalendarDates calendarDates() const override { return m_dates; }
    void setCalendarDates(const RangeCalendarDates &dates) override
    {
        if (dates == m_dates)
            return;
        m_dates = dates;
        Q_EMIT calendarChanged();
    }
    bool isCalendarExpanded() const override { return m_expanded; }

    QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>> sessionsStartedBetween(QDateTime from,
                                                                                        QDateTime to) override
    {
        ++readCount;
        if (hold)
            co_await held();
        if (failure)
            co_return QString(*failure);
        QList<WorkSessionWithDetails> found;
        for (const WorkSessionWithDetails &session : stored) {
            if (from <= session.base.startTime && session.base.startTime < to)
                found.append(session);
        }
        std::sort(found.begin(), found.end(),
                  [](const auto &a, const auto &b) { return a.base.startTime > b.base.startTime; });
        co_return found;
    }
    QCoro::Task<WriteResult<>> renameSession(QString id, QString name) override
    {
        renames.append(name);
        if (hold)
            co_await held();
        if (failure)
            co_return WriteRefusal{*failure};
        for (WorkSessionWithDetails &session : stored) {
            if (session.id == id)
                session.base.name = name;
        }
        Q_EMIT historyChanged();
        co_return Done{};
    }
    QCoro::Task<WriteResult<>> deleteSession(QString id) override
    {
        deletes.append(id);
        if (hold)
            co_await held();
        if (failure)
            co_return WriteRefusal{*failure};
        stored.removeIf([&id](const WorkSessionWithDetails &session) { return session.id == id; });
        Q_EMIT historyChanged();
        co_return Done{};
    }

private:
    // Suspends the call until released, resumed right there by release().
    struct Held
    {
        FakeSessionHistory *fake;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> call) { fake->m_held.append(call); }
        void await_resume() const noexcept { }
    };
    Held held() { return Held{this}; }
    void releaseHeld(bool newestFirst)
    {
        QList<std::coroutine_handle<>> calls = std::exchange(m_held, {});
        if (newestFirst)
            std::reverse(calls.begin(), calls.end());
        for (const std::coroutine_handle<> call : calls)
            call.resume();
    }

    QList<std::coroutine_handle<>> m_held;
    RangeCalendarDates m_dates;
    bool m_expanded = false;
};

} // namespace wenu
