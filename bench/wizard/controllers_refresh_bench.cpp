// GUI-thread cost of one controllers poll refresh with 250 controllers, against the
// simulated gateway on a pseudo-terminal. The exchange runs on the link thread and the
// decode on a worker; what counts is the CPU time of the GUI thread from the tick's start
// to the rows being up to date (posting, the hand-overs, replacing the list, the row
// update with changed counters and statuses). Goal: under 5 ms.
#include "zelvo/link/link.h"
#include "zelvo/sim/gateway.h"
#include "zelvo/wizard/page3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace zelvo;
using namespace zelvo::wizard;

namespace {

constexpr int kControllers = 250;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class NoDialogs final : public Dialogs {
public:
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void information(const QString&, const QString&) override {}
    bool okCancel(const QString&, const QString&) override { return false; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// 250 controllers over every port group, in every state; `round` changes the counters and
// turns a few controllers on or off line, as a live plant does between two refreshes.
ojson plant(int round) {
    ojson list = ojson::array();
    for (int i = 0; i < kControllers; ++i) {
        const int group = i % 5;
        const bool online = (i + round) % 7 != 0;
        ojson c{{"unit_name", "Controller " + std::to_string(i)},
                {"serial_number", "SN-" + std::to_string(i)},
                {"emulated", group == 4 && i % 3 == 0},
                {"online", online},
                {"com_port", group < 4 ? group : (i % 2 ? 11 : 3232235786LL)},
                {"device_addr", i / 5 + 1},
                {"device_id", "DV-" + std::to_string(100000 + i)},
                {"build", "2.3.7"},
                {"packet_recv", 1000 + round * 10 + i},
                {"packet_sent", 990 + round * 10 + i},
                {"status_code", !online && i % 11 == 0 ? 1 : 0}};
        if (group == 4 && i % 3 != 0)
            c["Profile"] = "profile_" + std::to_string(i);
        list.push_back(std::move(c));
    }
    return list;
}

struct Setup {
    std::unique_ptr<sim::SimulatedGateway> gateway;
    std::unique_ptr<Link> link;
    std::unique_ptr<QWidget> window;
    NoDialogs dialogs;
    WizardContext ctx;
    std::unique_ptr<Page3> page;
    bool ok = false;

    Setup() {
        sim::Options options;
        options.websocket = false;
        gateway = std::make_unique<sim::SimulatedGateway>(options);
        if (!gateway->start())
            return;
        ojson state = sim::SimulatedGateway::defaultState();
        state["controllers"] = plant(0);
        gateway->setState(state);
        Timing timing;
        timing.serialPause = std::chrono::milliseconds(1);
        timing.serialReadTimeout = std::chrono::milliseconds(2000);
        timing.serialSilence = std::chrono::milliseconds(5);
        link = std::make_unique<Link>(timing);
        link->setConsole([](const QString&) {});
        link->setFatalHandler(
            [](const QString& m) { std::fprintf(stderr, "fatal: %s\n", qPrintable(m)); });
        const FixedPortEnumerator ports(
            {{QStringLiteral("ttyACM0"), QString(), QStringLiteral("USB VID:PID=0483:5740"),
              gateway->ptyPath()}});
        if (!link->InitSerial(ports) || !link->ReadDeviceUSB())
            return;
        window = std::make_unique<QWidget>();
        auto* area = new QWidget(window.get());
        ctx.link = link.get();
        ctx.dialogs = &dialogs;
        ctx.b1 = new QPushButton(window.get());
        ctx.b2 = new QPushButton(window.get());
        ctx.timing.controllersPoll = std::chrono::hours(1); // the benchmark drives the ticks
        page = std::make_unique<Page3>(ctx, area);
        window->show();
        page->show(); // makes the 250 rows once
        ok = link->snapshot().Jcmd11Full.entries.size() == kControllers;
    }
    ~Setup() {
        page.reset();
        window.reset();
        link.reset();
        gateway.reset();
    }
};

Setup* g_setup = nullptr;

void BM_ControllersRefreshGuiThread(benchmark::State& state) {
    Setup& s = *g_setup;
    if (!s.ok) {
        state.SkipWithError("no simulated gateway with 250 controllers");
        return;
    }
    QElapsedTimer wall;
    double roundTrip = 0;
    int round = 0;
    for (auto _ : state) {
        ojson gatewayState = s.gateway->state();
        gatewayState["controllers"] = plant(++round);
        s.gateway->setState(gatewayState);

        QEventLoop loop;
        QObject::connect(s.page.get(), &Page3::refreshed, &loop, &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(10000);
        const int before = s.page->refreshes();
        wall.start();
        const double cpu0 = threadCpuSeconds();
        s.page->foo();
        loop.exec();
        const double cpu1 = threadCpuSeconds();
        roundTrip += static_cast<double>(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(cpu1 - cpu0);
        if (s.page->refreshes() == before || s.page->cnterr != 0) {
            state.SkipWithError("no good refresh within 10 s");
            break;
        }
    }
    state.counters["round_trip_ms"] =
        benchmark::Counter(roundTrip * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ControllersRefreshGuiThread)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The row update alone, on rows that exist (what every refresh runs on the GUI thread).
void BM_ControllersRowUpdate(benchmark::State& state) {
    Setup& s = *g_setup;
    if (!s.ok) {
        state.SkipWithError("no simulated gateway with 250 controllers");
        return;
    }
    for (auto _ : state)
        s.page->UpdateData();
}
BENCHMARK(BM_ControllersRowUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    g_setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_setup = nullptr;
    return 0;
}
