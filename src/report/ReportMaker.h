// SPDX-License-Identifier: MIT
#pragma once

#include "MonthReport.h"

#include <QObject>
#include <functional>
#include <stop_token>
#include <thread>

// Makes a month's report on a thread of its own, so that the window goes on while a month of
// pictures is read and written, and tells when it is done.
class ReportMaker final : public QObject
{
    Q_OBJECT

public:
    explicit ReportMaker(QObject* parent = nullptr);
    // A report still under way is stopped, and nothing of it is left.
    ~ReportMaker() override;

    // False, doing nothing, while another is under way.
    bool start(MonthReport::Request request, QString path);
    bool isRunning() const { return m_worker.joinable(); }

    // Runs on the worker before it reads anything; tests hold the worker there.
    void setBeforeReading(std::function<void(std::stop_token)> hook)
    {
        m_beforeReading = std::move(hook);
    }

Q_SIGNALS:
    // error is empty when the file was written.
    void finished(const QString& path, const QString& error);

private:
    void run(const MonthReport::Request& request, const QString& path, std::stop_token stop);

    std::function<void(std::stop_token)> m_beforeReading;
    std::jthread m_worker;
};
