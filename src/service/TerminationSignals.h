// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// SIGTERM and SIGINT, told from the event loop: the handler only writes the signal's number
// to a pipe (the one thing a handler may safely do), and the loop reads it. One at a time.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // The signals' default actions come back.
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    void onReadable();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
