/*
 * Builds a throw-away PostgreSQL cluster in a temporary directory by running PostgreSQL's own
 * command-line programs. The first ensureStarted() runs initdb, starts the server, loads the
 * schema into a template database and copies that template to the database the tests use; later
 * calls return at once or repeat the first failure. File-level values filled in during start()
 * tell both the exit handler and the watchdog what to stop and remove, so the order of the steps
 * there matters. A failing command ends in an exception from devstackFailure().
 */
#include "support/DevstackCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The server opens no TCP port, so this number merely names the socket file inside the cluster's
// own directory, and clusters running side by side can share it.
constexpr int pgPort = 5432;
constexpr int schemaTimeoutMs = 30000;
// Longer than the 60 seconds pg_ctl is told to wait in startServer(), so pg_ctl gives up first and
// its own message reaches the failure text.
constexpr int serverTimeoutMs = 90000;
const QString templateDatabase = QStringLiteral("wenu_template");

// Any DDL in the database leaves a row here; truncation between tests cannot
// undo it, so the fixture then makes the database anew.
const QString ddlWatch = QStringLiteral(
    "CREATE SCHEMA devstack_fixture;"
    "CREATE TABLE devstack_fixture.schema_changes (tag text);"
    "CREATE FUNCTION devstack_fixture.note_ddl() RETURNS event_trigger LANGUAGE plpgsql AS $$ "
    "BEGIN INSERT INTO devstack_fixture.schema_changes VALUES (tg_tag); END $$;"
    "CREATE EVENT TRIGGER devstack_fixture_ddl ON ddl_command_end EXECUTE FUNCTION devstack_fixture.note_ddl();"
    "CREATE EVENT TRIGGER devstack_fixture_drop ON sql_drop EXECUTE FUNCTION devstack_fixture.note_ddl();");

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Starts a command with its output going nowhere, without Qt (also usable at
// exit, when Qt is gone); nothing when it cannot start.
std::optional<pid_t> spawnQuietly(const std::vector<std::string> &args, short flags)
{
    // These pointers refer into args, which must stay unchanged until the spawn call returns.
    std::vector<char *> argv;
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, flags);
    pid_t pid = 0;
    // posix_spawnp searches PATH for names without a slash, such as sh and runuser, and returns
    // the error number instead of setting errno.
    const int spawned = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return std::nullopt;
    return pid;
}

// Waits for the command to end but drops its exit status; a command that cannot start is passed
// over silently.
void runPlain(const std::vector<std::string> &args)
{
    if (const auto pid = spawnQuietly(args, 0)) {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so only EINTR repeats it.
        while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) { }
    }
}

// How to stop the cluster at exit, kept in plain C++ types.
struct StopCommand
{
    std::string data;
    bool asRoot = false;
};

// The data path stays empty until the server has started, so after an earlier failure the exit
// handler skips pg_ctl and just removes the directory.
StopCommand s_stopAtExit;
std::string s_removeAtExit;

// As root this yields "runuser -u postgres -- pg_ctl -D ... stop", otherwise the same from pg_ctl
// on. Immediate mode skips the shutdown checkpoint, which data about to be deleted does not need,
// and -w waits until the server is gone, so that the directory is not removed under a running
// server.
std::vector<std::string> stopCommand()
{
    std::vector<std::string> command;
    if (s_stopAtExit.asRoot)
        command = {"runuser", "-u", "postgres", "--"};
    command.push_back(postgresBinary("pg_ctl").toStdString());
    for (const char *arg : {"-D", s_stopAtExit.data.c_str(), "-m", "immediate", "-w", "stop"})
        command.emplace_back(arg);
    return command;
}

// At exit Qt may already be torn down, so this uses only the C library.
void stopAtExit()
{
    if (!s_stopAtExit.data.empty())
        runPlain(stopCommand());
    if (!s_removeAtExit.empty()) {
        // With an error code remove_all() reports failure instead of throwing; an exception
        // leaving an exit handler would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(s_removeAtExit, ignored);
    }
}

