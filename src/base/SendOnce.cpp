/*
 * Sends an HTTP request whose body sits in a sequential device that turns down reset and seek.
 * sendOnce copies the bytes into that device, states their length, hands both to the network
 * manager and ties the device's life to the reply. When the reply fails, networkProblem picks the
 * words to show.
 */
#include "base/SendOnce.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>

namespace wenu {

namespace {

// A body that reads through once and refuses to rewind.
class OneWayBody final : public QIODevice
{
public:
    explicit OneWayBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    // Reads go through QIODevice's buffer, so m_read may run ahead of what the reader has taken.
    // With 10 bytes all pulled in and 4 handed out, this gives 0 + 6 = 6.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

} // namespace

QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &method,
                        const QByteArray &body)
{
    // Unbuffered, the body reaches Qt's HTTP channel as it is, unable to rewind;
    // that needs its length up front.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *device = new OneWayBody(body);
    QNetworkReply *reply = network.sendCustomRequest(request, method, device);
    // The manager does not take the device over, and it must last while the upload reads it.
    device->setParent(reply);
    return reply;
}

QString networkProblem(const QNetworkReply &reply)
{
    if (reply.error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("The connection closed before the server's answer came");
    return reply.errorString();
}

} // namespace wenu
