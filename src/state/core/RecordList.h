#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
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
template <typename Record>
class RecordList
{
public:
    using Publish = std::function<void(QList<Record>)>;
    using ChangeId = quint64;
    using Ticket = quint64;

    // shown is the published list, which only publish changes.
    RecordList(const QList<Record> &shown, Publish publish)
        : m_shown(shown)
        , m_publish(std::move(publish))
    { }

    const QList<Record> &records() const { return m_shown; }
    std::optional<Record> find(const QString &id) const
    {
        const auto found = position(m_shown, id);
        return found < 0 ? std::nullopt : std::optional<Record>(m_shown.at(found));
    }

    void set(QList<Record> records) { m_publish(std::move(records)); }
    void replaceRecord(const QString &id, const Record &record)
    {
        QList<Record> records = m_shown;
        const qsizetype found = position(records, id);
        if (found >= 0) {
            records[found] = record;
            m_publish(std::move(records));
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
        switch (change->kind) {
        case Kind::insert:
            if (found >= 0)
                records.removeAt(found);
            break;
        case Kind::update:
            if (found >= 0 && records.at(found) == *change->after)
                records[found] = *change->before;
            break;
        case Kind::remove:
            // Back behind the record it followed, or first when that is gone too.
            if (found < 0)
                records.insert(change->previousId.isEmpty() ? 0 : position(records, change->previousId) + 1,
                               *change->before);
            break;
        }
        m_publish(std::move(records));
    }

    // A write that changed the rows outside the pending changes (a new order)
    // was stored: reloads started before it are stale.
    void noteStoredWrite() { m_mark = ++m_serial; }

    Ticket beginReload() { return ++m_serial; }
    // Whether the rows were shown.
    bool finishReload(Ticket ticket, QList<Record> rows)
    {
        if (ticket < m_mark)
            return false;
        m_mark = ticket;
        for (const Change &change : std::as_const(m_pending))
            apply(rows, change);
        m_publish(std::move(rows));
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
    static void apply(QList<Record> &records, const Change &change)
    {
        const qsizetype found = position(records, change.recordId);
        switch (change.kind) {
        case Kind::insert:
            if (found < 0)
                records.prepend(*change.after);
            break;
        case Kind::update:
            if (found >= 0)
                records[found] = *change.after;
            break;
        case Kind::remove:
            if (found >= 0)
                records.removeAt(found);
            break;
        }
    }

    ChangeId begin(Change change)
    {
        change.id = ++m_serial;
        m_pending.append(change);
        QList<Record> records = m_shown;
        apply(records, change);
        m_publish(std::move(records));
        return change.id;
    }
    std::optional<Change> take(ChangeId id)
    {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending.at(i).id == id)
                return m_pending.takeAt(i);
        }
        return std::nullopt;
    }

    const QList<Record> &m_shown;
    Publish m_publish;
    QList<Change> m_pending;
    quint64 m_serial = 0;
    quint64 m_mark = 0;
};

} // namespace wenu
