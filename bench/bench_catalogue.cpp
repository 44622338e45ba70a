// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"
#include "CatalogueFile.h"
#include "CatalogueLoad.h"
#include "QueueCaptions.h"
#include "QueueListModel.h"
#include "WorkDirectory.h"

#include <QCollator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <numeric>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Second argument of the load benchmarks: captions in random order, or in the order a save
// leaves them (already sorted).
enum FileOrder
{
    Random = 0,
    Saved = 1
};

QByteArrayList captionsInOrder(int count, FileOrder order)
{
    const QByteArrayList captions = queueCaptions(count);
    if (order == Random)
        return captions;
    QueueListModel model;
    model.replaceAll(queueCatalogue(captions));
    return model.captions();
}

QString catalogueIn(const QTemporaryDir& dir)
{
    return WorkDirectory(dir.path()).catalogueFile();
}

// Other work on the machine only ever adds time: with repetitions, the minimum is the figure.
// Loading only computes, so it is timed in the process's CPU time (a long list is sorted on two
// threads), which leaves out other programs' turns; saving waits for the disk, so it is timed in
// real time.
double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void setUpLoad(benchmark::internal::Benchmark* bench)
{
    bench->ComputeStatistics("min", minimum)
        ->ArgNames({"entries", "inOrder"})
        ->ArgsProduct({{8192, 65535}, {Random, Saved}})
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
}

// The benchmark's catalogue written in dir; false (the benchmark skipped) when it cannot be.
bool writeCatalogue(benchmark::State& state, const QTemporaryDir& dir)
{
    QString error;
    if (CatalogueFile::write(
            catalogueIn(dir),
            queueCatalogue(captionsInOrder(int(state.range(0)), FileOrder(state.range(1)))),
            &error))
        return true;
    state.SkipWithError(qPrintable(error));
    return false;
}

// The whole load: read the file and put its entries into the list with the list's own sort
// rule.
void loadCatalogue(benchmark::State& state)
{
    const auto count = int(state.range(0));
    const QTemporaryDir dir;
    if (!writeCatalogue(state, dir))
        return;
    const QString path = catalogueIn(dir);
    std::optional<QueueListModel> list;
    for (auto _ : state) {
        state.PauseTiming();
        list.emplace();
        state.ResumeTiming();
        CatalogueFile::ReadResult result = CatalogueFile::read(path);
        list->replaceAll(std::move(result.entries));
        benchmark::DoNotOptimize(list->count());
    }
    if (list->count() != count)
        state.SkipWithError("entries lost");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(loadCatalogue)->Apply(setUpLoad);

// What the start waits for: the file read and only the rows the window shows first put in
// order (the list sorts the others once the window is shown).
void loadFirstRows(benchmark::State& state)
{
    const QTemporaryDir dir;
    if (!writeCatalogue(state, dir))
        return;
    const QString path = catalogueIn(dir);
    for (auto _ : state) {
        CatalogueFile::ReadResult result = CatalogueFile::read(path);
        result.entries.permute(
            CaptionOrder().loadedFirstRows(result.entries, CatalogueLoad::RowsInOrderFirst));
        benchmark::DoNotOptimize(result.entries.caption(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loadFirstRows)->Apply(setUpLoad);

// What a load is measured against: the same captions sorted with std::sort on the same
// collator's sort keys, made from the caption bytes as the list makes them. The keys stay in
// place and an index is sorted (the keys cannot be moved, only copied with reference counts).
void sortKeysBaseline(benchmark::State& state)
{
    const auto count = int(state.range(0));
    const QByteArrayList captions = captionsInOrder(count, FileOrder(state.range(1)));
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    for (auto _ : state) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(count);
        for (const QByteArray& caption : captions)
            keys.push_back(collator.sortKey(QString::fromLocal8Bit(caption)));
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        QByteArrayList sorted;
        sorted.reserve(count);
        for (int i : order)
            sorted.append(captions[i]);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(sortKeysBaseline)->Apply(setUpLoad);

void setUpSave(benchmark::internal::Benchmark* bench)
{
    bench->ComputeStatistics("min", minimum)
        ->ArgName("entries")
        ->Arg(8192)
        ->Arg(65535)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

QueueEntries savedCatalogue(const benchmark::State& state)
{
    return queueCatalogue(captionsInOrder(int(state.range(0)), Saved));
}

// The close-time save, replacing an existing catalogue.
void saveCatalogue(benchmark::State& state)
{
    const QueueEntries entries = savedCatalogue(state);
    const QTemporaryDir dir;
    const QString path = catalogueIn(dir);
    QString error;
    for (auto _ : state) {
        if (!CatalogueFile::write(path, entries, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(saveCatalogue)->Apply(setUpSave);

// What a save is measured against: the same bytes written the plainest atomic way, one write
// to a temporary file, flushed to disk, renamed over the old one.
void writeBytesBaseline(benchmark::State& state)
{
    const QByteArray bytes = *CatalogueFile::encode(savedCatalogue(state), nullptr);
    const QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(catalogueIn(dir));
    const QByteArray temporary = path + ".new";
    for (auto _ : state) {
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 &&
                             ::write(fd, bytes.constData(), bytes.size()) == bytes.size() &&
                             ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written || ::rename(temporary.constData(), path.constData()) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(writeBytesBaseline)->Apply(setUpSave);

} // namespace

int main(int argc, char** argv)
{
    // The list sorts in the user's locale; measure with the program's own language.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
