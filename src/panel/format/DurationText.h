#pragma once

#include <QString>

#include <QtGlobal>

namespace wenu {

// Short duration texts shared by every screen. A negative value keeps its sign,
// as a stored estimate of -5 minutes is -5 and not 0: "-0:05", "-1m", "-5m".
QString formatElapsedClock(qint64 seconds); // 4:05, 1:04:05, -0:05
QString formatCompactDuration(qint64 seconds); // 2h 5m, 2h, 5m, 30s, -30s, -60m
QString formatCompactMinutes(qint64 minutes); // 45m, 2h, 1h 30m, -5m, -120m

// Whole units of a measured interval, truncated toward zero. Non-finite and
// negative values give 0; values beyond qint64 saturate instead of overflowing.
qint64 wholeSeconds(double seconds);
qint64 wholeMinutes(double seconds);

} // namespace wenu
