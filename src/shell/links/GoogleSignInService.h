#pragma once

#include <QString>
#include <QUrl>

namespace wenu {

// The Google sign-in client, one in the program (DesktopApplication::googleSignIn).
// Its native sign-in is off: Google sign-in runs in the browser through the
// backend and comes back on the wenudesktop scheme, so it never signs in and a
// callback on the Google client's own scheme has no sign-in here to finish.
class GoogleSignInService
{
public:
    // Logs that the browser is used.
    explicit GoogleSignInService(QString clientId);

    const QString &clientId() const { return m_clientId; }
    // A callback address on the client's scheme; true when it finished a sign-in.
    bool handleUrl(const QUrl &url);

private:
    QString m_clientId;
};

} // namespace wenu
