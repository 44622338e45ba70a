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
// question whose default is No. A router that shows no certificate is told of in a box of its
// own.
class TrustQuestion final : public QObject
{
    Q_OBJECT

public:
    TrustQuestion(Notices& notices, QWidget* owner);

    // Reads the certificate of https://NODE/, then asks. A question pending for another node is
    // dropped; one pending for this node goes on.
    void ask(const QByteArray& node);
    // Nothing follows for the question pending, if any.
    void cancel();

Q_SIGNALS:
    // Yes: pinnedKey is the key of the certificate that was shown.
    void trusted(const QByteArray& node, const QByteArray& pinnedKey);
    // No, or no certificate to ask about.
    void declined(const QByteArray& node);

private:
    static QString questionText(const QByteArray& node, const QByteArray& fingerprint);
    static QString unreadableText(const QByteArray& node, const CertificateProbe::Result& result);
    void onRead(const CertificateProbe::Result& result);

    Notices& m_notices;
    QWidget* m_owner;
    CertificateProbe m_probe;
    QByteArray m_node;
};
