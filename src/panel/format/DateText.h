#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace wenu {

// The locale's medium date style ("Jun 3, 2024", "3. Juni 2024"): its long form
// without the weekday and with the month name abbreviated.
QString mediumDateText(QDate date, const QLocale &locale = QLocale());
// The full month name in the locale's language and the year, in that order for every locale.
QString monthTitleText(QDate date, const QLocale &locale = QLocale());

} // namespace wenu
