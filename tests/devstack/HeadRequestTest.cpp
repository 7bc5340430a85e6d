#include "RawConnection.h"
#include "support/Devstack.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonObject>

namespace {

// One answer read off a kept-alive connection: its head, and the body its
// Content-Length announces.
struct Answer
{
    QByteArray statusLine;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

enum class Parse { complete, incomplete, malformed };

// Splits what a connection received into its answers: a HEAD answer carries
// no body whatever its Content-Length says; any other carries Content-Length
// bytes. Bytes where an answer should start, or after the last, are malformed.
Parse parseAnswers(QByteArray stream, const QList<bool> &isHead, QList<Answer> *answers)
{
    answers->clear();
    for (const bool head : isHead) {
        if (!QByteArray("HTTP/1.1 ").startsWith(stream.left(9)))
            return Parse::malformed;
        const qsizetype end = stream.indexOf("\r\n\r\n");
        if (end < 0)
            return Parse::incomplete;
        Answer answer;
        const QList<QByteArray> lines = stream.left(end).split('\n');
        answer.statusLine = lines.first().trimmed();
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        stream.remove(0, end + 4);
        const qsizetype length = head ? 0 : answer.header("Content-Length").toLongLong();
        if (stream.size() < length)
            return Parse::incomplete;
        answer.body = stream.left(length);
        stream.remove(0, length);
        answers->append(answer);
    }
    return stream.isEmpty() ? Parse::complete : Parse::malformed;
}

// Reads until the answers are whole (or cannot be), bounded.
Parse readAnswers(QTcpSocket &socket, QByteArray &received, const QList<bool> &isHead, QList<Answer> *answers)
{
    QDeadlineTimer deadline(10000);
    Parse parsed = parseAnswers(received, isHead, answers);
    while (parsed == Parse::incomplete && !deadline.hasExpired()) {
        socket.waitForReadyRead(50);
        received += socket.readAll();
        parsed = parseAnswers(received, isHead, answers);
    }
    return parsed;
}

class HeadRequestTest : public ::testing::Test
{
protected:
    Devstack dev;
    Devstack::User alice = dev.createUser(QStringLiteral("alice@example.com"));

    QByteArray request(const QByteArray &method, const QByteArray &path) const
    {
        return method + ' ' + path + " HTTP/1.1\r\nHost: x\r\napikey: " + dev.anonKey().toLatin1()
            + "\r\nAuthorization: Bearer " + dev.accessTokenFor(alice).toLatin1() + "\r\n\r\n";
    }
};

// HEAD answers what GET answers, without the body, so the next answer on the
// connection is read where it starts.
TEST_F(HeadRequestTest, AnswersAsGetWouldWithoutTheBody)
{
    for (const char *name : {"first", "second", "third"}) {
        dev.sql(QStringLiteral("INSERT INTO public.items (user_id, type, name) VALUES (CAST(? AS uuid), 'task', ?)"),
                {alice.id, QString::fromLatin1(name)});
    }
    struct Case
    {
        const char *what;
        QByteArray path;
        QByteArray status;
    };
    const Case cases[] = {
        {"rows", "/rest/v1/items?select=name&order=name.asc", "HTTP/1.1 200 OK"},
        {"a range", "/rest/v1/items?select=name&order=name.asc&offset=1&limit=1", "HTTP/1.1 200 OK"},
        {"no rows", "/rest/v1/items?select=name&name=eq.none", "HTTP/1.1 200 OK"},
        {"an unknown table", "/rest/v1/no_such_table", "HTTP/1.1 404 Not Found"},
        {"a bad filter", "/rest/v1/items?name=nonsense", "HTTP/1.1 400 Bad Request"},
        {"no route", "/nowhere", "HTTP/1.1 404 Not Found"},
    };
    for (const Case &c : cases) {
        // As a keep-alive client asks: the next request once an answer came.
        RawConnection raw(dev.baseUrl().port());
        QByteArray received;
        QList<Answer> answers;
        raw.send(request("HEAD", c.path));
        ASSERT_EQ(readAnswers(raw.socket(), received, {true}, &answers), Parse::complete) << c.what;
        raw.send(request("GET", c.path));
        ASSERT_EQ(readAnswers(raw.socket(), received, {true, false}, &answers), Parse::complete)
            << c.what << ": " << received.toStdString();
        const Answer &head = answers[0];
        const Answer &get = answers[1];
        EXPECT_EQ(head.statusLine, c.status) << c.what;
        EXPECT_EQ(get.statusLine, c.status) << c.what;
        EXPECT_EQ(head.header("Content-Range"), get.header("Content-Range")) << c.what;
        EXPECT_EQ(head.header("Content-Type"), get.header("Content-Type")) << c.what;
        EXPECT_EQ(head.header("Content-Length").toLongLong(), get.body.size()) << c.what;
        EXPECT_FALSE(get.body.isEmpty()) << c.what;
    }
}

} // namespace
