/*
 * Runs the devstack server as a child process on top of the shared cluster and learns its port
 * from what it prints. The constructor makes sure the cluster is up, passes the keys through the
 * environment and waits for a "PORT" line; the destructor, or a failed start, ends the child
 * through stop(). The start loop, the readyRead handler, output() and stop() all append to one
 * shared buffer, so the text stays readable after the process object is gone.
 */
#include "support/DevstackProcess.h"

#include "devstack/core/Jwt.h"
#include "support/DevstackCluster.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 30000;

QByteArray randomSecret()
{
    // 36 bytes are nine 32-bit words for fillRange() and, being a multiple of three, encode to 48
    // characters without padding.
    QByteArray bytes(36, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes.toBase64(QByteArray::Base64UrlEncoding);
}

QString apiKey(const QByteArray &secret, const QString &role)
{
    wenu::devstack::Jwt jwt;
    jwt.setSecret(secret);
    // Both times are in seconds, as JWT defines them; the key expires 365 days, or 31536000
    // seconds, after it is issued.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return QString::fromLatin1(jwt.sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("supabase-devstack")},
                                                    {QStringLiteral("role"), role},
                                                    {QStringLiteral("iat"), now},
                                                    {QStringLiteral("exp"), now + 365LL * 24 * 3600}}));
}

} // namespace

const DevstackProcess::Keys &DevstackProcess::keys()
{
    // Built once, on the first call. Both keys are signed with the same secret that start() hands
    // to the server, so the server can verify them.
    static const Keys keys = [] {
        const QByteArray secret = randomSecret();
        return Keys{secret, apiKey(secret, QStringLiteral("anon")), apiKey(secret, QStringLiteral("service_role"))};
    }();
    return keys;
}

DevstackProcess::DevstackProcess(const QStringList &extraArguments)
    : m_output(std::make_shared<QByteArray>())
{
    // A constructor that throws gets no destructor call, so a child that is already running has to
    // be stopped here.
    try {
        start(extraArguments);
    } catch (...) {
        stop();
        throw;
    }
}

DevstackProcess::~DevstackProcess()
{
    stop();
}

void DevstackProcess::start(const QStringList &extraArguments)
{
    DevstackCluster &cluster = DevstackCluster::instance();
    // Has to come first: the socket directory and superuser passed below are empty until the
    // cluster has started.
    cluster.ensureStarted();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WENU_DEVSTACK_JWT_SECRET"), QString::fromLatin1(keys().jwtSecret));
    environment.insert(QStringLiteral("WENU_DEVSTACK_ANON_KEY"), keys().anonKey);
    environment.insert(QStringLiteral("WENU_DEVSTACK_SERVICE_KEY"), keys().serviceKey);
    m_process->setProcessEnvironment(environment);
    // Ends with this process even when a signal or a timeout kills it. In a
    // session of its own, as each database backend is, the scheduler gives it
    // a share of the processors of its own instead of one share with this
    // process and all its threads.
    m_process->setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setsid();
    });
    // Port 0: two test processes running at once never share a port.
    m_process->start(QStringLiteral(WENU_DEVSTACK_BINARY),
                     QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                 QStringLiteral("0"), QStringLiteral("--print-port"), QStringLiteral("--pg-host"),
                                 cluster.socketDir(), QStringLiteral("--pg-port"), QString::number(cluster.port()),
                                 QStringLiteral("--pg-database"), cluster.databaseName(), QStringLiteral("--pg-user"),
                                 cluster.superuser(), QStringLiteral("--cheap-password-hash")}
                         + extraArguments);
    if (!m_process->waitForStarted(startTimeoutMs))
        devstackFailure(
            QStringLiteral("cannot run %1: %2").arg(QStringLiteral(WENU_DEVSTACK_BINARY), m_process->errorString()));

    // The wait for the port has its own 30 seconds, apart from those allowed for launching the
    // program.
    QDeadlineTimer deadline(startTimeoutMs);
    while (m_port == 0) {
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine();
            m_output->append(line);
            // "PORT 40123" gives 40123. Text that is no valid port number converts to 0, and the
            // loop goes on waiting.
            if (line.startsWith("PORT "))
                m_port = line.mid(5).trimmed().toUShort();
        }
        // Tested before the failure checks, so a port that arrives just as the deadline passes
        // still counts.
        if (m_port != 0)
            break;
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_output->append(m_process->readAll());
            devstackFailure(QStringLiteral("the stand-in did not start:\n%1").arg(QString::fromLocal8Bit(*m_output)));
        }
        // Waits 1 to 1000 ms at a time, so the process state and the deadline are looked at again
        // about once a second even when nothing is printed.
        m_process->waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 1000))));
    }
    // Keep draining its output, so a chatty server never blocks on a full pipe.
    QObject::connect(m_process.get(), &QProcess::readyRead, m_process.get(),
                     [process = m_process.get(), output = m_output] { output->append(process->readAll()); });
}

// Asks with SIGTERM first and kills after five seconds without an end. A second call does nothing,
// because the process pointer is null by then.
void DevstackProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // Saves the last output before the process object, and with it the readyRead connection, goes
    // away.
    m_output->append(m_process->readAll());
    m_process.reset();
}

bool DevstackProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QByteArray DevstackProcess::output() const
{
    // Takes in what the readyRead handler has not yet collected, so the result is current even if
    // the event loop has not run.
    if (m_process)
        m_output->append(m_process->readAll());
    return *m_output;
}
