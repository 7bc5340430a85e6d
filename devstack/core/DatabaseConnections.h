#pragma once

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <chrono>
#include <optional>

namespace wenu::devstack {

struct DevSettings;

// The stand-in's database connections, one per purpose, in one place: each is
// checked before use and reopened once it was lost (the database restarted),
// so that nothing else needs to know how connections are kept.
class DatabaseConnections
{
public:
    enum class Purpose { admin, caller, feed };

    explicit DatabaseConnections(const DevSettings &settings);
    ~DatabaseConnections();
    DatabaseConnections(const DatabaseConnections &) = delete;
    DatabaseConnections &operator=(const DatabaseConnections &) = delete;

    // Opens the admin and caller connections at start; false with the reason.
    bool open(QString *error);
    // The purpose's connection, reopened when it was lost and, after a while
    // unused, checked with a round trip first; nothing while the database
    // cannot be reached.
    std::optional<QSqlDatabase> connection(Purpose purpose);
    // The connection as it stands: for the statements of a request that got it
    // from connection() already. Queries on it fail while it is down.
    QSqlDatabase current(Purpose purpose) const;
    // False once the admin or caller connection has been lost or could not be
    // reopened, until it is reopened.
    bool healthy() const;
    // Counts the purpose's (re)openings: state kept on a connection (LISTEN)
    // must be set up again when it changes.
    int generation(Purpose purpose) const;

private:
    struct Slot
    {
        QString name;
        int generation = 0;
        std::chrono::milliseconds lastChecked{0};
    };
    Slot &slot(Purpose purpose) { return m_slots[std::size_t(purpose)]; }
    const Slot &slot(Purpose purpose) const { return m_slots[std::size_t(purpose)]; }
    bool reopen(Slot &slot, QString *error);

    const DevSettings &m_settings;
    std::array<Slot, 3> m_slots;
    bool m_unreachable = false;
};

} // namespace wenu::devstack
