#pragma once

#include <QString>

namespace wenu {

// A reply body that does not decode into the expected value. The description
// is the user-readable one; `detail` names the key and the reason.
struct DecodingError {
    enum class Kind { dataCorrupted, keyNotFound, typeMismatch };

    Kind kind = Kind::dataCorrupted;
    QString detail;

    QString localizedDescription() const;

    bool operator==(const DecodingError &) const = default;
};

} // namespace wenu
