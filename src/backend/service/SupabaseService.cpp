/*
 * Builds the session first, hands it to the gateway and the stores as their shared state, and
 * turns the session store's unlock callback into a change signal.
 */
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
    , m_store(store)
{
    m_store->onUnlockPrompt = [this](bool waiting) {
        // The flag changes before the signal goes out, so a slot calling isWaitingForKeyring()
        // sees the new value; a repeated true emits nothing.
        if (std::exchange(m_waitingForKeyring, waiting) != waiting)
            Q_EMIT waitingForKeyringChanged(waiting);
    };
}

SupabaseService::SupabaseService(const BackendSettings &settings, std::unique_ptr<SessionStore> store)
    : SupabaseService(settings, store.get())
{
    // Moving the pointer leaves the store at the same address, so m_store stays valid.
    m_ownedStore = std::move(store);
}

SupabaseService::~SupabaseService()
{
    // A store given by the caller outlives the service.
    m_store->onUnlockPrompt = nullptr;
}

SupabaseService &SupabaseService::shared()
{
    static SupabaseService *const instance =
        new SupabaseService(BackendSettings::fromEnvironment(), std::make_unique<KeychainSessionStore>());
    return *instance;
}

} // namespace wenu
