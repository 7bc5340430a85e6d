#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace wenu {

class DesktopOnboardingCoordinator;

// One row of the welcome page's time zone picker.
struct TimezoneRow
{
    QString identifier;
    QString label;
    bool operator==(const TimezoneRow &) const = default;
};

// The welcome page's form: the name and time zone the user gives, and
// Continue, which saves both and completes the step only when both were stored.
class WelcomeForm : public QObject
{
    Q_OBJECT

public:
    explicit WelcomeForm(DesktopOnboardingCoordinator &coordinator, QObject *parent = nullptr);

    // The twelve common zones, then the system's own zone when it is not among them.
    static QList<TimezoneRow> timezoneRows(const QString &systemZone);
    static QString systemZone();

    // Takes what the coordinator read from the profile.
    void appear();

    const QString &nameInput() const { return m_nameInput; }
    void setNameInput(const QString &name);
    const QString &selectedTimezone() const { return m_selectedTimezone; }
    void setSelectedTimezone(const QString &identifier);
    bool isSaving() const { return m_isSaving; }
    bool canContinue() const;
    bool isContinueEnabled() const { return canContinue() && !m_isSaving; }

    // Saves the name, then the zone whatever the first save gave.
    QCoro::Task<> submit();

Q_SIGNALS:
    void changed();

private:
    void setSaving(bool saving);

    DesktopOnboardingCoordinator &m_coordinator;
    QString m_nameInput;
    QString m_selectedTimezone;
    bool m_isSaving = false;
};

// The text with spaces and tabs removed from both ends (line breaks stay).
QString trimmedOfSpacesAndTabs(const QString &text);

} // namespace wenu
