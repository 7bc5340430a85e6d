/*
 * Builds the message of a failed operation in refusalOf, so that the alert and the refusal a
 * caller receives carry the same text.
 */
#include "state/core/StateContext.h"

#include "backend/api/ServiceError.h"

namespace wenu {

void StateContext::reportFailure(const char *phrase, const ServiceError &error) const
{
    reportError(refusalOf(phrase, error).message);
}

WriteRefusal StateContext::reportRefusal(const char *phrase, const ServiceError &error) const
{
    WriteRefusal refusal = refusalOf(phrase, error);
    reportError(refusal.message);
    return refusal;
}

WriteRefusal refusalOf(const char *phrase, const ServiceError &error)
{
    // Nothing is put between the two, so phrase must end with its own separator.
    return {QString::fromUtf8(phrase) + error.localizedDescription()};
}

} // namespace wenu
