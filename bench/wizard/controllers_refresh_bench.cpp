// GUI-thread cost of one controllers poll refresh with 250 controllers, against the
// simulated gateway on a pseudo-terminal. The exchange runs on the link thread and the
// decode on a worker; what counts is the CPU time of the GUI thread from the tick's start
// to the rows being up to date (posting, the hand-overs, replacing the list, the row
// update with changed counters and statuses). Goal: under 5 ms.
#include "page_bench.h"
#include "wizard/pages/controllers/page3.h"

#include <QEventLoop>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::bench;

namespace {

constexpr int kControllers = 250;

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

struct Setup : PageOnGateway<Page3> {
    bool ok = false;

    Setup() {
        ojson state = sim::SimulatedGateway::defaultState();
        state["controllers"] = plant(0);
        if (!connect(std::chrono::milliseconds(2000), state))
            return;
        ctx.timing.controllersPoll = std::chrono::hours(1); // the benchmark drives the ticks
        makePage();
        window->show();
        page->show(); // makes the 250 rows once
        ok = link->snapshot().Jcmd11Full.entries.size() == kControllers;
    }
};

Setup* g_setup = nullptr;

void BM_ControllersRefreshGuiThread(benchmark::State& state) {
    Setup& s = *g_setup;
    if (!s.ok) {
        state.SkipWithError("no simulated gateway with 250 controllers");
        return;
    }
    TickTimer timer;
    int round = 0;
    for (auto _ : state) {
        ojson gatewayState = s.gateway->state();
        gatewayState["controllers"] = plant(++round);
        s.gateway->setState(gatewayState);

        QEventLoop loop;
        QObject::connect(s.page.get(), &Page3::refreshed, &loop, &QEventLoop::quit);
        const int before = s.page->refreshes();
        timer.measure(state, loop, 10000, [&] { s.page->foo(); });
        if (s.page->refreshes() == before || s.page->cnterr() != 0) {
            state.SkipWithError("no good refresh within 10 s");
            break;
        }
    }
    timer.report(state);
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
    return runBenchmarks(argc, argv, g_setup);
}
