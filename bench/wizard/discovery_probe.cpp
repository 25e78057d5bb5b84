// Time from the device selection page starting its search to the first gateway listed,
// against the simulated gateway's mDNS responder. Sends multicast: run it only through
// discovery.sh, which makes a private network namespace for it.
#include "no_dialogs.h"
#include "zelvo/link/discovery.h"
#include "zelvo/sim/mdns_responder.h"
#include "wizard/shell/mainwindow.h"
#include "wizard/pages/device_selection/page_s.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::bench;

// Each run builds a fresh MainWindow and pumps its events by hand until the list has an entry,
// then keeps the elapsed time. One responder serves all runs, and a run that lists nothing ends
// the program with 1, without any statistics.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so the sample list below is never
    // empty when it is indexed.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    sim::MdnsResponder responder;
    sim::Announcement announcement;
    announcement.instance = QStringLiteral("ZELVO-BENCH");
    announcement.address = QHostAddress(QStringLiteral("127.0.0.1"));
    if (const sim::Result<> started = responder.start(announcement); !started) {
        std::fprintf(stderr, "responder: %s\n", qPrintable(started.error()));
        return 1;
    }

    FixedPortEnumerator none({});
    NoDialogs dialogs;
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        const BrowserFactory real = mdnsBrowserFactory(Timing{});
        StartupOptions options;
        options.ports = &none;
        options.dialogs = &dialogs;
        options.console = [](const QString&) {};
        // Wrapping the real factory puts the clock's start at the moment the search is asked for,
        // which leaves the window's construction out of the figure. The lambda holds `clock` and
        // `real` by reference, so both must outlive the window's search.
        options.browse = [&](const QString& type, ServiceListener& listener) {
            clock.start(); // the page is shown and its search starts here
            return real(type, listener);
        };
        QPointer<MainWindow> window = new MainWindow(options);
        window->show();
        // processEvents does not wait when nothing is pending, so this polls and sees a new entry
        // right after the batch of events that added it.
        while (window->pageS()->listbox()->count() == 0 && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const qint64 ns = clock.nsecsElapsed();
        // The loop ends on an entry or on the time limit, and only the count tells which.
        if (window->pageS()->listbox()->count() == 0) {
            std::fprintf(stderr, "run %d: nothing listed within 10 s\n", run);
            return 1;
        }
        ms.push_back(static_cast<double>(ns) / 1e6);
        delete window.data();
    }
    std::sort(ms.begin(), ms.end());
    // For an even number of runs this is the upper of the two middle values: 20 runs take index
    // 10, the 11th smallest.
    const double median = ms[ms.size() / 2];
    // With 20 runs the index is 20 * 9 / 10 = 18, the 19th smallest.
    const double p90 = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
    std::printf("device selection shown to first gateway listed: median %.1f ms, p90 %.1f ms, "
                "min %.1f ms, max %.1f ms over %d runs\n",
                median, p90, ms.front(), ms.back(), runs);
    // A value below 1 meets the goal: a median of 150 ms prints 0.500.
    std::printf("ratio to the 300 ms goal: %.3f\n", median / 300.0);
    return 0;
}
