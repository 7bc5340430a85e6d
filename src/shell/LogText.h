#pragma once

#include <QString>

namespace wenu {

// Outside text made safe for one log line: control characters become \n, \t,
// \r or \u{XX}, so a hostile value cannot forge or split lines.
QString printableText(const QString &text);

} // namespace wenu
