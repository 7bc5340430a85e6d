#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace wenu {

// The Google client of the program. Native sign-in is off: Google sign-in
// always runs through the browser and the backend, so this only carries the
// client's settings. The sign-in screens make one before the browser flow.
class GoogleSignInService : public QObject
{
    Q_OBJECT

public:
    explicit GoogleSignInService(QString clientId, QObject *parent = nullptr);

    bool useNativeSignIn() const { return false; }
    QString clientId() const { return m_clientId; }
    bool isSigningIn() const { return false; }
    std::optional<QString> signInError() const { return std::nullopt; }

private:
    QString m_clientId;
};

} // namespace wenu
