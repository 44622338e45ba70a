// SPDX-License-Identifier: MIT
// The daily capture of N queues x 4 graphs from a fake router on loopback (in a process of its
// own), against curl fetching the same addresses into files in one process.
//
// Durability: QSaveFile fdatasync()s every file before renaming it into place, so the fair curl
// figure is curl followed by `sync -d` on the files it wrote (one fdatasync per file). Plain curl,
// which leaves the files in the page cache, is measured too, and so is storing the same files
// through QSaveFile without any network, committed file by file and per queue: what the file
// system alone asks of the capture.
//
//   bench_capture [--vq_queues=N] [benchmark options]     VQ_BENCH_DIR: where files are written
//   e.g. --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "BenchQueues.h"
#include "GraphNames.h"
#include "HistoryCapture.h"
#include "PendingGraphFiles.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

QByteArray g_node;
bool g_failed = false;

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

void BM_Capture(benchmark::State& state)
{
    HistoryDir dir(int(state.range(0)));
    QDir::setCurrent(dir.path());
    SystemClock clock;
    HistoryCapture capture(clock);
    int failures = 0;
    capture.setDailyFailureHandler([&failures](const QByteArray&) { ++failures; });
    resetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        dir.empty();
        state.ResumeTiming();
        QEventLoop loop;
        QObject::connect(&capture, &HistoryCapture::finished, &loop, &QEventLoop::quit);
        capture.start(dir.queues(), g_node);
        loop.exec();
    }
    state.counters["peak_rss_MB"] = double(statusValueKb("VmHWM:")) / 1024.0;
    if (failures > 0 || dir.files().size() != dir.queues().size() * 4)
        fail(state, "the capture did not store every graph");
    setCounters(state, dir);
    QDir::setCurrent(QDir::tempPath());
}

// The capture's files with bytes the size of a router's graph, and no network: committed one by
// one as each is written, or, as the capture does, a queue's four written first and then
// committed together.
void saveFiles(benchmark::State& state, bool perQueue)
{
    HistoryDir dir(int(state.range(0)));
    QDir::setCurrent(dir.path());
    const QByteArray graph(6400, 'g');
    for (auto _ : state) {
        state.PauseTiming();
        dir.empty();
        state.ResumeTiming();
        const QDateTime now = QDateTime::currentDateTime();
        for (const QByteArray& queue : dir.queues()) {
            PendingGraphFiles pending;
            for (const GraphPeriod period : AllGraphPeriods) {
                auto file = std::make_unique<QSaveFile>(
                    QString::fromLocal8Bit(HistoryFileName(queue, now, period)));
                if (!file->open(QIODevice::WriteOnly) || file->write(graph) != graph.size())
                    fail(state, "a file could not be written");
                pending.add(std::move(file));
                if (!perQueue && pending.commit() != 1)
                    fail(state, "a file could not be stored");
            }
            if (perQueue && pending.commit() != AllGraphPeriods.size())
                fail(state, "a file could not be stored");
        }
    }
    setCounters(state, dir);
    QDir::setCurrent(QDir::tempPath());
}

void BM_SaveFilesOnly(benchmark::State& state)
{
    saveFiles(state, false);
}

void BM_SaveFilesPerQueue(benchmark::State& state)
{
    saveFiles(state, true);
}

// curl with one url/output pair per graph, in one process; then, when asked, sync -d on the files.
void curlCapture(benchmark::State& state, bool flush)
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
                config += "url = \"" + GraphUrl(g_node, queue, period) + "\"\noutput = \"" + file +
                          "\"\n";
                written.append(QString::fromLocal8Bit(file));
            }
        }
        QFile configFile(dir.path() + QStringLiteral("/curl.cfg"));
        configFile.open(QIODevice::WriteOnly);
        configFile.write(config);
        configFile.close();
        state.ResumeTiming();

        bool ok = run(curl,
                      {QStringLiteral("-s"), QStringLiteral("--fail"), QStringLiteral("-K"),
                       configFile.fileName()},
                      dir.path());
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
    curlCapture(state, true);
}

void BM_CurlNoFlush(benchmark::State& state)
{
    curlCapture(state, false);
}

// Takes --vq_queues=N out of the arguments: N queues instead of 250 and 1000.
QList<int> queueCounts(int& argc, char** argv)
{
    QList<int> counts = {250, 1000};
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

    QProcess router;
    router.start(QStringLiteral(VQ_BENCH_ROUTER),
                 {QString::number(*std::max_element(counts.begin(), counts.end()))});
    if (!router.waitForReadyRead(10000)) {
        std::fprintf(stderr, "The bench router did not start.\n");
        return 1;
    }
    g_node = "127.0.0.1:" + router.readLine().trimmed();

    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"BM_Capture", BM_Capture},
        {"BM_CurlThenFdatasync", BM_CurlThenFdatasync},
        {"BM_CurlNoFlush", BM_CurlNoFlush},
        {"BM_SaveFilesOnly", BM_SaveFilesOnly},
        {"BM_SaveFilesPerQueue", BM_SaveFilesPerQueue}};
    for (const auto& [name, function] : benchmarks) {
        auto* bench = benchmark::RegisterBenchmark(name, function);
        for (const int count : counts)
            bench->Arg(count);
        // Other work on the machine only ever adds time: the least of the repetitions is the
        // figure to compare (run with --benchmark_repetitions=N).
        bench->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    router.kill();
    router.waitForFinished();
    return g_failed ? 1 : 0;
}
