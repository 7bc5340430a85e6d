#pragma once

#include <QString>

namespace wenu {

// Text from outside (another device, another application) as a log line may
// carry it: control characters escaped as \uXXXX, and cut after maxLength
// characters with "…".
QString printableText(const QString &text, qsizetype maxLength = 200);

} // namespace wenu
