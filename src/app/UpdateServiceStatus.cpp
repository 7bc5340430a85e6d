/*
 * Copies the updater's state into the panel's status, while a dismissal travels the other way, to
 * the updater.
 */
#include "app/UpdateServiceStatus.h"

#include "shell/update/UpdateService.h"

namespace wenu {

UpdateServiceStatus::UpdateServiceStatus(UpdateService &service, QObject *parent)
    : panel::UpdateStatus(parent)
    , m_service(service)
{
    // The signal reports only later changes, so the state that already exists is copied here
    // first.
    mirror();
    connect(&service, &UpdateService::changed, this, &UpdateServiceStatus::mirror);
}

void UpdateServiceStatus::dismissUpdate()
{
    m_service.dismissUpdate();
}

void UpdateServiceStatus::mirror()
{
    setDismissedForSession(m_service.dismissedForSession());
    // Setting the pair is skipped while both flags still match.
    if (isUpdateAvailable() != m_service.isUpdateAvailable() || isForceUpdate() != m_service.isForceUpdate())
        setUpdate(m_service.isUpdateAvailable(), m_service.isForceUpdate());
}

} // namespace wenu
