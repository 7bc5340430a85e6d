#pragma once

#include <QObject>
#include <QString>

namespace wenu::panel {

// The update service's published state, as the screen switch reads it.
class UpdateStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isUpdateAvailable() const { return m_available; }
    bool isForceUpdate() const { return m_force; }
    bool shouldShowUpdatePrompt() const { return m_available && (m_force || !m_dismissed); }
    void setUpdate(bool available, bool force);
    // Puts a non-forced update off for the rest of the run.
    virtual void dismissUpdate();
    // For a status that mirrors an updater: its own dismissal, which a new session clears.
    void setDismissedForSession(bool dismissed);

Q_SIGNALS:
    void changed();

private:
    bool m_available = false;
    bool m_force = false;
    bool m_dismissed = false;
};

} // namespace wenu::panel
