#pragma once

#include "base/Clock.h"
#include "screens/settings/logic/ZoneClock.h"

#include <QList>
#include <QTimeZone>

namespace wenu {

// The time zone sheet: a whole-hour offset to choose and a preview clock. Made
// anew each time the sheet opens, on the zone the page shows.
class TimezonePicker
{
public:
    TimezonePicker(QTimeZone current, Clock &clock = Clock::current(), QTimeZone system = QTimeZone::systemTimeZone());

    // -12 … +14.
    static QList<int> hourOffsets();

    int selectedHourOffset() const { return m_selectedHourOffset; }
    void select(int hours) { m_selectedHourOffset = hours; }
    QString utcOffsetString() const { return utcOffsetText(m_selectedHourOffset); }
    // The preview clock: now at the chosen offset.
    ZoneClockTexts clockTexts() const;

    // The zone Save stores. The zone the sheet opened on stays when its offset
    // was kept, so a half-hour zone such as Asia/Kolkata is not swapped for
    // another zone by a save that changed nothing; else the zone the sheet
    // opened on or the system's when either has the chosen offset now, else
    // the zone most people at it live in, else the first zone of the list with it.
    QTimeZone zoneToSave() const;

private:
    QTimeZone m_current;
    QTimeZone m_system;
    Clock &m_clock;
    int m_openedHourOffset = 0;
    int m_selectedHourOffset = 0;
};

} // namespace wenu
