// The set-up tool: one window leading the installer through the pages.
#include "settings/documents/records.h"
#include "wizard/kit/language.h"
#include "wizard/shell/command_line.h"
#include "wizard/shell/mainwindow.h"
#include "zelvo/link/discovery.h"
#include "zelvo/link/ports.h"

#ifdef ZELVO_WITH_SIMULATED_GATEWAY
#include "zelvo/sim/gateway.h"
#endif

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

#ifdef ZELVO_WITH_SIMULATED_GATEWAY
constexpr bool kWithSimulatedGateway = true;
#else
constexpr bool kWithSimulatedGateway = false;
#endif

} // namespace

int main(int argc, char** argv) {
    // Read before the application object exists: --help, --version and a mistyped option
    // open no window, need no display and send nothing.
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        words << QString::fromLocal8Bit(argv[i]);
    }
    using zelvo::wizard::CommandLine;
    const CommandLine line = zelvo::wizard::parseCommandLine(words, kWithSimulatedGateway);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(zelvo::wizard::usageText(kWithSimulatedGateway)), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("zelvo %s\n", ZELVO_VERSION);
        return 0;
    case CommandLine::Action::Usage:
        std::fprintf(stderr, "zelvo: %s\n%s", qPrintable(line.error),
                     qPrintable(zelvo::wizard::usageText(kWithSimulatedGateway)));
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    QApplication app(argc, argv);
    // The window speaks the desktop's language unless --lang names one; the title, the
    // gateway's own words and anything printed stay as they are.
    zelvo::wizard::installLanguage(
        zelvo::wizard::chooseLanguage(line.language, QLocale().uiLanguages()));

    std::optional<zelvo::FixedPortEnumerator> ports;
    zelvo::wizard::StartupOptions options;
    options.serialPath = line.serialPath;
    if (!line.tracePath.isEmpty()) {
        auto trace = std::make_shared<zelvo::Trace>(
            line.tracePlantFile ? zelvo::PlantFileInTrace::Kept : zelvo::PlantFileInTrace::Masked);
        if (const auto opened = trace->open(line.tracePath); !opened) {
            std::fprintf(stderr, "zelvo: cannot write the trace %s: %s\n",
                         qPrintable(line.tracePath), qPrintable(opened.error()));
            return 2;
        }
        options.trace = std::move(trace);
    }
    // Each gateway's settings as found, kept under the state folder before the first write.
    options.records = std::make_shared<zelvo::settings::AsFoundRecords>();
    // Gateways on the network are found by mDNS.
    options.browse = zelvo::mdnsBrowserFactory(options.timing);
#ifdef ZELVO_WITH_SIMULATED_GATEWAY
    // Demo only: a simulated gateway in this process, presented as a USB gateway's port.
    std::unique_ptr<zelvo::sim::SimulatedGateway> gateway;
    zelvo::BrowserFactory simulatedNetwork;
    if (line.simulatedGateway || line.simulatedNetworkGateway) {
        // The USB demo presents the gateway's pseudo-terminal as a USB gateway's port. The
        // network demo puts it on a WebSocket on 127.0.0.1, listed on the device selection page
        // as if found, without any multicast, and looks for no USB gateway. Plant "Demo plant",
        // password "demo1234".
        zelvo::sim::Options simOptions;
        simOptions.serial = line.simulatedGateway;
        simOptions.websocket = !line.simulatedGateway;
        gateway = std::make_unique<zelvo::sim::SimulatedGateway>(simOptions);
        if (const zelvo::sim::Result<> started = gateway->start(); !started) {
            std::fprintf(stderr, "simulated gateway: %s\n", qPrintable(started.error()));
            return 1;
        }
        if (line.simulatedGateway) {
            const QString pty = gateway->ptyPath();
            ports.emplace(std::vector<zelvo::SerialPortEntry>{
                {pty, QStringLiteral("Simulated gateway"),
                 QStringLiteral("USB VID:PID=0483:5740 SER=SIM LOCATION=1-1"), pty}});
        } else {
            ports.emplace(std::vector<zelvo::SerialPortEntry>{});
            simulatedNetwork =
                zelvo::fixedBrowserFactory({{QStringLiteral("ZELVO-SIM._http._tcp.local."),
                                             QStringLiteral("127.0.0.1"), gateway->wsPort()}});
        }
    }
    if (simulatedNetwork) {
        options.browse = simulatedNetwork;
    }
#endif

    options.ports = ports ? &*ports : nullptr;
    QPointer<zelvo::wizard::MainWindow> window = new zelvo::wizard::MainWindow(options);
    if (!window->started()) {
        // Start-up was cut short by a link fault; its closing box ends the process (a report
        // still queued is handled here).
        QCoreApplication::processEvents();
        delete window.data();
        return 1;
    }
    window->show();
    const int status = app.exec();
    delete window.data();
    return status;
}
