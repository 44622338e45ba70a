// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A router's self-signed certificate and its key, made with openssl, with what the program is
// expected to find in it worked out by openssl too.
struct TestCertificate
{
    QString certificateFile; // PEM
    QString keyFile;         // PEM, not encrypted
    QByteArray pinnedKey;    // "sha256//" + base64 of the SHA-256 of the public key's DER
    QByteArray fingerprint;  // SHA-256 of the certificate's DER

    // Files named NAME.crt and NAME.key in the directory; none where openssl is missing or fails.
    static std::optional<TestCertificate> make(const QString& directory, const QString& name);
};
