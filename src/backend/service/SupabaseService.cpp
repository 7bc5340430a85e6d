#include "backend/service/SupabaseService.h"

#include "backend/auth/KeychainSessionStore.h"

namespace wenu {

SupabaseService::SupabaseService(const BackendSettings &settings, SessionStore *store, QObject *parent)
    : SupabaseSession(settings, store, parent)
    , SupabaseAuthGateway(session())
    , SupabaseProfileStore(session())
    , SupabaseItemStore(session())
    , SupabaseProjectStore(session())
    , SupabaseWorkSessionStore(session())
    , SupabaseHabitNoteStore(session())
{ }

SupabaseService::SupabaseService(const BackendSettings &settings, std::unique_ptr<SessionStore> store)
    : SupabaseService(settings, store.get())
{
    m_ownedStore = std::move(store);
}

SupabaseService::~SupabaseService() = default;

SupabaseService &SupabaseService::shared()
{
    static SupabaseService *const instance =
        new SupabaseService(BackendSettings::fromEnvironment(), std::make_unique<KeychainSessionStore>());
    return *instance;
}

} // namespace wenu
