// SPDX-License-Identifier: MIT
// "Queues del router" with a router of 10,000 simple queues: showing the list once the index has
// arrived, one keystroke in the filter, and adding them all to an empty catalogue.
#include "FakeRouter.h"
#include "QueueCaptions.h"
#include "QueueListModel.h"
#include "RouterQueuesModel.h"
#include "RouterQueuesWindow.h"
#include "ScriptedNotices.h"
#include "WorkDirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

constexpr int RouterQueues = 10000;

const QByteArray& routerPage()
{
    static const QByteArray page = FakeRouter::indexPage(routerQueueNames(RouterQueues));
    return page;
}

// Lets the window lay out and paint what changed, as the event loop would before the user sees it.
void settle(RouterQueuesWindow& window)
{
    QCoreApplication::processEvents();
    window.queueList->viewport()->repaint();
}

struct OpenWindow
{
    QTemporaryDir directory; // where the queues added get their history directories
    QueueListModel catalogue;
    ScriptedNotices notices;
    RouterQueuesWindow window{catalogue, WorkDirectory(directory.path()), notices, nullptr};

    OpenWindow()
    {
        window.show();
        settle(window);
    }
};

// Each time in a window that has listed nothing yet, as when it opens on a router.
void BM_ShowRouterQueues(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenWindow>();
        state.ResumeTiming();
        open->window.showIndex(routerPage(), "text/html");
        settle(open->window);
        state.PauseTiming();
        state.counters["rows"] = open->window.model()->rowCount();
        open.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowRouterQueues)->Unit(benchmark::kMillisecond);

// Typing "cliente 12" and deleting it again, one character at a time.
void BM_FilterKeystroke(benchmark::State& state)
{
    OpenWindow open;
    open.window.showIndex(routerPage(), "text/html");
    settle(open.window);
    const QString typed = QStringLiteral("cliente 12");
    QStringList steps;
    for (qsizetype n = 1; n <= typed.size(); ++n)
        steps.append(typed.left(n));
    for (qsizetype n = typed.size() - 1; n >= 0; --n)
        steps.append(typed.left(n));
    qsizetype step = 0;
    for (auto _ : state) {
        open.window.filterEdit->setText(steps[step++ % steps.size()]);
        settle(open.window);
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_AddAllToEmptyCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenWindow>();
        open->window.showIndex(routerPage(), "text/html");
        open->window.allCheck->click();
        settle(open->window);
        state.ResumeTiming();

        open->window.addButton->click();
        settle(open->window);

        state.PauseTiming();
        if (open->catalogue.count() != RouterQueues)
            state.SkipWithError("not every queue was added");
        open.reset(); // removing 10,000 directories can take far longer than making them
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAllToEmptyCatalogue)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
