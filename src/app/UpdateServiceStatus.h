#pragma once

#include "panel/ports/UpdateStatus.h"

namespace wenu {

class UpdateService;

// The panel's update status, mirrored from the updater; putting the update
// off goes to the updater, so that a new session can offer it again.
class UpdateServiceStatus : public panel::UpdateStatus
{
    Q_OBJECT

public:
    // service must outlive the adapter.
    explicit UpdateServiceStatus(UpdateService &service, QObject *parent = nullptr);

    void dismissUpdate() override;

private:
    void mirror();

    UpdateService &m_service;
};

} // namespace wenu
