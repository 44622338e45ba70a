// SPDX-License-Identifier: MIT
#pragma once

#include "CertificateProbe.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class Notices;
class QWidget;

// Whether to trust the key of the router's certificate, asked as SSH asks of a host it meets for
// the first time: the certificate is read without blocking, then its fingerprint is shown in a
// question whose default is No, which says first when the key is not the one trusted there
// before. A router that shows no certificate is told of in a box of its own.
class TrustQuestion final : public QObject
{
    Q_OBJECT

public:
    TrustQuestion(Notices& notices, QWidget* owner);

    // Reads the certificate of https://NODE/, then asks. previousKey: the key trusted there
    // before, if any. A question pending for another node is dropped; one pending for this node
    // goes on.
    void ask(const QByteArray& node, const QByteArray& previousKey);
    // Nothing follows for the question pending, if any.
    void cancel();

Q_SIGNALS:
    // Yes: pinnedKey is the key of the certificate that was shown, fingerprint its SHA-256.
    void trusted(const QByteArray& node, const QByteArray& pinnedKey,
                 const QByteArray& fingerprint);
    // No, or no certificate to ask about.
    void declined(const QByteArray& node);

private:
    QString questionText(const CertificateProbe::Result& result) const;
    static QString unreadableText(const QByteArray& node, const CertificateProbe::Result& result);
    void onRead(const CertificateProbe::Result& result);

    Notices& m_notices;
    QWidget* m_owner;
    CertificateProbe m_probe;
    QByteArray m_node;
    QByteArray m_previousKey; // trusted at m_node before
};
