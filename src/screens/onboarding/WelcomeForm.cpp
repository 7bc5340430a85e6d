/*
 * Holds the name and time zone being edited and saves them through the coordinator. appear() fills
 * both from the coordinator, the setters take the user's edits, and submit() stores them one after
 * the other before it completes the step. Each change of state ends in changed(), from which a
 * view reads the form again.
 */
#include "screens/onboarding/WelcomeForm.h"

#include "state/DesktopOnboardingCoordinator.h"

#include <QPointer>
#include <QTimeZone>

#include <algorithm>

namespace wenu {

// Two indexes close in from the ends and the middle is copied once. For " Ana" followed by a tab,
// start stops at 1 and end at 4, which gives the three letters; for blanks only, start meets end
// and the result is empty.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

WelcomeForm::WelcomeForm(DesktopOnboardingCoordinator &coordinator, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_selectedTimezone(systemZone())
{ }

QList<TimezoneRow> WelcomeForm::timezoneRows(const QString &systemZone)
{
    QList<TimezoneRow> rows{
        {QStringLiteral("America/New_York"), QStringLiteral("Eastern (New York)")},
        {QStringLiteral("America/Chicago"), QStringLiteral("Central (Chicago)")},
        {QStringLiteral("America/Denver"), QStringLiteral("Mountain (Denver)")},
        {QStringLiteral("America/Los_Angeles"), QStringLiteral("Pacific (Los Angeles)")},
        {QStringLiteral("America/Toronto"), QStringLiteral("Eastern (Toronto)")},
        {QStringLiteral("America/Vancouver"), QStringLiteral("Pacific (Vancouver)")},
        {QStringLiteral("Europe/London"), QStringLiteral("London")},
        {QStringLiteral("Europe/Paris"), QStringLiteral("Paris")},
        {QStringLiteral("Europe/Berlin"), QStringLiteral("Berlin")},
        {QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo")},
        {QStringLiteral("Asia/Shanghai"), QStringLiteral("Shanghai")},
        {QStringLiteral("Australia/Sydney"), QStringLiteral("Sydney")},
    };
    const bool listed =
        std::any_of(rows.cbegin(), rows.cend(), [&](const TimezoneRow &row) { return row.identifier == systemZone; });
    // The appended row has no friendly name, so its identifier serves as the label too. An empty
    // identifier adds no row.
    if (!listed && !systemZone.isEmpty())
        rows.append({systemZone, systemZone});
    return rows;
}

QString WelcomeForm::systemZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

void WelcomeForm::appear()
{
    // Replaces whatever was typed or picked before, so edits not yet saved are lost when this is
    // called again.
    m_nameInput = m_coordinator.displayName();
    m_selectedTimezone = m_coordinator.timezone();
    Q_EMIT changed();
}

void WelcomeForm::setNameInput(const QString &name)
{
    // Ends the round trip with a view that writes the form's text into its field and gets that
    // same text reported back.
    if (name == m_nameInput)
        return;
    m_nameInput = name;
    Q_EMIT changed();
}

void WelcomeForm::setSelectedTimezone(const QString &identifier)
{
    if (identifier == m_selectedTimezone)
        return;
    m_selectedTimezone = identifier;
    Q_EMIT changed();
}

bool WelcomeForm::canContinue() const
{
    return !trimmedOfSpacesAndTabs(m_nameInput).isEmpty();
}

void WelcomeForm::setSaving(bool saving)
{
    m_isSaving = saving;
    Q_EMIT changed();
}

QCoro::Task<> WelcomeForm::submit()
{
    // Continue is disabled meanwhile; a second press must not save twice.
    if (!isContinueEnabled())
        co_return;
    // The saves run to their end even when the page goes meanwhile.
    const QPointer<WelcomeForm> self(this);
    // Taken before the first wait, because the form and its members may be gone after it. The
    // coordinator must outlive the saves.
    DesktopOnboardingCoordinator &coordinator = m_coordinator;
    const QString name = m_nameInput;
    const QString zone = m_selectedTimezone;
    // From here isContinueEnabled() is false, which is what turns a second submit() away.
    setSaving(true);
    const WriteResult<> nameSaved = co_await coordinator.setDisplayName(name);
    const WriteResult<> zoneSaved = co_await coordinator.setTimezone(zone);
    if (self)
        setSaving(false);
    // A failed save leaves the step open with the form enabled again, so the user can press
    // Continue once more.
    if (nameSaved && zoneSaved)
        co_await coordinator.completeStep(DesktopOnboardingStep::welcome, false);
}

} // namespace wenu
