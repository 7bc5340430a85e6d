#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace wenu {

// A failed reply's body as the error log shows it: its UTF-8 text made safe
// for the line, or "Unknown error" when it is not valid UTF-8.
QString bodyTextForLog(const QByteArray &body);

// The first `count` characters of text (all of it when shorter), never half a surrogate pair.
QString prefix(const QString &text, qsizetype count);

} // namespace wenu
