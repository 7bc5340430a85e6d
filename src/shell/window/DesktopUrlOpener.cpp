#include "shell/window/DesktopUrlOpener.h"

#include "base/Log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

#include <QCoro/QCoroSignal>

namespace wenu {

namespace {

const QString tag = QStringLiteral("Browser");
// What a failing launcher says is kept for the log, no more.
constexpr qsizetype keptErrorBytes = 1024;

// The end of one launcher run: the first of its exit, its failure to start and
// the grace period.
class LaunchWatch : public QObject
{
    Q_OBJECT
public:
    explicit LaunchWatch(QProcess *process)
        : QObject(process)
    { }
    // Gone with its launcher before the end (the opener went): not opened.
    ~LaunchWatch() override { settle(false); }

    void settle(bool opened)
    {
        if (m_result)
            return;
        m_result = opened;
        Q_EMIT settled(opened);
    }
    std::optional<bool> result() const { return m_result; }
Q_SIGNALS:
    void settled(bool opened);

private:
    std::optional<bool> m_result;
};

} // namespace

DesktopUrlOpener::DesktopUrlOpener(QString launcher, Clock &clock)
    : m_launcher(std::move(launcher))
    , m_clock(clock)
{ }

// The launchers still running go with their parent, quietly; a browser one of
// them started is a process of its own and stays.
DesktopUrlOpener::~DesktopUrlOpener()
{
    for (QProcess *process : m_running.findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        process->disconnect();
}

QCoro::Task<bool> DesktopUrlOpener::launch(QUrl url)
{
    const QString program = QStandardPaths::findExecutable(m_launcher);
    // Without the launcher, Qt's own search for a browser is all there is.
    if (program.isEmpty())
        co_return QDesktopServices::openUrl(url);

    auto *process = new QProcess(&m_running);
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    auto *watch = new LaunchWatch(process);
    auto errors = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        const QByteArray chunk = process->readAllStandardError();
        if (errors->size() < keptErrorBytes)
            errors->append(chunk.left(keptErrorBytes - errors->size()));
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, watch, errors](int code, QProcess::ExitStatus status) {
                         const bool opened = status == QProcess::NormalExit && code == 0;
                         // Past the grace period the address counts as handed over already.
                         if (!opened && !watch->result())
                             logLine(QStringLiteral("⚠️"), tag,
                                     QStringLiteral("The launcher could not open the address: ")
                                         + escapedForLog(QString::fromUtf8(errors->trimmed())));
                         watch->settle(opened);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, watch](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        logLine(QStringLiteral("⚠️"), tag,
                QStringLiteral("The launcher did not start: ") + escapedForLog(process->errorString()));
        watch->settle(false);
        process->deleteLater();
    });
    const Clock::TimerPtr grace = m_clock.singleShot(launchGrace, watch, [watch] { watch->settle(true); });
    process->start();
    // A launcher that cannot start says so inside start().
    if (const std::optional<bool> result = watch->result())
        co_return *result;
    const bool opened = co_await qCoro(watch, &LaunchWatch::settled);
    grace->cancel();
    co_return opened;
}

} // namespace wenu

#include "DesktopUrlOpener.moc"
