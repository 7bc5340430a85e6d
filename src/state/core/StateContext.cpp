#include "state/core/StateContext.h"

#include "backend/api/ServiceError.h"

namespace wenu {

void StateContext::reportFailure(const char *phrase, const ServiceError &error) const
{
    reportError(QString::fromUtf8(phrase) + error.localizedDescription());
}

} // namespace wenu
