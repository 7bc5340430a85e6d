#pragma once

#include "state/core/ListDelta.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace wenu {

// The optimistic bookkeeping of one published list of records with ids.
//
// A change shows at once and stays pending until its write settles: refused,
// only the record it touched goes back (and only while that record still
// shows the change); confirmed, later reloads show the backend's rows. A
// reload's rows are dropped when a write was confirmed or another reload
// landed after the reload started, and the changes still pending are laid
// over the rows it brings, so that no reload hides a change in flight.
// Each publication says how the list differs from the one before, where that
// is known without a second comparison.
template <typename Record>
class RecordList
{
public:
    using Publish = std::function<void(QList<Record>, ListDelta)>;
    using ChangeId = quint64;
    using Ticket = quint64;

    // A reload whose rows are compared with the list shown on another thread:
    // it owns or shares all it reads, so compare() may run anywhere.
    class PreparedReload
    {
    public:
        void compare() { m_delta = compareLists(m_base, m_rows); }

    private:
        friend class RecordList;
        Ticket m_ticket = 0;
        quint64 m_version = 0;
        QList<Record> m_rows; // with the changes pending when prepared
        QList<Record> m_base; // the list shown when prepared
        ListDelta m_delta;
    };

    // shown is the published list, which only publish changes.
    RecordList(const QList<Record> &shown, Publish publish)
        : m_shown(shown)
        , m_publish(std::move(publish))
    { }
    // For an owner that takes every publication afresh.
    RecordList(const QList<Record> &shown, std::function<void(QList<Record>)> publish)
        : RecordList(shown, [publish = std::move(publish)](QList<Record> records, const ListDelta &) {
            publish(std::move(records));
        })
    { }

    const QList<Record> &records() const { return m_shown; }
    std::optional<Record> find(const QString &id) const
    {
        const auto found = position(m_shown, id);
        return found < 0 ? std::nullopt : std::optional<Record>(m_shown.at(found));
    }

    void set(QList<Record> records) { show(std::move(records), ListDelta::unknown()); }
    void replaceRecord(const QString &id, const Record &record)
    {
        QList<Record> records = m_shown;
        const qsizetype found = position(records, id);
        if (found >= 0) {
            records[found] = record;
            show(std::move(records), ListDelta::inPlace({found}));
        }
    }

    ChangeId insertFront(Record record) { return begin(Change{0, Kind::insert, record.id, std::nullopt, record, {}}); }
    // No change (0) when no record has the id.
    ChangeId update(const QString &id, const std::function<Record(const Record &)> &edit)
    {
        const qsizetype found = position(m_shown, id);
        if (found < 0)
            return 0;
        const Record &before = m_shown.at(found);
        return begin(Change{0, Kind::update, id, before, edit(before), {}});
    }
    ChangeId remove(const QString &id)
    {
        const qsizetype found = position(m_shown, id);
        if (found < 0)
            return 0;
        const QString previous = found > 0 ? m_shown.at(found - 1).id : QString();
        return begin(Change{0, Kind::remove, id, m_shown.at(found), std::nullopt, previous});
    }

    void confirm(ChangeId id)
    {
        if (take(id))
            m_mark = ++m_serial;
    }
    void refuse(ChangeId id)
    {
        const std::optional<Change> change = take(id);
        if (!change)
            return;
        QList<Record> records = m_shown;
        const qsizetype found = position(records, change->recordId);
        ListDelta delta = ListDelta::inPlace({});
        switch (change->kind) {
        case Kind::insert:
            if (found >= 0) {
                records.removeAt(found);
                delta = ListDelta::unknown();
            }
            break;
        case Kind::update:
            if (found >= 0 && records.at(found) == *change->after) {
                records[found] = *change->before;
                delta = ListDelta::inPlace({found});
            }
            break;
        case Kind::remove:
            // Back behind the record it followed, or first when that is gone too.
            if (found < 0) {
                records.insert(change->previousId.isEmpty() ? 0 : position(records, change->previousId) + 1,
                               *change->before);
                delta = ListDelta::unknown();
            }
            break;
        }
        show(std::move(records), std::move(delta));
    }

