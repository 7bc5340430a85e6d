#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace wenu {

class SessionSource;

// The figures of the session that just ended, as the summary shows them now.
struct SummaryFigures
{
    QString duration;
    QString startedAt;
    QString endedAt;
    qsizetype tasks = 0;
    qsizetype distractions = 0;
    qsizetype milestones = 0;
    std::optional<QString> timeLost;

    bool operator==(const SummaryFigures &) const = default;
};
// Without a session both times read now; a session without an end ends now.
SummaryFigures summaryFigures(const SessionSource &source, const QDateTime &now, const QLocale &locale = QLocale());

// When the summary's name field stores the name: on Return always, and when
// the field loses the focus or the user goes back only if the name changed
// since it was last stored, so that a typed name is never lost and an
// untouched one costs no write.
class SessionNameCommits
{
public:
    // source must outlive this.
    explicit SessionNameCommits(SessionSource &source);

    void commit();
    void commitIfChanged();
    // Stores a changed name, clears the ended session and calls onBack.
    void goBack(const std::function<void()> &onBack);

private:
    SessionSource &m_source;
    QString m_committed;
};

} // namespace wenu
