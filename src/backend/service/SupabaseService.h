#pragma once

#include "backend/service/SupabaseAuthGateway.h"
#include "backend/service/SupabaseHabitNoteStore.h"
#include "backend/service/SupabaseItemStore.h"
#include "backend/service/SupabaseProfileStore.h"
#include "backend/service/SupabaseProjectStore.h"
#include "backend/service/SupabaseSession.h"
#include "backend/service/SupabaseWorkSessionStore.h"

#include <memory>

namespace wenu {

// The one gateway to the hosted backend: the signed-in session with the
// authentication operations and every feature's store over it, so that code
// holding the gateway reaches any operation while the application state takes
// the stores one by one (BackendStores). The program uses shared(); tests make
// their own instance over an InMemorySessionStore. Main thread only.
//
// Failures come back as ServiceResult values, never as exceptions; the auth
// operations pass the auth client's AuthError on unchanged inside them.
class SupabaseService : public SupabaseSession,
                        public SupabaseAuthGateway,
                        public SupabaseProfileStore,
                        public SupabaseItemStore,
                        public SupabaseProjectStore,
                        public SupabaseWorkSessionStore,
                        public SupabaseHabitNoteStore
{
    Q_OBJECT

public:
    // store must outlive the service. An unusable backend URL stops the program.
    SupabaseService(const BackendSettings &settings, SessionStore *store, QObject *parent = nullptr);
    ~SupabaseService() override;

    // The process-wide instance over the Secret Service store, made on first use
    // from BackendSettings::fromEnvironment() and never destroyed.
    static SupabaseService &shared();

    // While an operation waits for the person to answer the keyring's own
    // unlock prompt, as the session store reports it.
    bool isWaitingForKeyring() const { return m_waitingForKeyring; }

Q_SIGNALS:
    void waitingForKeyringChanged(bool waiting);

private:
    SupabaseService(const BackendSettings &settings, std::unique_ptr<SessionStore> store);
    SupabaseSession &session() { return *this; }

    SessionStore *m_store;
    std::unique_ptr<SessionStore> m_ownedStore;
    bool m_waitingForKeyring = false;
};

} // namespace wenu
