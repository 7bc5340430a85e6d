#pragma once

#include <QString>

namespace wenu {

class ServiceError;

// The sign-in overlay's text for a failed e-mail sign-in or sign-up: its own
// words for the backend messages it knows (matched in any letter case), else
// the description unchanged.
QString mapAuthErrorMessage(const QString &description);
// The same for the error itself: after the messages above, the auth service's
// error codes in plain sentences, and for any other code the service's own
// sentence without the code.
QString mapAuthErrorMessage(const ServiceError &error);

// The service's own sentence, without the error code that follows it in the
// description: what the screens that show the backend's words show.
QString serviceSentence(const ServiceError &error);
// A description with the code in parentheses at its end taken off:
// "Email link is invalid or has expired (otp_expired)" gives the sentence alone.
QString withoutErrorCode(const QString &description);

} // namespace wenu
