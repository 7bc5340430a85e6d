#pragma once

#include "backend/api/AuthGateway.h"
#include "backend/api/HabitNoteStore.h"
#include "backend/api/ItemStore.h"
#include "backend/api/ProfileStore.h"
#include "backend/api/ProjectStore.h"
#include "backend/api/WorkSessionStore.h"

namespace wenu {

// The whole backend service; SupabaseService is its one implementation. Code
// that needs one feature takes that feature's interface instead. Every
// operation runs on the main thread; those that can fail give a ServiceResult,
// the others report failures in the log only.
class SupabaseServiceProtocol : public AuthGateway,
                                public ProfileStore,
                                public ItemStore,
                                public ProjectStore,
                                public WorkSessionStore,
                                public HabitNoteStore
{
public:
    ~SupabaseServiceProtocol() override = default;
};

} // namespace wenu
