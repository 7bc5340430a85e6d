#pragma once

#include "backend/api/AuthGateway.h"
#include "backend/api/HabitNoteStore.h"
#include "backend/api/ItemStore.h"
#include "backend/api/ProfileStore.h"
#include "backend/api/ProjectStore.h"
#include "backend/api/WorkSessionStore.h"

#include <concepts>

namespace wenu {

// The per-feature interfaces the application state is made over; each feature
// state takes only its own, so a test mocks one feature at a time.
struct BackendStores
{
    AuthGateway &auth;
    ProfileStore &profile;
    ItemStore &items;
    ProjectStore &projects;
    WorkSessionStore &workSessions;
    HabitNoteStore &habitsAndNotes;

    BackendStores(AuthGateway &auth, ProfileStore &profile, ItemStore &items, ProjectStore &projects,
                  WorkSessionStore &workSessions, HabitNoteStore &habitsAndNotes)
        : auth(auth)
        , profile(profile)
        , items(items)
        , projects(projects)
        , workSessions(workSessions)
        , habitsAndNotes(habitsAndNotes)
    { }

    // Every interface from one object that implements them all (SupabaseService).
    template <typename Backend>
    requires std::derived_from<Backend, AuthGateway> && std::derived_from<Backend, ProfileStore> && std::
        derived_from<Backend, ItemStore> && std::derived_from<Backend, ProjectStore> && std::derived_from<
            Backend, WorkSessionStore> && std::derived_from<Backend, HabitNoteStore>
        BackendStores(Backend &backend)
        : BackendStores(backend, backend, backend, backend, backend, backend)
    { }
};

} // namespace wenu
