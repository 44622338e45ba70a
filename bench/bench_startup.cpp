// SPDX-License-Identifier: MIT
// Launch to map: the time from starting a program to its first window mapped on the X display,
// and the program's peak memory by then. The program with an empty and with a full catalogue
// (65535 entries in random order, and the same in the order the program saves them) runs
// interleaved with a bare Qt window of the same size, so that a change in the machine's load
// falls on all alike; the figures are medians.
//
// Uses the display in DISPLAY, or a private Xvfb when there is none. Without a window manager
// a window is mapped as soon as the program asks.
//
// Uses the session bus in DBUS_SESSION_BUS_ADDRESS, or a private dbus-daemon when there is none,
// as every desktop session has one. A window that sets a text before it maps starts Qt's
// accessibility bridge then, which connects to the bus; with no bus at all it waits instead for
// an attempt to launch one (a fork and a search of PATH for dbus-launch). --vq_without_bus
// measures that case; the session_bus counter says which was measured.
//
// A bare window with one button whose text is measured before it maps (text_window) shows what
// its first text costs a window laid out by text: the font set-up and the accessibility bridge.
//
// The kill that ends each launch leaves the program's lock files behind, which the program's own
// end removes. They are removed as that end would, so that each start is an ordinary one; a start
// that takes over the locks a killed program left (after a crash) is measured on its own as
// empty_after_kill.
//
// Beside it, cold_load_ms: the full catalogue read and sorted in a fresh process (its heap not yet
// grown, every page touched for the first time): all of the load's work, of which the start pays
// the read and the first rows' order before its window maps, and the others' sort after it.
// bench_catalogue times the same load warm.
//   build/bench/bench_startup --vq_runs=15 [--vq_program=OTHER/velmora-quorvex]
//                             [--vq_without_bus]
#include "CaptionOrder.h"
#include "CatalogueFile.h"
#include "CatalogueLoad.h"
#include "QueueCaptions.h"
#include "SessionBus.h"
#include "WorkDirectory.h"
#include "XvfbServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

int g_runs = 15;
const char* g_program = VQ_PROGRAM; // --vq_program=PATH measures another build
const char* g_self = nullptr;
bool g_withoutBus = false; // --vq_without_bus: as under no desktop session

struct Launch
{
    double ms = 0;
    double peakMb = 0;
};

// Watches the root window for maps of top-level windows.
class MapWatch
{
public:
    MapWatch()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }

    // Lets the server finish with the ended program before the next one starts: a launch that
    // overlaps the previous one's clean-up would be charged for it.
    void settle()
    {
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // Forgets the maps of programs that have ended.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

    // Waits for the next map of a managed (not override-redirect) top-level window.
    bool waitForMap(int timeoutMs)
    {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                free(event);
                if (mapped)
                    return true;
            }
            if (poll(&fd, 1, timeoutMs) <= 0)
                return false;
        }
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// What the program's own end would have removed from its directory.
void removeLocksLeftByKill(const QString& workDir)
{
    const WorkDirectory dir(workDir);
    QFile::remove(dir.programLockFile());
    QFile::remove(dir.captureLockFile());
}

std::optional<Launch> launchToMap(MapWatch& watch, const char* program, const char* argument,
                                  const QString& workDir)
{
    const QByteArray dir = QFile::encodeName(workDir);
    watch.drain();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.constData()) != 0)
            _exit(127);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool mapped = watch.waitForMap(20000);
    const auto end = std::chrono::steady_clock::now();
    kill(pid, SIGKILL);
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    watch.settle();
    if (!mapped)
        return std::nullopt;
    return Launch{std::chrono::duration<double, std::milli>(end - start).count(),
                  usage.ru_maxrss / 1024.0};
}

// Run as "bench_startup --vq_load_once=PATH": prints the milliseconds of one load.
int loadOnce(const char* path)
{
    const auto start = std::chrono::steady_clock::now();
    const CatalogueFile::ReadResult result =
        CatalogueLoad::readInOrder(QString::fromLocal8Bit(path));
    const auto end = std::chrono::steady_clock::now();
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
    return result.status == CatalogueFile::ReadStatus::Loaded ? 0 : 1;
}

