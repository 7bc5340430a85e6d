/*
 * Declares asynchronous reads and writes of single profile fields, and the registration of the
 * desktop app.
 */
#pragma once

#include "backend/api/ServiceError.h"
#include "model/Profile.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The signed-in user's profile fields, one column at a time.
class ProfileStore
{
public:
    virtual ~ProfileStore() = default;

    virtual QCoro::Task<ServiceResult<Profile>> fetchDisplayName() = 0;
    // No ServiceResult here: a caller sees a value or none, never an error.
    virtual QCoro::Task<std::optional<QString>> fetchConnectedApps() = 0;
    // The outer result carries a failure, the inner optional a missing time zone.
    virtual QCoro::Task<ServiceResult<std::optional<QString>>> fetchTimezone() = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateTimezone(QString identifier) = 0;
    virtual QCoro::Task<ServiceResult<std::optional<QString>>> fetchProfileDisplayName() = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateProfileDisplayName(QString name) = 0;
    virtual QCoro::Task<> registerDesktopApp() = 0;
};

} // namespace wenu
