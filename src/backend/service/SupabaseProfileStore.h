#pragma once

#include "backend/api/ProfileStore.h"

namespace wenu {

class SupabaseSession;

// The signed-in user's profile fields, one column at a time, and the
// connected-apps mark of the desktop.
class SupabaseProfileStore : public ProfileStore
{
public:
    // session must outlive the store.
    explicit SupabaseProfileStore(SupabaseSession &session);

    // The profile's name, else the metadata's display_name, full_name or name,
    // else the e-mail's local part, else "Wenu User"; 0 seconds worked.
    QCoro::Task<ServiceResult<Profile>> fetchDisplayName() override;
    // "none" for a null column; nothing when signed out or on failure.
    QCoro::Task<std::optional<QString>> fetchConnectedApps() override;
    QCoro::Task<ServiceResult<std::optional<QString>>> fetchTimezone() override;
    QCoro::Task<ServiceResult<Done>> updateTimezone(QString identifier) override;
    QCoro::Task<ServiceResult<std::optional<QString>>> fetchProfileDisplayName() override;
    QCoro::Task<ServiceResult<Done>> updateProfileDisplayName(QString name) override;
    // Marks the desktop in connected_apps: none → desktop, mobile → both.
    QCoro::Task<> registerDesktopApp() override;

private:
    SupabaseSession &m_session;
};

} // namespace wenu
