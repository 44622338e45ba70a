// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The SHA-256 of a router's whole certificate as people compare it: hex pairs with colons,
// "AB:CD:…" (RouterOS `/certificate print detail` gives the same digits without them).
namespace CertificateFingerprint {

// The bytes of a SHA-256.
inline constexpr qsizetype Size = 32;

// The pairs in upper case, as the trust question shows them and the settings file keeps them.
QString text(const QByteArray& fingerprint);
// The bytes of exactly Size pairs of hex digits (either case) joined by colons; empty for
// anything else.
QByteArray fromText(QByteArrayView text);

} // namespace CertificateFingerprint
