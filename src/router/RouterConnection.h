// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the program reaches the router: its node address and, over HTTPS, the one public key it
// accepts there. Passed wherever the node alone was, so the view, the capture and the index
// ask the same router the same way.
struct RouterConnection
{
    // The length of a pin: "sha256//" and the base64 of 32 bytes.
    static constexpr qsizetype PinnedKeyLength = 8 + 44;

    QByteArray node;
    // libcurl's pin: "sha256//" + the base64 of the SHA-256 of the key (its DER
    // SubjectPublicKeyInfo). Empty: plain HTTP, as before HTTPS was offered.
    QByteArray pinnedKey{};

    // HTTPS only with a key to hold the router to: never a connection that accepts any key.
    bool usesHttps() const { return !pinnedKey.isEmpty(); }

    // A pin of exactly one key, spelt as libcurl writes it. libcurl reads "a;b" as two keys, so
    // nothing else may pass.
    static bool isPinnedKey(QByteArrayView text);
    // What the view and the capture's box say of a router that did not hold the pinned key, and
    // how a new key of its own comes to be trusted.
    static QString keyMismatchText();
};
