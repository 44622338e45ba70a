// SPDX-License-Identifier: MIT
// A queue's report of a month of 31 days whose graphs are busy router-sized GIFs of about 20 KB:
// made in process as the history window makes it (read the archive, write the PDF), and by the
// command line, from the program's start to its exit, as a monthly timer runs it. The goal for
// both: at most 1 s and 60 MB at the peak.
//
//   bench_report --benchmark_repetitions=9     VQ_BENCH_DIR: where the archive is kept
//
// The archive is made once and kept between runs, so that runs measure a warm cache.
// peak_rss_kB is the whole process's peak: in process, since the archive was made (Qt itself
// included); for the command, the program's own peak.
#include "../tools/fake-router/TrafficGraph.h"
#include "HistoryNames.h"
#include "MonthReport.h"
#include "PeakMemory.h"
#include "ReportPdf.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A share of scattered pixels that brings the router's 5 KB graphs to about 20 KB.
constexpr double Speckle = 0.33;

// The command reads the system's clock: the latest month of 31 days that is over.
QDate reportedMonth()
{
    const QDate today = QDate::currentDate();
    QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    while (month.daysInMonth() != 31)
        month = month.addMonths(-1);
    return month;
}

QString baseDir()
{
    return qEnvironmentVariable("VQ_BENCH_DIR", QDir::tempPath()) +
           QStringLiteral("/vq-bench-report-") +
           reportedMonth().toString(QStringLiteral("yyyy-MM"));
}

// The four graphs of every day at 23:50, a second apart; made once, marked when finished.
QString archive()
{
    const QString root = baseDir();
    if (QFile::exists(root + QStringLiteral("/.made")))
        return root;
    QDir(root).removeRecursively();
    const QString queue = root + QStringLiteral("/history/q");
    if (!QDir().mkpath(queue))
        return {};
    const QDate month = reportedMonth();
    for (QDate day = month; day.month() == month.month(); day = day.addDays(1)) {
        for (const GraphPeriod period : AllGraphPeriods) {
            const QDateTime at = QDateTime(day, QTime(23, 50)).addSecs(int(period));
            QFile file(
                queue + u'/' +
                QString::fromLatin1(historyTimestamp(at) + historyFileSuffix(period) + ".gif"));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(drawTrafficGraph("q", period, at, Speckle)) < 0)
                return {};
        }
    }
    QFile mark(root + QStringLiteral("/.made"));
    return mark.open(QIODevice::WriteOnly) ? root : QString();
}

double meanGifKb(const QString& root)
{
    const QFileInfoList files =
        QDir(root + QStringLiteral("/history/q")).entryInfoList({QStringLiteral("*_daily.gif")});
    double bytes = 0;
    for (const QFileInfo& file : files)
        bytes += double(file.size());
    return files.isEmpty() ? 0 : bytes / double(files.size()) / 1024;
}

void counters(benchmark::State& state, const QString& root, const QString& pdf, double peakKb)
{
    state.counters["daily_gif_kB"] = meanGifKb(root);
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024;
    state.counters["peak_rss_kB"] = peakKb;
}

// As the window's worker does it.
void BM_ReportInProcess(benchmark::State& state)
{
    const QString root = archive();
    if (root.isEmpty())
        return state.SkipWithError("cannot make the archive");
    const QDate month = reportedMonth();
    const MonthReport::Request request{"q",
                                       month,
                                       root + QStringLiteral("/history/q"),
                                       root,
                                       QStringLiteral("192.168.88.1"),
                                       QDateTime(month.addMonths(1), QTime(10, 0)),
                                       true};
    const QString pdf = root + QStringLiteral("/informe.pdf");
    for (auto _ : state) {
        QString error;
        const std::optional<MonthReport> report = MonthReport::read(request, &error);
        if (!report || !ReportPdf::write(*report, pdf, {}, &error))
            return state.SkipWithError(qPrintable(error));
    }
    counters(state, root, pdf, peakResidentKb());
}

// The program's start to its exit: `velmora-quorvex --informe q AAAA-MM FILE` in the archive's
// working directory. Its own peak is read from the kernel's account of the child.
void BM_ReportCommand(benchmark::State& state)
{
    const QString root = archive();
    if (root.isEmpty())
        return state.SkipWithError("cannot make the archive");
    const QByteArray month = reportedMonth().toString(QStringLiteral("yyyy-MM")).toLatin1();
    const QByteArray pdf = QFile::encodeName(root + QStringLiteral("/informe-orden.pdf"));
    const QByteArray directory = QFile::encodeName(root);
    long peakKb = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(directory.constData()) == 0)
                execl(VQ_PROGRAM, VQ_PROGRAM, "--informe", "q", month.constData(), pdf.constData(),
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return state.SkipWithError("the command failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKb = std::max(peakKb, usage.ru_maxrss);
        const auto ms = [](const timeval& t) {
            return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
        };
        cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    counters(state, root, QFile::decodeName(pdf), double(peakKb));
    // The program's own CPU time: what the wall time comes to on a machine with a core to spare.
    state.counters["command_cpu_ms"] = cpuMs / double(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    // The report needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("archive", baseDir().toStdString());
    // The archive is made before the in-process peak starts counting.
    if (archive().isEmpty())
        return 1;
    resetPeakResident();
    benchmark::RegisterBenchmark("BM_ReportInProcess", BM_ReportInProcess)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ReportCommand", BM_ReportCommand)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