// A test process killed by a signal or a timeout runs no exit handler; a
// watchdog in its own session then stops the cluster and removes it.
void startWatchdog()
{
    // The second "sh" fills $0, the process id is $1 and the directory $2; after the shift, "$@"
    // is the stop command. kill -0 sends no signal and just tests whether the process exists, so
    // the loop notices its end within about a second.
    std::vector<std::string> command{
        "sh",
        "-c",
        "parent=$1; dir=$2; shift 2; while kill -0 \"$parent\" 2>/dev/null; do sleep 1; done; "
        "\"$@\"; rm -rf \"$dir\"",
        "sh",
        std::to_string(::getpid()),
        s_removeAtExit};
    for (auto &arg : stopCommand())
        command.push_back(std::move(arg));
    // A session of its own keeps a Ctrl-C or a signal to the test's process group from ending the
    // watchdog too.
    spawnQuietly(command, POSIX_SPAWN_SETSID);
}

} // namespace

[[noreturn]] void devstackFailure(const QString &message)
{
    throw std::runtime_error(QStringLiteral("Devstack: %1").arg(message).toStdString());
}

QString postgresBinary(const char *name)
{
    // The environment variable overrides the directory fixed at build time.
    const QString dir = qEnvironmentVariable("WENU_POSTGRES_BIN_DIR", QStringLiteral(WENU_POSTGRES_BIN_DIR));
    return QDir(dir).filePath(QLatin1String(name));
}

DevstackCluster &DevstackCluster::instance()
{
    static DevstackCluster cluster;
    return cluster;
}

int DevstackCluster::port() const
{
    return pgPort;
}

QString DevstackCluster::databaseName() const
{
    return QStringLiteral("wenu");
}

QString DevstackCluster::dataDir() const
{
    return m_dir + QStringLiteral("/data");
}

void DevstackCluster::ensureStarted()
{
    // Tested before m_started, which stays false after a failure: another start() would make a
    // second directory and register the exit handler again.
    if (!m_error.isEmpty())
        devstackFailure(m_error);
    if (m_started)
        return;
    try {
        start();
    } catch (const std::runtime_error &error) {
        // The prefix is cut off because a later call sends m_error through devstackFailure(),
        // which adds it again: "Devstack: initdb failed" is stored as "initdb failed".
        m_error = QString::fromStdString(error.what()).mid(QStringLiteral("Devstack: ").size());
        throw;
    }
}