    // A write that changed the rows outside the pending changes (a new order)
    // was stored: reloads started before it are stale.
    void noteStoredWrite() { m_mark = ++m_serial; }

    Ticket beginReload() { return ++m_serial; }
    // Whether the rows would still be shown.
    bool isCurrent(Ticket ticket) const { return ticket >= m_mark; }
    // Whether the rows were shown.
    bool finishReload(Ticket ticket, QList<Record> rows)
    {
        if (ticket < m_mark)
            return false;
        m_mark = ticket;
        for (const Change &change : std::as_const(m_pending))
            apply(rows, change);
        ListDelta delta = compareLists(m_shown, rows);
        show(std::move(rows), std::move(delta));
        return true;
    }

    // The same reload in two steps, the comparison between them on any
    // thread. A reload gone stale meanwhile is dropped; whatever else was
    // published meanwhile (an edit, its refusal, another reload) leaves the
    // comparison out of date: then nothing is done, and the caller prepares
    // again or finishes with finishReload.
    PreparedReload prepareReload(Ticket ticket, QList<Record> rows) const
    {
        PreparedReload prepared;
        prepared.m_ticket = ticket;
        prepared.m_version = m_version;
        prepared.m_rows = std::move(rows);
        for (const Change &change : std::as_const(m_pending))
            apply(prepared.m_rows, change);
        prepared.m_base = m_shown;
        return prepared;
    }
    // Whether the rows were shown; none when the comparison is out of date.
    // What the reload leaves in prepared (rows not shown, the list it was
    // compared with) is the caller's to free.
    std::optional<bool> finishPreparedReload(const std::shared_ptr<PreparedReload> &prepared)
    {
        if (prepared->m_ticket < m_mark)
            return false;
        if (prepared->m_version != m_version)
            return std::nullopt;
        m_mark = prepared->m_ticket;
        show(prepared->m_rows, prepared->m_delta);
        return true;
    }

private:
    enum class Kind { insert, update, remove };
    struct Change
    {
        ChangeId id;
        Kind kind;
        QString recordId;
        std::optional<Record> before;
        std::optional<Record> after;
        QString previousId; // of a removal: the record it followed
    };

    static qsizetype position(const QList<Record> &records, const QString &id)
    {
        const auto found =
            std::find_if(records.cbegin(), records.cend(), [&id](const Record &record) { return record.id == id; });
        return found == records.cend() ? -1 : found - records.cbegin();
    }
    // How records changed.
    static ListDelta apply(QList<Record> &records, const Change &change)
    {
        const qsizetype found = position(records, change.recordId);
        switch (change.kind) {
        case Kind::insert:
            if (found >= 0)
                break;
            records.prepend(*change.after);
            return ListDelta::unknown();
        case Kind::update:
            if (found < 0)
                break;
            records[found] = *change.after;
            return ListDelta::inPlace({found});
        case Kind::remove:
            if (found < 0)
                break;
            records.removeAt(found);
            return ListDelta::unknown();
        }
        return ListDelta::inPlace({});
    }

    ChangeId begin(Change change)
    {
        change.id = ++m_serial;
        m_pending.append(change);
        QList<Record> records = m_shown;
        ListDelta delta = apply(records, change);
        show(std::move(records), std::move(delta));
        return change.id;
    }
    void show(QList<Record> records, ListDelta delta)
    {
        if (!delta.changesNothing())
            ++m_version;
        m_publish(std::move(records), std::move(delta));
    }
    std::optional<Change> take(ChangeId id)
    {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending.at(i).id == id) {
                ++m_version;
                return m_pending.takeAt(i);
            }
        }
        return std::nullopt;
    }

    const QList<Record> &m_shown;
    Publish m_publish;
    QList<Change> m_pending;
    quint64 m_serial = 0;
    quint64 m_mark = 0;
    // Counts changes of the list shown and of the pending changes: a prepared
    // reload finishes only on what it was prepared with.
    quint64 m_version = 0;
};

} // namespace wenu
