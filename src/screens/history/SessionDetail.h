#pragma once

#include "base/Clock.h"
#include "model/WorkSession.h"
#include "screens/sessiontimeline/SessionFigures.h"
#include "screens/sessiontimeline/SessionTimeline.h"

#include <QLocale>
#include <QObject>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace wenu {

class SessionHistorySource;

// The logic of the detail page of one stored session: its name with the
// rename in place, its figures and timeline, and its deletion. Main thread only.
class SessionDetail : public QObject
{
    Q_OBJECT

public:
    // source must outlive the detail; onClose asks the drawer to close.
    SessionDetail(SessionHistorySource &source, std::function<void()> onClose, Clock &clock = Clock::current(),
                  const QTimeZone &zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    // Shows a session; another session starts the page anew, a newer record
    // of the same one changes only what the page reads of it.
    void show(const WorkSessionWithDetails &session);
    const std::optional<WorkSessionWithDetails> &session() const { return m_session; }

    // The name row: the draft while editing; the draft, or the default name
    // when it is empty, while viewing.
    bool isEditingName() const { return m_isEditingName; }
    bool isSaving() const { return m_isSaving; }
    const QString &nameDraft() const { return m_nameDraft; }
    const QString &savedName() const { return m_savedName; }
    QString displayedName() const;
    // Why the last rename was refused; empty when it was not.
    const QString &nameError() const { return m_nameError; }
    void beginEditing();
    void setNameDraft(const QString &text);
    void cancelEditing();
    // Stores the draft and shows it at once; an empty name is refused and a
    // failed write goes back to the stored name.
    void saveName();

    SessionFigures figures(const QLocale &locale = QLocale()) const;
    QList<TimelineEvent> events() const;
    qint64 durationSeconds() const;

    // The close button and Escape.
    void close();

    bool isDeleting() const { return m_isDeleting; }
    // Deletes the session, then closes the drawer whatever the outcome.
    void deleteSession();

Q_SIGNALS:
    void changed();
    // Another session is shown: the page plays its entrance again.
    void sessionReplaced();

private:
    SessionHistorySource &m_source;
    std::function<void()> m_onClose;
    Clock &m_clock;
    QTimeZone m_zone;
    std::optional<WorkSessionWithDetails> m_session;
    QString m_nameDraft;
    QString m_savedName;
    QString m_nameError;
    bool m_isEditingName = false;
    bool m_isSaving = false;
    bool m_isDeleting = false;
    // The newest save: an older one's answer changes nothing.
    quint64 m_saves = 0;
};

} // namespace wenu
