// SPDX-License-Identifier: MIT
// The daily capture of N queues x 4 graphs of 20 KB served by nginx on loopback (started here,
// in a directory of its own, on a free unprivileged port), against curl fetching the same
// addresses into files in one process. One queue in ten is unknown to the router, which answers
// it "ERROR: INVALID ID!", as a router does; the capture with its journal is measured against
// the same capture without one.
//
// Over HTTPS, nginx presents a self-signed certificate made here with openssl, and both the
// capture and curl (--pinnedpubkey) accept only its key; both keep their connections, so the
// handshakes are few.
//
// Durability: the capture puts a graph in place only once its data is on disk, so the fair curl
// figure is curl followed by `sync -d` on the files it wrote (one fdatasync per file). Plain curl,
// which leaves the files in the page cache, is measured too.
//
// The capture service (velmora-quorvex-capture --once) is measured as a process of its own, as
// curl is: from its start to its end, with its peak memory from the kernel's account of it.
//
//   bench_capture [--vq_queues=N] [benchmark options]     VQ_BENCH_DIR: where files are written
//   e.g. --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// Without nginx (Debian's nginx-light, which tools/install-deps installs) it skips, exit code 77;
// without openssl the HTTPS cases are left out.
#include "BenchQueues.h"
#include "CaptureJournal.h"
#include "CatalogueFile.h"
#include "GraphAddress.h"
#include "HistoryCapture.h"
#include "HistoryNames.h"
#include "SettingsFile.h"
#include "NginxServer.h"
#include "TestCertificate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

RouterConnection g_http;
RouterConnection g_https; // with the certificate's key pinned
bool g_failed = false;
constexpr int SkipExitCode = 77;
constexpr qsizetype GraphBytes = 20 * 1024;

// One queue in ten, as a catalogue holds queues the router no longer has.
bool isUnknownQueue(int index)
{
    return index % 10 == 9;
}

void fail(benchmark::State& state, const char* why)
{
    g_failed = true;
    state.SkipWithError(why);
}

// A working directory with a history directory per queue, emptied between runs.
class HistoryDir
{
public:
    explicit HistoryDir(int queues)
        : m_dir(qEnvironmentVariable("VQ_BENCH_DIR", QDir::tempPath()) +
                QStringLiteral("/vq-bench-XXXXXX"))
    {
        for (int i = 0; i < queues; ++i) {
            m_queues.append(benchQueueName(i));
            QDir(m_dir.path()).mkpath(QString::fromLocal8Bit(HistoryDirectory(m_queues.last())));
        }
    }
    QString path() const { return m_dir.path(); }
    const QList<QByteArray>& queues() const { return m_queues; }
    QStringList files() const
    {
        QStringList files;
        QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }
    void empty() const
    {
        for (const QString& file : files())
            QFile::remove(file);
    }

private:
    QTemporaryDir m_dir;
    QList<QByteArray> m_queues;
};

qint64 statusValueKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    }
    return -1;
}

// Starts the peak resident size afresh (Linux: "5" into clear_refs).
void resetPeakRss()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

bool run(const QString& program, const QStringList& arguments, const QString& directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void setCounters(benchmark::State& state, const HistoryDir& dir)
{
    const auto graphs = double(dir.queues().size() * 4);
    state.counters["graphs"] = graphs;
    state.counters["graphs_per_s"] =
        benchmark::Counter(graphs * double(state.iterations()), benchmark::Counter::kIsRate);
}

void capture(benchmark::State& state, const RouterConnection& router, bool withJournal)
{
    HistoryDir dir(int(state.range(0)));
    QDir::setCurrent(dir.path());
    SystemClock clock;
    HistoryCapture capture(clock);
    CaptureJournal journal(dir.path());
    if (withJournal)
        capture.setJournal(&journal);
    int failures = 0;
    capture.setDailyFailureHandler([&failures](const CapturedQueue&) { ++failures; });
    resetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        dir.empty();
        state.ResumeTiming();
        QEventLoop loop;
        QObject::connect(&capture, &HistoryCapture::finished, &loop, &QEventLoop::quit);
        capture.start(dir.queues(), router);
        loop.exec();
    }
    state.counters["peak_rss_MB"] = double(statusValueKb("VmHWM:")) / 1024.0;
    qsizetype unknown = 0;
    for (int i = 0; i < dir.queues().size(); ++i)
        unknown += isUnknownQueue(i) ? 1 : 0;
    const qsizetype files = (dir.queues().size() - unknown) * 4 + (withJournal ? 1 : 0);
    if (failures != unknown * state.iterations() || dir.files().size() != files)
        fail(state, "the capture did not store every graph of the known queues");
    setCounters(state, dir);
    QDir::setCurrent(QDir::tempPath());
}

