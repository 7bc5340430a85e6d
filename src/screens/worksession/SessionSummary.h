#pragma once

#include "screens/sessiontimeline/SessionFigures.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace wenu {

class SessionSource;

// Without a session both times read now; a session without an end ends now.
SessionFigures summaryFigures(const SessionSource &source, const QDateTime &now, const QLocale &locale = QLocale());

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