std::optional<double> coldLoadMs(const QString& catalogue)
{
    const QByteArray command =
        QByteArray("'") + g_self + "' --vq_load_once='" + QFile::encodeName(catalogue) + "'";
    FILE* child = popen(command.constData(), "r");
    if (!child)
        return std::nullopt;
    double ms = 0;
    const bool read = std::fscanf(child, "%lf", &ms) == 1;
    return pclose(child) == 0 && read ? std::optional(ms) : std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Random captions, or (inOrder) the same in the order the program saves them.
bool writeCatalogue(const QString& dir, int entries, bool inOrder = false)
{
    QueueEntries catalogue = queueCatalogue(queueCaptions(entries));
    if (inOrder)
        CaptionOrder().sortLoaded(catalogue);
    return CatalogueFile::write(WorkDirectory(dir).catalogueFile(), catalogue, nullptr);
}

void BM_LaunchToMap(benchmark::State& state)
{
    MapWatch watch;
    QTemporaryDir emptyDir;
    QTemporaryDir killedDir;
    QTemporaryDir fullDir;
    QTemporaryDir savedDir;
    if (!watch.ok() || !writeCatalogue(emptyDir.path(), 0) ||
        !writeCatalogue(killedDir.path(), 0) || !writeCatalogue(fullDir.path(), 65535) ||
        !writeCatalogue(savedDir.path(), 65535, true)) {
        state.SkipWithError("no X display or no catalogue");
        return;
    }
    struct Kind
    {
        const char* name;
        const char* program;
        const char* argument;
        QString dir;
        std::vector<double> ms;
        std::vector<double> peakMb;
        bool afterKill = false; // starts with the locks its killed predecessor left
    };
    Kind kinds[] = {{"bare", VQ_BARE_WINDOW, nullptr, emptyDir.path(), {}, {}},
                    {"text_window", VQ_BARE_WINDOW, "--text", emptyDir.path(), {}, {}},
                    {"empty", g_program, nullptr, emptyDir.path(), {}, {}},
                    {"empty_after_kill", g_program, nullptr, killedDir.path(), {}, {}, true},
                    {"full", g_program, nullptr, fullDir.path(), {}, {}},
                    {"full_saved", g_program, nullptr, savedDir.path(), {}, {}}};
    const Kind& bare = kinds[0];
    const Kind& textWindow = kinds[1];
    const Kind& empty = kinds[2];
    const Kind& emptyAfterKill = kinds[3];
    const Kind& full = kinds[4];
    const Kind& fullSaved = kinds[5];
    const auto launch = [&watch](const Kind& kind) {
        const auto launched = launchToMap(watch, kind.program, kind.argument, kind.dir);
        if (!kind.afterKill)
            removeLocksLeftByKill(kind.dir);
        return launched;
    };
    std::vector<double> coldLoads;
    // One untimed round first: the files and libraries in the page cache, as at any later start.
    for (const Kind& kind : kinds)
        launch(kind);
    for (auto _ : state) {
        for (int run = 0; run < g_runs; ++run) {
            for (Kind& kind : kinds) {
                const auto launched = launch(kind);
                if (!launched) {
                    state.SkipWithError(
                        (std::string(kind.name) + ": no window was mapped").c_str());
                    return;
                }
                kind.ms.push_back(launched->ms);
                kind.peakMb.push_back(launched->peakMb);
            }
            const auto load = coldLoadMs(WorkDirectory(fullDir.path()).catalogueFile());
            if (!load) {
                state.SkipWithError("the catalogue could not be loaded");
                return;
            }
            coldLoads.push_back(*load);
        }
        state.SetIterationTime(median(empty.ms) / 1000);
    }
    for (const Kind& kind : kinds) {
        state.counters[std::string(kind.name) + "_ms"] = median(kind.ms);
        state.counters[std::string(kind.name) + "_peak_MB"] = median(kind.peakMb);
    }
    state.counters["empty_per_bare"] = median(empty.ms) / median(bare.ms);
    state.counters["text_window_per_bare"] = median(textWindow.ms) / median(bare.ms);
    state.counters["empty_per_text_window"] = median(empty.ms) / median(textWindow.ms);
    state.counters["empty_after_kill_per_text_window"] =
        median(emptyAfterKill.ms) / median(textWindow.ms);
    state.counters["full_minus_empty_ms"] = median(full.ms) - median(empty.ms);
    state.counters["full_saved_minus_empty_ms"] = median(fullSaved.ms) - median(empty.ms);
    state.counters["peak_empty_minus_bare_MB"] = median(empty.peakMb) - median(bare.peakMb);
    state.counters["cold_load_ms"] = median(coldLoads);
    state.counters["runs"] = g_runs;
    state.counters["session_bus"] = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}
BENCHMARK(BM_LaunchToMap)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    g_self = argv[0];
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--vq_load_once=", 15) == 0)
            return loadOnce(argv[i] + 15);
        if (std::strncmp(argv[i], "--vq_runs=", 10) == 0)
            g_runs = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--vq_program=", 13) == 0)
            g_program = argv[i] + 13;
        else if (std::strcmp(argv[i], "--vq_without_bus") == 0)
            g_withoutBus = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    std::optional<XvfbServer> server;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        server.emplace("1024x768x24");
        qputenv("DISPLAY", server->display());
    }
    std::optional<SessionBus> bus;
    if (g_withoutBus) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        bus.emplace();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address());
    }
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
