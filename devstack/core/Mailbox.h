#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace wenu::devstack {

// E-mails the auth service would have sent (recovery, confirmation), kept for tests.
struct RecordedEmail
{
    QString to;
    QString kind; // "recovery", "signup"
    QString link; // the verify link the e-mail carries
    bool operator==(const RecordedEmail &) const = default;
};

class Mailbox
{
public:
    void append(RecordedEmail email) { m_emails.append(std::move(email)); }
    const QList<RecordedEmail> &emails() const { return m_emails; }
    void clear() { m_emails.clear(); }
    QJsonArray toJson() const;

private:
    QList<RecordedEmail> m_emails;
};

} // namespace wenu::devstack
