// SPDX-License-Identifier: MIT
#pragma once

#include "MonthReport.h"
#include "ResultThread.h"

#include <QObject>
#include <functional>
#include <stop_token>

// Makes a month's report on a thread of its own, so that the window goes on while a month of
// pictures is read and written, and tells when it is done. A report still under way when this
// object goes is stopped, and nothing of it is left.
class ReportMaker final : public QObject
{
    Q_OBJECT

public:
    explicit ReportMaker(QObject* parent = nullptr);

    // False, doing nothing, while another is under way.
    bool start(MonthReport::Request request, QString path);
    bool isRunning() const { return m_worker.isRunning(); }

    // Runs on the worker before it reads anything; tests hold the worker there.
    void setBeforeReading(std::function<void(std::stop_token)> hook)
    {
        m_beforeReading = std::move(hook);
    }

Q_SIGNALS:
    // error is empty when the file was written.
    void finished(const QString& path, const QString& error);

private:
    // On the worker: the error, empty when the file was written.
    QString make(const MonthReport::Request& request, const QString& path,
                 std::stop_token stop) const;

    std::function<void(std::stop_token)> m_beforeReading;
    ResultThread m_worker;
};
