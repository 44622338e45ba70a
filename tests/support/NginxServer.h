// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct TestCertificate;

// nginx (Debian's nginx-light, which tools/install-deps installs) serving the files under root()
// on 127.0.0.1 at a free port, as a router's web server would: plain HTTP, or HTTPS with a
// certificate a test made. Started here with a configuration of its own, in a directory of its
// own; it keeps connections for as long as a capture needs them.
class NginxServer
{
public:
    // Serves root, or a directory of its own when none is given.
    explicit NginxServer(const QString& root = {});
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    static bool isInstalled();
    // Why isInstalled() is false, as a skipped test tells it.
    static QString missingReason();

    // Where the served files go: root() + "/graphs/queue/NAME/daily.gif" and so on.
    QString root() const;
    // Starts serving, over HTTPS with the certificate when one is given. Started again, it keeps
    // its port, so the node stays while the certificate changes.
    bool start(const TestCertificate* certificate = nullptr);
    void stop();
    // "127.0.0.1:PORT"
    QByteArray node() const;
    // The requests served so far, one line each: method, path, status and the number of the
    // connection it came on ("GET /graphs/ 200 3").
    QByteArrayList requests() const;

private:
    bool writeConfig(const TestCertificate* certificate) const;
    bool waitForPort();

    QTemporaryDir m_dir;
    QString m_root;
    QProcess m_process;
    quint16 m_port = 0;
};
