// SPDX-License-Identifier: MIT
// Reading a big router's /graphs/ page: 10,000 simple queues, about 1 MB.
#include "FakeRouter.h"
#include "QueueCaptions.h"
#include "RouterIndex.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ParseRouterIndex(benchmark::State& state)
{
    const QByteArray page = FakeRouter::indexPage(routerQueueNames(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(RouterIndex::queues(page, "text/html"));
    state.counters["page_kB"] = double(page.size()) / 1024;
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ParseRouterIndex)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
