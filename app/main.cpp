// The set-up tool: one window leading the installer through the pages.
#include "zelvo/link/discovery.h"
#include "zelvo/link/ports.h"
#include "zelvo/wizard/mainwindow.h"

#ifdef ZELVO_WITH_SIMULATED_GATEWAY
#include "zelvo/sim/gateway.h"
#endif

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    std::optional<zelvo::FixedPortEnumerator> ports;
    zelvo::wizard::StartupOptions options;
    const QStringList args = QCoreApplication::arguments();
    for (const char* name : {"--serial", "--trace"}) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        if (at < 0) {
            continue;
        }
        if (at + 1 >= args.size() || args[at + 1].isEmpty()) {
            std::fprintf(stderr, "zelvo: %s needs a value\n", name);
            return 2;
        }
        const QString value = args[at + 1];
        if (QLatin1String(name) == QLatin1String("--serial")) {
            options.serialPath = value;
            continue;
        }
        auto trace = std::make_shared<zelvo::Trace>();
        QString why;
        if (!trace->open(value, &why)) {
            std::fprintf(stderr, "zelvo: cannot write the trace %s: %s\n", qPrintable(value),
                         qPrintable(why));
            return 2;
        }
        options.trace = std::move(trace);
    }
    // Gateways on the network are found by mDNS.
    options.browse = zelvo::mdnsBrowserFactory(options.timing);
#ifdef ZELVO_WITH_SIMULATED_GATEWAY
    // Demo only: a simulated gateway in this process, presented as a USB gateway's port.
    std::unique_ptr<zelvo::sim::SimulatedGateway> gateway;
    zelvo::BrowserFactory simulatedNetwork;
    if (QCoreApplication::arguments().contains(QStringLiteral("--simulated-gateway"))) {
        zelvo::sim::Options simOptions;
        simOptions.serial = true;
        simOptions.websocket = false;
        gateway = std::make_unique<zelvo::sim::SimulatedGateway>(simOptions);
        QString error;
        if (!gateway->start(&error)) {
            std::fprintf(stderr, "simulated gateway: %s\n", qPrintable(error));
            return 1;
        }
        const QString pty = gateway->ptyPath();
        ports.emplace(std::vector<zelvo::SerialPortEntry>{
            {pty, QStringLiteral("Simulated gateway"),
             QStringLiteral("USB VID:PID=0483:5740 SER=SIM LOCATION=1-1"), pty}});
    } else if (QCoreApplication::arguments().contains(
                   QStringLiteral("--simulated-network-gateway"))) {
        // Demo of the network road: a simulated gateway on a WebSocket on 127.0.0.1, listed on
        // the device selection page as if found, without any multicast. No USB gateway is
        // looked for. Plant "Demo plant", password "demo1234".
        zelvo::sim::Options simOptions;
        simOptions.serial = false;
        simOptions.websocket = true;
        gateway = std::make_unique<zelvo::sim::SimulatedGateway>(simOptions);
        QString error;
        if (!gateway->start(&error)) {
            std::fprintf(stderr, "simulated gateway: %s\n", qPrintable(error));
            return 1;
        }
        ports.emplace(std::vector<zelvo::SerialPortEntry>{});
        simulatedNetwork =
            zelvo::fixedBrowserFactory({{QStringLiteral("ZELVO-SIM._http._tcp.local."),
                                         QStringLiteral("127.0.0.1"), gateway->wsPort()}});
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
