// SPDX-License-Identifier: MIT
// Peak memory of the main window holding a full catalogue against one holding none.
#include "CatalogueFile.h"
#include "Clock.h"
#include "PeakMemory.h"
#include "QueueCaptions.h"
#include "QueueListModel.h"
#include "ScriptedNotices.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Opens a main window on a catalogue of the given size, shows it and lets the list lay out.
void openMainWindow(int entries)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    CatalogueFile::write(QString::fromLatin1(CatalogueFile::FileName),
                         queueCatalogue(queueCaptions(entries)), nullptr);
    ScriptedNotices notices;
    SystemClock clock;
    TForm1 form({notices, clock});
    form.show();
    for (int i = 0; i < 2000; ++i)
        QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form.queues->count());
}

// The empty window runs first, so the second peak includes only what the entries add.
void BM_MainWindowPeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        openMainWindow(0);
        const double empty = peakResidentKb();
        openMainWindow(static_cast<int>(state.range(0)));
        const double full = peakResidentKb();
        state.counters["peak_empty_MB"] = empty / 1024;
        state.counters["peak_full_MB"] = full / 1024;
        state.counters["growth_MB"] = (full - empty) / 1024;
    }
}
BENCHMARK(BM_MainWindowPeakMemory)->Arg(65535)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
