#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace wenu {

class UpdateService;

// What the update page shows and does, without its widgets: texts follow the
// service, and the dismissing actions exist only for an update that is not forced.
class UpdatePrompt : public QObject
{
    Q_OBJECT

public:
    UpdatePrompt(UpdateService &service, std::function<void()> onDismiss = {}, QObject *parent = nullptr);

    QString title() const; // "Update Required" or "Update Available"
    QString currentVersion() const;
    QString newVersion() const; // "—" without a latest version
    QString releaseNotes() const; // plainTextReleaseNotes of the service's notes
    std::optional<QString> errorMessage() const;
    bool isForced() const;
    bool canDismiss() const { return !isForced(); }
    bool isUpdateEnabled() const;

    void updateNow();
    void skipForNow();
    void later();

    // The release notes (HTML) as the plain text under "What's New".
    static QString plainTextReleaseNotes(const std::optional<QString> &notes);

Q_SIGNALS:
    void changed();

private:
    void dismiss();

    UpdateService &m_service;
    std::function<void()> m_onDismiss;
};

} // namespace wenu