void DevstackCluster::start()
{
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("wenu-devstack-XXXXXX")));
    if (!dir.isValid())
        devstackFailure(QStringLiteral("cannot create a temporary directory: %1").arg(dir.errorString()));
    // dir is a local object and would delete the directory when start() returns; from here on the
    // exit handler and the watchdog remove it.
    dir.setAutoRemove(false);
    m_dir = dir.path();
    // Recorded and registered before the steps that can still fail, so a half-built cluster is
    // removed at exit as well.
    s_removeAtExit = m_dir.toStdString();
    std::atexit(&stopAtExit);

    // PostgreSQL refuses to run as root: as root the cluster belongs to the
    // postgres system user.
    if (runningAsRoot()) {
        const passwd *postgres = ::getpwnam("postgres");
        if (!postgres)
            devstackFailure(QStringLiteral("running as root needs the postgres system user (package postgresql)"));
        // QTemporaryDir gives access to the owner alone, so initdb running as postgres could not
        // create the data directory in it otherwise.
        if (::chown(m_dir.toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            devstackFailure(QStringLiteral("cannot hand %1 to the postgres user").arg(m_dir));
        m_superuser = QStringLiteral("postgres");
    } else {
        // A user id without a passwd entry, as happens in containers, gives null here; the USER
        // variable then names the superuser.
        const passwd *me = ::getpwuid(::geteuid());
        m_superuser = me ? QString::fromLocal8Bit(me->pw_name) : qEnvironmentVariable("USER");
    }

    // With trust authentication the client programs below are never asked for a password.
    // --no-locale makes sorting independent of the machine's locale.
    runAsClusterOwner({postgresBinary("initdb"), QStringLiteral("-D"), dataDir(), QStringLiteral("-A"),
                       QStringLiteral("trust"), QStringLiteral("-U"), m_superuser, QStringLiteral("-E"),
                       QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
                      "initdb");
    startServer();
    // Must follow startServer(), since there is nothing to stop earlier, and precede
    // startWatchdog(), which copies the stop command as it stands at that moment.
    s_stopAtExit = {dataDir().toStdString(), runningAsRoot()};
    startWatchdog();
    runAsClusterOwner(QStringList{postgresBinary("createdb")} + clientArguments() + QStringList{templateDatabase},
                      "createdb");
    // The schema has to be complete in the template before createDatabase() copies it; later
    // copies are made from this same state.
    loadSchema();
    createDatabase();
    m_started = true;
}

QStringList DevstackCluster::clientArguments() const
{
    // PostgreSQL clients take a host that begins with a slash as the directory of a Unix socket.
    return {QStringLiteral("-h"), m_dir,      QStringLiteral("-p"), QString::number(pgPort),
            QStringLiteral("-U"), m_superuser};
}

// PostgreSQL refuses to copy a template that others are connected to, so nothing may keep a
// connection to it open; loadSchema() waits for its psql to end.
void DevstackCluster::createDatabase()
{
    // FILE_COPY: much faster than the default for a small template.
    runAsClusterOwner(QStringList{postgresBinary("createdb")} + clientArguments()
                          + QStringList{QStringLiteral("-T"), templateDatabase, QStringLiteral("-S"),
                                        QStringLiteral("FILE_COPY"), databaseName()},
                      "createdb");
}

void DevstackCluster::recreateDatabase()
{
    // --force makes the server end remaining sessions instead of refusing the drop. If the
    // createdb that follows fails, the database stays missing.
    runAsClusterOwner(QStringList{postgresBinary("dropdb")} + clientArguments()
                          + QStringList{QStringLiteral("--force"), databaseName()},
                      "dropdb");
    createDatabase();
}

QString DevstackCluster::schemaChangedQuery()
{
    return QStringLiteral("SELECT EXISTS (SELECT 1 FROM devstack_fixture.schema_changes)");
}

void DevstackCluster::stopServer()
{
    // A fast stop disconnects clients but shuts down cleanly, and the data directory stays, so
    // startServer() brings the same databases back.
    runAsClusterOwner({postgresBinary("pg_ctl"), QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                       QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                      "pg_ctl stop");
}

void DevstackCluster::startServer()
{
    // UTC as on the hosted service (timestamps print with +00:00); durability
    // is worthless for a throw-away cluster.
    const QString serverOptions = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c timezone=UTC -c fsync=off "
                                                 "-c synchronous_commit=off -c full_page_writes=off")
                                      .arg(m_dir)
                                      .arg(pgPort);
    // -w returns once the server accepts connections, so createdb can follow directly. -l sends
    // the server's output to the log that runAsClusterOwner() quotes on failure.
    runAsClusterOwner({postgresBinary("pg_ctl"), QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                       m_dir + QStringLiteral("/postgres.log"), QStringLiteral("-o"), serverOptions,
                       QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                      "pg_ctl start");
}

void DevstackCluster::loadSchema()
{
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    // psql runs -f and -c in the order given, so the DDL watch is installed after the schema and
    // its table starts empty in each copy. Without ON_ERROR_STOP psql would carry on after a
    // failed statement in the file and could still exit with 0; -X ignores the user's psqlrc.
    psql.start(
        postgresBinary("psql"),
        QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")}
            + clientArguments()
            + QStringList{QStringLiteral("-d"), templateDatabase, QStringLiteral("-f"),
                          QStringLiteral(WENU_DEVSTACK_SCHEMA), QStringLiteral("-c"), ddlWatch});
    // psql reports notices on success too; only failures matter.
    if (!psql.waitForFinished(schemaTimeoutMs) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        devstackFailure(QStringLiteral("loading %1 failed:\n%2")
                            .arg(QStringLiteral(WENU_DEVSTACK_SCHEMA), QString::fromLocal8Bit(psql.readAll())));
}

void DevstackCluster::runAsClusterOwner(QStringList command, const char *what)
{
    if (runningAsRoot())
        command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
    // As root the whole list is already runuser's arguments; otherwise takeFirst() removes the
    // program from the list and leaves its arguments.
    const QString program = runningAsRoot() ? QStringLiteral("runuser") : command.takeFirst();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, command);
    const bool finished = process.waitForFinished(serverTimeoutMs);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString log;
        QFile serverLog(m_dir + QStringLiteral("/postgres.log"));
        // Before the first server start there is no log to open, and the message then ends with an
        // empty part.
        if (serverLog.open(QIODevice::ReadOnly))
            log = QString::fromLocal8Bit(serverLog.readAll().right(4000));
        devstackFailure(
            QStringLiteral("%1 failed (%2):\n%3\n%4")
                .arg(QLatin1String(what), process.errorString(), QString::fromLocal8Bit(process.readAll()), log));
    }
}
