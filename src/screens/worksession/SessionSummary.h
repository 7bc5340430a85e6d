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

// When the summary's name field stores the name: only on Return, which is the
// user saying the name is done. Leaving the field stores nothing, and going
// back discards a name typed since, as the reset clears it.
class SessionNameCommits
{
public:
    // source must outlive this.
    explicit SessionNameCommits(SessionSource &source);

    void commit();
    // Clears the ended session, the name with it, and calls onBack.
    void goBack(const std::function<void()> &onBack);

private:
    SessionSource &m_source;
};

} // namespace wenu
