// The commissioning report of a gateway with 250 controllers, as PDF and as HTML, timed against
// `config get` of the same gateway (the simulated one, on a pseudo-terminal). Each run reads the
// gateway as the command would: the snapshot, then what the document needs.
//
//   report_bench [--runs N]
//
// Prints per kind the median of N runs (5 by default) of reading and writing, the part spent
// laying the report out and writing it, and the ratio to `config get`.
#include "zelvo/link/link.h"
#include "zelvo/report/render.h"
#include "settings/documents/document_writer.h"
#include "settings/documents/settings_file.h"
#include "zelvo/sim/gateway.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace zelvo;

constexpr int kControllers = 250;

ojson plant() {
    ojson list = ojson::array();
    for (int i = 0; i < kControllers; ++i) {
        const int group = i % 5;
        ojson c{{"unit_name", "Controller " + std::to_string(i)},
                {"serial_number", "SN-" + std::to_string(i)},
                {"emulated", false},
                {"online", i % 7 != 0},
                {"com_port", group < 4 ? group : 11},
                {"device_addr", i / 5 + 1},
                {"device_id", "DV-" + std::to_string(100000 + i)},
                {"build", "2.3.7"},
                {"packet_recv", 1000 + i},
                {"packet_sent", 990 + i},
                {"status_code", 0}};
        if (group == 4)
            c["Profile"] = "profile_" + std::to_string(i);
        list.push_back(std::move(c));
    }
    return list;
}

struct Times {
    double totalMs = 0;  // snapshot, reads and the file
    double renderMs = 0; // laying out and writing the file alone
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

    sim::Options options;
    options.websocket = false;
    sim::SimulatedGateway gateway(options);
    if (const auto started = gateway.start(); !started) {
        std::fprintf(stderr, "simulated gateway: %s\n", qPrintable(started.error()));
        return 1;
    }
    ojson state = sim::SimulatedGateway::defaultState();
    state["controllers"] = plant();
    gateway.setState(state);
    Timing timing;
    timing.serialPause = std::chrono::milliseconds(1);
    // The snapshot read waits out lines a gateway might send unasked; the simulated one sends
    // none, and the wait would drown what is measured.
    timing.serialSilence = std::chrono::milliseconds(20);
    Link link(timing);
    link.setConsole([](const QString&) {});
    if (link.openSerialPath(gateway.ptyPath()).failed()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(gateway.ptyPath()));
        return 1;
    }
    QTemporaryDir dir;

    // One run: the snapshot read afresh, then `work` (which times its own rendering part).
    const auto measure = [&](const std::function<double()>& work) {
        std::vector<double> totals, renders;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clock;
            clock.start();
            if (link.ReadDeviceUSB() != LinkFailure::None) {
                std::fprintf(stderr, "snapshot read failed\n");
                std::exit(1);
            }
            const double render = work();
            totals.push_back(double(clock.nsecsElapsed()) / 1e6);
            renders.push_back(render);
        }
        return Times{median(totals), median(renders)};
    };
    const Times get = measure([&] {
        const auto doc = settings::gatewayDocument(link, false);
        QElapsedTimer clock;
        clock.start();
        settings::writeSettingsDocument(dir.filePath(QStringLiteral("get.json")),
                                        QByteArray::fromStdString(doc->dump(2)), false);
        return double(clock.nsecsElapsed()) / 1e6;
    });
    const auto reportRun = [&](const char* name) {
        return measure([&, name] {
            const settings::ReportDocument report =
                settings::gatewayReport(link, QDateTime::currentDateTime());
            QElapsedTimer clock;
            clock.start();
            if (const auto e = report::writeReport(report, dir.filePath(QString::fromLatin1(name))))
                std::fprintf(stderr, "%s\n", qPrintable(*e));
            return double(clock.nsecsElapsed()) / 1e6;
        });
    };
    const Times pdf = reportRun("report.pdf");
    const Times html = reportRun("report.html");

    std::printf("%d controllers, median of %d runs over a pseudo-terminal\n", kControllers, runs);
    std::printf("config get   %8.1f ms (writing the file %6.1f ms)\n", get.totalMs, get.renderMs);
    for (const auto& [name, t] :
         {std::pair<const char*, Times>{"report PDF ", pdf}, {"report HTML", html}})
        std::printf("%s  %8.1f ms (laying out and writing %6.1f ms)  %.2f x config get\n", name,
                    t.totalMs, t.renderMs, t.totalMs / get.totalMs);
    return 0;
}