void BM_Capture(benchmark::State& state)
{
    capture(state, g_http, false);
}

void BM_CaptureWithJournal(benchmark::State& state)
{
    capture(state, g_http, true);
}

void BM_CaptureHttps(benchmark::State& state)
{
    capture(state, g_https, false);
}

struct ChildRun
{
    int exitCode = -1;
    double peakRssKb = 0;
};

// The program with its standard error dropped; its exit and its peak resident size (wait4).
std::optional<ChildRun> runChild(const QByteArray& program, const QList<QByteArray>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    return ChildRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, double(usage.ru_maxrss)};
}

// The files the service reads: the catalogue of the queues and the router's address.
bool writeServiceDirectory(const HistoryDir& dir)
{
    QList<QueueEntry> entries;
    for (const QByteArray& queue : dir.queues())
        entries.append({queue, 0, {}});
    const QDir base(dir.path());
    return CatalogueFile::write(base.filePath(QString::fromLatin1(CatalogueFile::FileName)),
                                entries, nullptr) &&
           SettingsFile::write(base.filePath(QString::fromLatin1(SettingsFile::FileName)),
                               {QString::fromLatin1(g_http.node), QStringLiteral("23:50")}, nullptr);
}

void BM_ServiceOnce(benchmark::State& state)
{
    HistoryDir dir(int(state.range(0)));
    const QByteArray directory = QFile::encodeName(dir.path());
    qsizetype unknown = 0;
    for (int i = 0; i < dir.queues().size(); ++i)
        unknown += isUnknownQueue(i) ? 1 : 0;
    // "Some failed" as soon as one queue is unknown to the router.
    const int exitCode = unknown > 0 ? 1 : 0;
    double peakRssKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dir.empty();
        if (!writeServiceDirectory(dir)) {
            fail(state, "the catalogue or the settings could not be written");
            return;
        }
        state.ResumeTiming();
        const std::optional<ChildRun> run = runChild(VQ_CAPTURE_SERVICE, {"--once", directory});
        if (!run || run->exitCode != exitCode) {
            fail(state, "the service did not end as its queues say");
            return;
        }
        peakRssKb = std::max(peakRssKb, run->peakRssKb);
    }
    state.counters["peak_rss_MB"] = peakRssKb / 1024.0;
    // The graphs, the journal, the catalogue and the settings.
    if (dir.files().size() != (dir.queues().size() - unknown) * 4 + 3)
        fail(state, "the service did not store every graph of the known queues");
    setCounters(state, dir);
}

// curl with one url/output pair per graph, in one process; then, when asked, sync -d on the files.
// Over HTTPS it checks the pinned key alone, as the capture does.
void curlCapture(benchmark::State& state, const RouterConnection& router, bool flush)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        fail(state, "curl is not installed");
        return;
    }
    HistoryDir dir(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        dir.empty();
        QByteArray config;
        QStringList written;
        const QDateTime now = QDateTime::currentDateTime();
        for (const QByteArray& queue : dir.queues()) {
            for (const GraphPeriod period : AllGraphPeriods) {
                const QByteArray file = HistoryFileName(queue, now, period);
                config += "url = \"" + GraphUrl(router, queue, period) + "\"\noutput = \"" + file +
                          "\"\n";
                written.append(QString::fromLocal8Bit(file));
            }
        }
        QFile configFile(dir.path() + QStringLiteral("/curl.cfg"));
        configFile.open(QIODevice::WriteOnly);
        configFile.write(config);
        configFile.close();
        state.ResumeTiming();

        QStringList arguments = {QStringLiteral("-s"), QStringLiteral("--fail"),
                                 QStringLiteral("-K"), configFile.fileName()};
        if (router.usesHttps())
            arguments += {QStringLiteral("--insecure"), QStringLiteral("--pinnedpubkey"),
                          QString::fromLatin1(router.pinnedKey)};
        bool ok = run(curl, arguments, dir.path());
        if (flush)
            ok = ok && run(QStringLiteral("sync"), QStringList{QStringLiteral("-d")} + written,
                           dir.path());
        if (!ok)
            fail(state, "curl or sync failed");
    }
    setCounters(state, dir);
}

