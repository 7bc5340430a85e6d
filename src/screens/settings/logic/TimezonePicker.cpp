/*
 * Keeps the opening offset beside the chosen one, so that saving can tell a real change from none.
 */
#include "screens/settings/logic/TimezonePicker.h"

namespace wenu {

// The offset is read from m_current, declared earlier and so already filled; the parameter current
// has been moved from.
TimezonePicker::TimezonePicker(QTimeZone current, Clock &clock, QTimeZone system)
    : m_current(std::move(current))
    , m_system(std::move(system))
    , m_clock(clock)
    , m_openedHourOffset(wholeHourOffset(m_current, clock.now()))
    , m_selectedHourOffset(m_openedHourOffset)
{ }

QList<int> TimezonePicker::hourOffsets()
{
    QList<int> offsets;
    for (int hours = -12; hours <= 14; ++hours)
        offsets << hours;
    return offsets;
}

ZoneClockTexts TimezonePicker::clockTexts() const
{
    return zoneClockTexts(m_clock.now(), QTimeZone(m_selectedHourOffset * 3600));
}

QTimeZone TimezonePicker::zoneToSave() const
{
    // Choosing 6 and then 5 again on Asia/Kolkata still returns Kolkata.
    if (m_selectedHourOffset == m_openedHourOffset)
        return m_current;
    return zoneForHourOffset(m_selectedHourOffset, m_clock.now(), m_current, m_system);
}

} // namespace wenu
