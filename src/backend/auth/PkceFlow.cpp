/*
 * Makes PKCE verifiers, derives their challenges and converts flows to and from JSON. Reading is
 * strict: a flow with an unfit verifier or an unknown name gives nothing, so callers get either a
 * usable flow or none.
 */
#include "backend/auth/PkceFlow.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <array>

namespace wenu {

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString flowName(AuthFlow flow)
{
    return flow == AuthFlow::recovery ? QStringLiteral("recovery") : QStringLiteral("sign_in");
}

} // namespace

PkceFlow PkceFlow::start(AuthFlow flow, qint64 startedAt)
{
    // 16 words of 4 bytes are 64 random bytes: 63 of them encode to 84 characters and the last one
    // to 2, which makes 86 without padding.
    std::array<quint32, 16> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray bytes(reinterpret_cast<const char *>(random.data()), sizeof(random));
    return PkceFlow{QString::fromLatin1(bytes.toBase64(base64url)), flow, startedAt};
}

QString PkceFlow::challenge() const
{
    // The hash covers the verifier's text as it is later sent, not the random bytes behind it. Its
    // 32 bytes encode to 43 characters.
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(base64url));
}

QJsonObject PkceFlow::toJson() const
{
    QJsonObject json{{QLatin1String("code_verifier"), verifier}, {QLatin1String("flow"), flowName(flow)}};
    // An unknown start is left out, and fromJson() reads the missing key back as 0.
    if (startedAt != 0)
        json.insert(QLatin1String("started_at"), startedAt);
    return json;
}

std::optional<PkceFlow> PkceFlow::fromJson(const QJsonObject &json)
{
    const QString verifier = json.value(QLatin1String("code_verifier")).toString();
    const QString flow = json.value(QLatin1String("flow")).toString();
    const qint64 startedAt = json.value(QLatin1String("started_at")).toInteger();
    // PKCE allows verifiers of 43 to 128 characters; a missing key reads as an empty string and
    // fails here too.
    if (verifier.size() < 43 || verifier.size() > 128)
        return std::nullopt;
    if (flow == flowName(AuthFlow::recovery))
        return PkceFlow{verifier, AuthFlow::recovery, startedAt};
    if (flow == flowName(AuthFlow::signIn))
        return PkceFlow{verifier, AuthFlow::signIn, startedAt};
    return std::nullopt;
}

QByteArray PkceFlow::toText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<PkceFlow> PkceFlow::fromText(const QByteArray &text)
{
    // Text that does not parse gives an empty object, which fromJson() rejects for its missing
    // verifier.
    return fromJson(QJsonDocument::fromJson(text).object());
}

} // namespace wenu