void BM_CurlThenFdatasync(benchmark::State& state)
{
    curlCapture(state, g_http, true);
}

void BM_CurlNoFlush(benchmark::State& state)
{
    curlCapture(state, g_http, false);
}

void BM_CurlHttpsThenFdatasync(benchmark::State& state)
{
    curlCapture(state, g_https, true);
}

void BM_CurlHttpsNoFlush(benchmark::State& state)
{
    curlCapture(state, g_https, false);
}

// A 20 KB GIF for every graph of the queues, as a router's web server would serve them.
bool writeGraphs(const QString& root, int queues)
{
    const QByteArray gif = "GIF89a" + QByteArray(GraphBytes - 6, 'g');
    const QByteArray invalidId = "ERROR: INVALID ID!";
    for (int i = 0; i < queues; ++i) {
        const QString queueDir =
            root + QStringLiteral("/graphs/queue/") + QString::fromLatin1(benchQueueName(i));
        QDir().mkpath(queueDir);
        for (const GraphPeriod period : AllGraphPeriods) {
            QFile file(queueDir + QString::fromLatin1(graphUrlFileName(period)));
            const QByteArray& body = isUnknownQueue(i) ? invalidId : gif;
            if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
                return false;
        }
    }
    return true;
}

// Takes --vq_queues=N out of the arguments: N queues instead of 1000.
QList<int> queueCounts(int& argc, char** argv)
{
    QList<int> counts = {1000};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith("--vq_queues="))
            continue;
        counts = {arg.mid(12).toInt()};
        std::memmove(argv + i, argv + i + 1, sizeof(char*) * std::size_t(argc - i));
        --argc;
        break;
    }
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    const QList<int> counts = queueCounts(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Where the files go matters as much as what writes them.
    benchmark::AddCustomContext(
        "history_base", qEnvironmentVariable("VQ_BENCH_DIR", QDir::tempPath()).toStdString());

    // One copy of the graphs, served over HTTP and over HTTPS.
    QTemporaryDir served;
    NginxServer http(served.path());
    NginxServer https(served.path());
    if (!writeGraphs(served.path(), *std::max_element(counts.begin(), counts.end())) ||
        !http.start()) {
        std::fprintf(stderr, "bench_capture skipped: nginx is not installed or did not start "
                             "(tools/install-deps installs nginx-light).\n");
        return SkipExitCode;
    }
    g_http = {http.node()};
    const std::optional<TestCertificate> certificate =
        TestCertificate::make(served.path(), QStringLiteral("router"));
    if (certificate && https.start(&*certificate))
        g_https = {https.node(), certificate->pinnedKey};
    else
        std::fprintf(stderr, "bench_capture: no HTTPS cases, openssl is missing or nginx did "
                             "not start with its certificate.\n");

    using Function = void (*)(benchmark::State&);
    std::vector<std::pair<const char*, Function>> benchmarks = {
        {"BM_Capture", BM_Capture},
        {"BM_CaptureWithJournal", BM_CaptureWithJournal},
        {"BM_ServiceOnce", BM_ServiceOnce},
        {"BM_CurlThenFdatasync", BM_CurlThenFdatasync},
        {"BM_CurlNoFlush", BM_CurlNoFlush}};
    if (g_https.usesHttps())
        benchmarks.insert(benchmarks.end(),
                          {{"BM_CaptureHttps", BM_CaptureHttps},
                           {"BM_CurlHttpsThenFdatasync", BM_CurlHttpsThenFdatasync},
                           {"BM_CurlHttpsNoFlush", BM_CurlHttpsNoFlush}});
    for (const auto& [name, function] : benchmarks) {
        auto* bench = benchmark::RegisterBenchmark(name, function);
        for (const int count : counts)
            bench->Arg(count);
        // Compare medians of interleaved repetitions; the least shows what other work added.
        bench->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
