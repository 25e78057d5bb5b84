// The device selection page with the real mDNS search, against the simulated gateway's
// responder, inside a private network namespace (see run-in-netns.sh).
#include "zelvo/sim/gateway.h"
#include "zelvo/sim/mdns_responder.h"
#include "wizard/shell/mainwindow.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/device_selection/page_s.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

namespace zelvo::wizard {
namespace {

// Answers the wizard's dialogs without opening one, so nothing blocks the test. Messages are
// collected in shown without their titles, questions get a no, and file choices come back as an
// empty path.
class QuietDialogs final : public Dialogs {
public:
    void warning(const QString&, const QString& text) override { shown << text; }
    void error(const QString&, const QString& text) override { shown << text; }
    void information(const QString&, const QString& text) override { shown << text; }
    bool okCancel(const QString&, const QString&, Consequence) override { return false; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList shown;
};

// Runs the Qt event loop on the calling thread until done() holds, or returns false after limitMs.
// The condition is tested before the clock, so one that already holds succeeds at once.
template <typename Pred> bool waitUntil(Pred done, int limitMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

TEST(DevicePage, FoundGatewayLoginAndBackToANewSearch) {
    sim::Options simOptions;
    simOptions.serial = false;
    sim::SimulatedGateway gateway(simOptions);
    const sim::Result<> started = gateway.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    sim::MdnsResponder responder;
    sim::Announcement announcement;
    announcement.instance = QStringLiteral("ZELVO-0042");
    announcement.address = QHostAddress(QStringLiteral("127.0.0.1"));
    // The gateway has to be started first: the port to announce is read from it.
    announcement.port = gateway.wsPort();
    const sim::Result<> announcing = responder.start(announcement);
    ASSERT_TRUE(announcing) << announcing.error().toStdString();

    FixedPortEnumerator none({});
    QuietDialogs dialogs;
    QStringList console;
    StartupOptions options;
    options.ports = &none;
    options.dialogs = &dialogs;
    // shrunk() replaces the whole timing, so the longer resolve time-out has to be set after it,
    // and the browser factory below has to be made after both.
    options.timing = Timing::shrunk(20);
    options.timing.mdnsResolveTimeout = milliseconds(2000);
    options.waits = WizardTiming::shrunk(100);
    // Does nothing, so the wizard cannot end the test process.
    options.endProcess = [](int, EndMode) {};
    options.console = [&console](const QString& line) { console << line; };
    options.browse = mdnsBrowserFactory(options.timing);
    // The options point to none, dialogs and console, which therefore have to outlive the window.
    // QPointer turns null if the window is destroyed earlier, and the delete at the end is then
    // harmless.
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    w->show();
    QListWidget* list = w->pageS()->listbox();
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
    EXPECT_EQ(list->item(0)->text(), "ZELVO-0042");

    list->setCurrentRow(0);
    w->nextButton()->click();
    // Checked straight after the click, with no waiting: the page change and the end of the search
    // belong to the click itself.
    ASSERT_EQ(w->navigation()->visible(), -1) << dialogs.shown.join(' ').toStdString();
    EXPECT_FALSE(w->pageS()->searching());

    // Back: the list is emptied and a new search lists the gateway once again.
    w->prevButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 0);
    EXPECT_TRUE(w->pageS()->searching());
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
    EXPECT_EQ(list->item(0)->text(), "ZELVO-0042");

    // The new search filled the list afresh, so the row is selected again. With both login fields
    // filled beforehand, one press of Next goes through to 1, where the earlier press with
    // untouched fields stopped at -1.
    list->setCurrentRow(0);
    w->pageLogin()->plantname()->setText(QStringLiteral("Demo plant"));
    w->pageLogin()->password()->setText(QStringLiteral("demo1234"));
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 1) << dialogs.shown.join(' ').toStdString();
    // Covers the whole run, the first press of Next included.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Deleted here, while the objects its options point to still exist.
    delete w.data();
}

} // namespace
} // namespace zelvo::wizard
