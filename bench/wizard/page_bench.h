#pragma once
// What the page benchmarks share: the GUI thread's CPU clock and one wizard page on a window of its
// own over a serial link to the simulated gateway.
#include "no_dialogs.h"
#include "wizard/kit/page.h"
#include "wizard/shell/navigation.h"
#include "zelvo/link/link.h"
#include "zelvo/sim/gateway.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace zelvo::wizard::bench {

// CPU time of the calling thread: what the GUI thread itself spends, not the link's or a
// worker's.
inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Times one page tick at a time: the GUI thread's CPU time is the iteration's time, and the
// wall time from the tick's start to its end adds up to the mean round trip reported.
class TickTimer {
public:
    // Starts the tick with `start` and runs `loop` until the tick's end quits it, or until
    // `limitMs` passed. Returns false when the limit ended it.
    template <typename Start>
    bool measure(benchmark::State& state, QEventLoop& loop, int limitMs, Start start) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(limitMs);
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = threadCpuSeconds();
        start();
        loop.exec();
        const double cpu1 = threadCpuSeconds();
        m_roundTrip += static_cast<double>(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(cpu1 - cpu0);
        return guard.isActive();
    }

    void report(benchmark::State& state) const {
        state.counters["round_trip_ms"] =
            benchmark::Counter(m_roundTrip * 1e3 / static_cast<double>(state.iterations()));
    }

private:
    double m_roundTrip = 0;
};

// A page of type `P` over a serial link to the simulated gateway, as the window would have
// it once the gateway is reached and its snapshot read.
template <typename P> struct PageOnGateway {
    std::unique_ptr<sim::SimulatedGateway> gateway;
    std::unique_ptr<Link> link;
    std::unique_ptr<QWidget> window;
    NoDialogs dialogs;
    PageServices ctx;
    std::unique_ptr<NavigationState> host; // the navigation's state, without a navigation
    std::unique_ptr<P> page;

    // Starts the gateway (with `state`, when given), opens the link as the window does and
    // reads the snapshot; false when any of it fails. A fatal link fault is only printed:
    // the benchmark reports the failure itself.
    bool connect(std::chrono::milliseconds readTimeout, const std::optional<ojson>& state = {}) {
        sim::Options options;
        options.websocket = false;
        gateway = std::make_unique<sim::SimulatedGateway>(options);
        if (!gateway->start())
            return false;
        if (state)
            gateway->setState(*state);
        Timing timing;
        timing.serialPause = std::chrono::milliseconds(1);
        timing.serialReadTimeout = readTimeout;
        timing.serialSilence = std::chrono::milliseconds(5); // the gateway never speaks unasked
        link = std::make_unique<Link>(timing);
        link->setConsole([](const QString&) {});
        link->setFatalHandler(
            [](FatalFault f) { std::fprintf(stderr, "fatal: %s\n", qPrintable(toText(f))); });
        const FixedPortEnumerator ports(
            {{QStringLiteral("ttyACM0"), QString(), QStringLiteral("USB VID:PID=0483:5740"),
              gateway->ptyPath()}});
        return !link->InitSerial(ports).failed() && link->ReadDeviceUSB() == LinkFailure::None;
    }

    // The page, made on its window; `ctx.timing` is set beforehand by the caller.
    void makePage() {
        window = std::make_unique<QWidget>();
        auto* area = new QWidget(window.get());
        ctx.link = link.get();
        ctx.dialogs = &dialogs;
        host = std::make_unique<NavigationState>(new QPushButton(window.get()),
                                                 new QPushButton(window.get()));
        ctx.host = host.get();
        page = std::make_unique<P>(ctx, area);
    }

    ~PageOnGateway() {
        page.reset();
        window.reset();
        link.reset();
        gateway.reset();
    }
};

// The benchmark program's body: a Qt application (off screen unless told otherwise), then the
// benchmarks with `current` pointing at one `Setup` made for all of them.
template <typename Setup> int runBenchmarks(int argc, char** argv, Setup*& current) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    current = &setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}

} // namespace zelvo::wizard::bench
