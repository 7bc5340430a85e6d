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

PkceFlow PkceFlow::start(AuthFlow flow)
{
    std::array<quint32, 16> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray bytes(reinterpret_cast<const char *>(random.data()), sizeof(random));
    return PkceFlow{QString::fromLatin1(bytes.toBase64(base64url)), flow};
}

QString PkceFlow::challenge() const
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(base64url));
}

QByteArray PkceFlow::toText() const
{
    const QJsonObject json{{QLatin1String("code_verifier"), verifier}, {QLatin1String("flow"), flowName(flow)}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<PkceFlow> PkceFlow::fromText(const QByteArray &text)
{
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    const QString verifier = json.value(QLatin1String("code_verifier")).toString();
    const QString flow = json.value(QLatin1String("flow")).toString();
    if (verifier.size() < 43 || verifier.size() > 128)
        return std::nullopt;
    if (flow == flowName(AuthFlow::recovery))
        return PkceFlow{verifier, AuthFlow::recovery};
    if (flow == flowName(AuthFlow::signIn))
        return PkceFlow{verifier, AuthFlow::signIn};
    return std::nullopt;
}

} // namespace wenu
