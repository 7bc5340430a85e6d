#pragma once

#include <QString>
#include <QStringList>

// The private PostgreSQL cluster of one test process, holding one database
// with the stand-in's schema. Started on first use, stopped at exit (or by a
// watchdog when the process is killed). It listens on a Unix socket in its own
// temporary directory only, so test processes running at once never share it.
class DevstackCluster
{
public:
    static DevstackCluster &instance();

    // Starts the cluster and loads the schema on first use; throws when that
    // failed (now or on an earlier use).
    void ensureStarted();

    QString socketDir() const { return m_dir; }
    QString superuser() const { return m_superuser; }
    int port() const;
    QString databaseName() const;

    // Replaces the database with a fresh copy of the schema-loaded template;
    // no connection to it may be open.
    void recreateDatabase();
    // SQL telling whether anything changed the database's schema since it was
    // made (tests may alter tables to provoke errors).
    static QString schemaChangedQuery();

    // Stops and starts the PostgreSQL server itself, for tests of what clients
    // do while it is down; throws on failure.
    void stopServer();
    void startServer();

private:
    DevstackCluster() = default;
    void start();
    void loadSchema();
    void createDatabase();
    QStringList clientArguments() const;
    void runAsClusterOwner(QStringList command, const char *what);
    QString dataDir() const;

    bool m_started = false;
    QString m_error;
    QString m_dir;
    QString m_superuser;
};

[[noreturn]] void devstackFailure(const QString &message);
QString postgresBinary(const char *name);
