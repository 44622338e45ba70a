// SPDX-License-Identifier: MIT
// Peak memory of the main window holding a full catalogue against one holding none, and the
// time the queue list takes from showing to having placed its last entry.
#include "CatalogueFile.h"
#include "Clock.h"
#include "MainWindow.h"
#include "PeakMemory.h"
#include "ProgramLook.h"
#include "QueueCaptions.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "ScriptedNotices.h"
#include "WorkDirectory.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Opens a main window on a catalogue of the given size, shows it and lets the list lay out.
void openMainWindow(int entries)
{
    QTemporaryDir dir;
    const WorkDirectory directory(dir.path());
    CatalogueFile::write(directory.catalogueFile(), queueCatalogue(queueCaptions(entries)),
                         nullptr);
    ScriptedNotices notices;
    SystemClock clock;
    MainWindow form({notices, clock, directory});
    form.show();
    for (int i = 0; i < 2000; ++i)
        QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form.queues().count());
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

// Show to last entry placed: until then the list cannot scroll to its end, and a list that
// lays out in batches keeps the event loop busy.
void BM_QueueListLayout(benchmark::State& state)
{
    QueueListModel model;
    model.setDecoration(ProgramLook::programIcon());
    model.appendCaptions(queueCaptions(static_cast<int>(state.range(0))));
    const QModelIndex last = model.index(model.count() - 1);
    for (auto _ : state) {
        QueueListView view(nullptr);
        view.setFont(ProgramLook::windowFont());
        view.setModel(&model);
        view.resize(185, 169);
        const auto start = std::chrono::steady_clock::now();
        view.show();
        while (!view.visualRect(last).isValid())
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_QueueListLayout)->Arg(65535)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
