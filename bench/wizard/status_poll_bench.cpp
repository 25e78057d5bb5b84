// GUI-thread cost of one internet status poll tick of the plant configuration page, against
// the simulated gateway on a pseudo-terminal. The exchange itself runs on the link thread;
// what counts here is the CPU time the GUI thread spends for the tick: posting the request,
// waking up for the reply, decoding it, setting the status line and scheduling the next
// step. Goal: under 2 ms.
#include "page_bench.h"
#include "wizard/pages/plant/page1.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::bench;

namespace {

// Ends a local event loop when the status line has been restyled: the last widget change of
// a tick whose code changed the line's colour, just before it schedules the next step.
class StatusShown final : public QObject {
public:
    QEventLoop* loop = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange && loop)
            loop->quit();
        return QObject::eventFilter(watched, event);
    }
};

struct Setup : PageOnGateway<Page1> {
    bool ok = false;

    Setup() {
        if (!connect(std::chrono::milliseconds(400)))
            return;
        ctx.timing.statusPoll = std::chrono::hours(1); // the benchmark drives the steps
        makePage();
        page->show();
        window->show();
        ok = true;
    }
};

Setup* g_setup = nullptr;

void BM_StatusPollTickGuiThread(benchmark::State& state) {
    Setup& s = *g_setup;
    if (!s.ok) {
        state.SkipWithError("no simulated gateway");
        return;
    }
    StatusShown shown;
    s.page->widgets().labserv->installEventFilter(&shown);
    TickTimer timer;
    bool flip = true;
    for (auto _ : state) {
        QEventLoop loop;
        shown.loop = &loop;
        // Alternate the code so every tick changes the line's colour too (the dearer case).
        if (flip)
            s.gateway->setScenario({sim::Fault::ResponseCode, 30, -1});
        else
            s.gateway->clearScenario();
        flip = !flip;
        if (!timer.measure(state, loop, 5000, [&] { s.page->foo(); })) {
            state.SkipWithError("no status reply within 5 s");
            break;
        }
    }
    shown.loop = nullptr;
    s.page->widgets().labserv->removeEventFilter(&shown);
    timer.report(state);
}
BENCHMARK(BM_StatusPollTickGuiThread)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

// The reply handling alone (decode, status line), for a good and an undecodable reply.
void BM_StatusReplyHandling(benchmark::State& state) {
    Setup& s = *g_setup;
    if (!s.ok) {
        state.SkipWithError("no simulated gateway");
        return;
    }
    const Reply good = QStringLiteral("{\"cmd\": 30, \"response\": -1}\r\n");
    const Reply bad = QStringLiteral("boo\r\n");
    bool flip = false;
    for (auto _ : state) {
        s.page->showStatus(flip ? good : bad);
        flip = !flip;
    }
}
BENCHMARK(BM_StatusReplyHandling)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, g_setup);
}
