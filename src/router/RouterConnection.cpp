// SPDX-License-Identifier: MIT
#include "RouterConnection.h"

bool RouterConnection::isPinnedKey(QByteArrayView text)
{
    constexpr QByteArrayView prefix("sha256//");
    if (text.size() != PinnedKeyLength || !text.startsWith(prefix))
        return false;
    const QByteArray base64 = text.sliced(prefix.size()).toByteArray();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // libcurl compares the text it writes for the key: another spelling of the same bytes (unused
    // bits set) would match no key.
    return decoded && decoded.decoded.size() == 32 && decoded.decoded.toBase64() == base64;
}

QString RouterConnection::keyMismatchText()
{
    return QStringLiteral("El router presentó un certificado distinto del confiado.\n"
                          "Si el router tiene una clave nueva, desmarque y marque de nuevo \"Usar "
                          "HTTPS\" en \"Configuración\" y compare la huella antes de responder.");
}
