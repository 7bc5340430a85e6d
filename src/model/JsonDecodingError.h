#pragma once

#include <QString>

namespace wenu {

// A JSON reply of the assistant server that does not decode into the expected
// value (the backend's row decoder has its own error). The description is the
// user-readable one; `detail` names the key and the reason.
struct JsonDecodingError
{
    enum class Kind { dataCorrupted, keyNotFound, typeMismatch };

    Kind kind = Kind::dataCorrupted;
    QString detail;

    QString localizedDescription() const;

    bool operator==(const JsonDecodingError &) const = default;
};

} // namespace wenu
