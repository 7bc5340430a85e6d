#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// One wenu-devstack process over the test process's cluster, on a free port
// of the loopback address. Throws when it does not start.
class DevstackProcess
{
public:
    struct Keys
    {
        QByteArray jwtSecret;
        QString anonKey;
        QString serviceKey;
    };
    // The keys every stand-in of this test process is started with.
    static const Keys &keys();

    explicit DevstackProcess(const QStringList &extraArguments = {});
    ~DevstackProcess();
    DevstackProcess(const DevstackProcess &) = delete;
    DevstackProcess &operator=(const DevstackProcess &) = delete;

    quint16 port() const { return m_port; }
    bool isRunning() const;
    // Everything it has printed so far.
    QByteArray output() const;

private:
    void start(const QStringList &extraArguments);
    void stop();

    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
    std::shared_ptr<QByteArray> m_output;
};
