// The network road with the real device selection and login pages: a simulated gateway on a
// WebSocket on 127.0.0.1, found by a search that sends nothing (the mDNS search itself is
// tested in its own network namespace).
#include "frame_fixture.h"
#include "scripted_search.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/apply/page6.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/device_selection/page_s.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/shell/wait_line.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <optional>
#include <thread>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// Rows come out in the order they are displayed, so a comparison with the result checks the
// sorting as well as the texts.
QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
    // Listening without naming a port lets the system pick a free one. The number is read before
    // the local server is destroyed on return; from then on the port is closed, and a connection
    // to it is refused at once instead of timing out.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// One simulated gateway and one set of recorders per test. The window is made by open() and
// belongs to the test: a QPointer only watches it, so each test ends with its own delete, while
// the fixture members that the window's callbacks write to still exist.
class NetworkRoad : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest leave out the test body, so no test runs against a
    // gateway that did not start.
    void SetUp() override { ASSERT_TRUE(net.started()) << net.error().toStdString(); }

    // The window on the network road; the search lists `found`.
    QPointer<MainWindow> open(std::vector<ServiceInfo> found) {
        StartupOptions options = testOptions(ports, dialogs, end, &console);
        options.browse = fixedBrowserFactory(std::move(found));
        // Captures the fixture, so the window must not outlive it. The links are only collected in
        // `opened`, and no browser starts.
        options.openUrl = [this](const QUrl& url) { opened << url.toString(); };
        QPointer<MainWindow> w = new MainWindow(options);
        // Not an ASSERT: those return without a value, which a function returning a pointer cannot
        // do.
        EXPECT_TRUE(w->started());
        w->show();
        return w;
    }
    // Found gateways reach the list through the event loop, so the count has to be waited for. The
    // result is handed back, not checked here, so that the caller can ASSERT on it and stop before
    // selecting a row that is not there.
    bool listedCount(MainWindow& w, int count) {
        return waitUntil([&] { return w.pageS()->listbox()->count() == count; }, 5000);
    }
    // Fills the two entries and sends nothing; the next press of Next tries them. It may be called
    // before the login page has shown: the automatic first try then already finds good entries,
    // and one press leads from the device list straight to page 1.
    void logIn(MainWindow& w) {
        w.pageLogin()->plantname()->setText(QStringLiteral("Demo plant"));
        w.pageLogin()->password()->setText(QStringLiteral("demo1234"));
    }

    NetworkGateway net;
    FixedPortEnumerator ports{{}};
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
    QStringList opened;
};

// Walks 0, -1, 1, 2, 3, 4 and back to 0, then forward once more. Every step is a click on the real
// buttons, so the pages, the navigation and the gateway exchange are tested together.
TEST_F(NetworkRoad, LoginThenEveryPageAndBackToANewSearch) {
    QPointer<MainWindow> w = open({net.service()});
    ASSERT_TRUE(listedCount(*w, 1));
    EXPECT_EQ(lines(w->pageS()->listbox()), QStringList{"ZELVO-SIM"});
    EXPECT_EQ(w->pageS()->addresses(), QStringList{net.address()});

    // The first login tries the empty entries: refused, the login page shows, no message.
    w->pageS()->listbox()->setCurrentRow(0);
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), -1);
    EXPECT_EQ(w->navigation()->state().IPselected(), net.address());
    EXPECT_EQ(w->visiblePage(), static_cast<Page*>(w->pageLogin()));
    EXPECT_TRUE(w->prevButton()->isEnabled());
    EXPECT_FALSE(w->pageS()->searching()) << "leaving the page stops the search";

    // A wrong password keeps the login page, still without a message.
    w->pageLogin()->plantname()->setText(QStringLiteral("Demo plant"));
    w->pageLogin()->password()->setText(QStringLiteral("wrong"));
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), -1);
    EXPECT_TRUE(dialogs.shown().empty());

    logIn(*w);
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 1);
    EXPECT_EQ(w->link().snapshot().Jcmd19["plant_name"], "Demo plant");
    // An ASSERT in each round, since every press starts from the page the last one reached; after
    // one wrong page the later results would mean nothing.
    for (int expected : {2, 3, 4}) {
        w->nextButton()->click();
        ASSERT_EQ(w->navigation()->visible(), expected);
        EXPECT_EQ(w->visiblePage()->frame()->isHidden(), false);
    }
    // Four presses from page 4 show 3, 2, 1 and 0. The login page is not among them: Prev on page
    // 1 leads directly to the device list.
    for (int expected : {3, 2, 1, 0}) {
        w->prevButton()->click();
        ASSERT_EQ(w->navigation()->visible(), expected);
    }
    // Back on the device list: emptied, searched anew, Prev gone, page 3 cleaned.
    EXPECT_TRUE(w->pageS()->searching());
    EXPECT_FALSE(w->prevButton()->isEnabled());
    for (const auto& rows : w->page3()->widgets().statusdev) {
        EXPECT_TRUE(rows.empty());
    }
    ASSERT_TRUE(listedCount(*w, 1)) << "listed once again, not twice";

    // Forward again: the login page tries the kept entries at once and is skipped.
    w->pageS()->listbox()->setCurrentRow(0);
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 1);
    EXPECT_EQ(w->pageLogin()->plantname()->text(), "Demo plant");
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

// The login page keeps its rule of no message, but after a typed attempt the gateway refused
// both entries show it until each is edited; the automatic first try marks nothing.
TEST_F(NetworkRoad, ARefusedTypedLoginMarksBothEntriesUntilEachIsEdited) {
    QPointer<MainWindow> w = open({net.service()});
    ASSERT_TRUE(listedCount(*w, 1));
    w->pageS()->listbox()->setCurrentRow(0);
    // The entries are still empty here, so this press makes the automatic try. It is refused and
    // opens the login page, which is the state the two checks for the standard look need.
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), -1);
    QLineEdit* name = w->pageLogin()->plantname();
    QLineEdit* password = w->pageLogin()->password();
    EXPECT_EQ(lookOf(name), Look::Standard) << "the automatic try with empty entries";
    EXPECT_EQ(lookOf(password), Look::Standard);

    name->setText(QStringLiteral("Demo plant"));
    password->setText(QStringLiteral("wrong"));
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), -1);
    EXPECT_EQ(lookOf(name), Look::Invalid);
    EXPECT_EQ(lookOf(password), Look::Invalid);
    EXPECT_TRUE(dialogs.shown().empty());

    // A real key press, as an installer would make it: "wrong" becomes "wron". It changes the
    // password only, which shows that each entry loses its mark by its own edit and not by an edit
    // of the other.
    QTest::keyClick(password, Qt::Key_Backspace);
    EXPECT_EQ(lookOf(password), Look::Standard);
    EXPECT_EQ(lookOf(name), Look::Invalid) << "not edited yet";
    // The name has not been touched since it was marked, and the login still goes through: a
    // marked entry does not hold Next back.
    password->setText(QStringLiteral("demo1234"));
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 1);
    delete w.data();
}

// While a button's exchange waits long, the window says what for and for how long at most; the
// line goes as the exchange ends. The controllers page reads the list as it is shown.
TEST_F(NetworkRoad, TheWaitingLineSaysWhatALongExchangeWaitsFor) {
    QPointer<MainWindow> w = open({net.service()});
    ASSERT_TRUE(listedCount(*w, 1));
    logIn(*w);
    w->pageS()->listbox()->setCurrentRow(0);
    // With the entries already filled, the first press passes the login and reaches page 1, and
    // the second reaches page 2. The next press is then the one that reads the controller list.
    w->nextButton()->click();
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 2);
    QLabel* line = w->waitLine();
    EXPECT_TRUE(line->isHidden());

    // Longer than the shrunk delay of the line, shorter than the reply time-out.
    net.gateway().setScenario(*sim::parseScenario(QStringLiteral("slow:300@11")));
    QStringList seen;
    // Starts true and is combined with every sample, so a single look without the wait cursor
    // makes it false for good. It would also stay true with no samples at all, which is why `seen`
    // must be proved non-empty before this is checked.
    bool waitCursor = true;
    QTimer look;
    // The click below returns only when the page change is over, and by then the line is hidden
    // again. A timer that fires while the exchange waits is what can catch the line on screen.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (line->isVisible()) {
            seen << line->text();
            const QCursor* cursor = QApplication::overrideCursor();
            waitCursor = waitCursor && cursor && cursor->shape() == Qt::WaitCursor;
        }
    });
    look.start(5);
    w->nextButton()->click();
    // Stopped, and the gateway set back to its normal speed, before any ASSERT can leave the test.
    look.stop();
    net.gateway().clearScenario();
    ASSERT_EQ(w->navigation()->visible(), 3);
    ASSERT_FALSE(seen.isEmpty());
    // Sampling every 5 ms collects the same text many times. Reduced to one copy of each, the list
    // shows whether the wording changed during the wait. The sum of 0.25 s and 1.5 s is 1.75 s,
    // which the line gives as 2 s.
    seen.removeDuplicates();
    // Connection and list time-outs shrunk twenty times: 0.25 s + 1.5 s.
    // The number stays with its unit however the line wraps.
    EXPECT_EQ(seen, QStringList{"Waiting for the gateway: controller list read, up to 2\u00a0s"});
    EXPECT_TRUE(waitCursor) << "the wait cursor stays";
    EXPECT_TRUE(line->isHidden()) << "gone once the exchange is over";
    // Qt returns null only when its stack of override cursors is empty, so this also proves that
    // each wait cursor set was taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    delete w.data();
}

// A gateway silent to the Modbus read: the waiting line tells each of the three tries, the
// installer is told that the Modbus page is skipped and what "Configure" leaves out, the review
// says it, and "Configure" ends saying it too, never with a bare "Done!".
TEST_F(NetworkRoad, AModbusReadThatFailsIsSaidAtEveryTurn) {
    QPointer<MainWindow> w = open({net.service()});
    ASSERT_TRUE(listedCount(*w, 1));
    logIn(*w);
    w->pageS()->listbox()->setCurrentRow(0);
    w->nextButton()->click();
    w->nextButton()->click();
    // The two presses above have already reached page 2, so the first round only checks that; the
    // rounds for 3 and 4 press Next before they check.
    for (int page = 2; page <= 4; ++page) {
        if (page > 2)
            w->nextButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page);
    }
    // Set only now, with page 4 showing, so that the pages before it are read from a gateway that
    // answers normally.
    net.gateway().setScenario(*sim::parseScenario(QStringLiteral("silent@36")));
    QLabel* line = w->waitLine();
    QStringList seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (line->isVisible())
            seen << line->text();
    });
    look.start(5);
    // This one press uses up all three tries, about 1.5 s in total, and then passes page 5 by: the
    // wizard goes from 4 to 6.
    w->nextButton()->click();
    look.stop();
    ASSERT_EQ(w->navigation()->visible(), 6);
    // The try number is part of the text, so three different lines remain, in the order they
    // appeared. A try that was never announced, or announced out of turn, would break the
    // comparison.
    seen.removeDuplicates();
    // Reply time-out shrunk twenty times: 0.5 s a try.
    EXPECT_EQ(seen,
              (QStringList{
                  "Waiting for the gateway: Modbus record read, try 1\u00a0of 3, up to 1\u00a0s each",
                  "Waiting for the gateway: Modbus record read, try 2\u00a0of 3, up to 1\u00a0s each",
                  "Waiting for the gateway: Modbus record read, try 3\u00a0of 3, up to 1\u00a0s each"}))
        << seen.join('\n').toStdString();
    const auto shown = dialogs.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, "warning");
    EXPECT_EQ(shown.back().text,
              "The gateway's Modbus settings could not be read in 3 tries (time-out), so the "
              "Modbus page is skipped.\n\n\"Configure\" will neither write the Modbus settings "
              "nor restart the gateway.");
    const QStringList review = w->page6()->reviewLines();
    EXPECT_TRUE(review.contains("Modbus: its settings could not be read in 3 tries (time-out): "
                                "they are not written, and the gateway is not restarted"))
        << review.join('\n').toStdString();

    // Forgets everything the page walk sent, so that the loop below judges only the requests made
    // by "Configure".
    net.gateway().clearRequests();
    w->page6()->widgets().configureButton->click();
    EXPECT_EQ(dialogs.shown().back().kind, "information");
    EXPECT_EQ(dialogs.shown().back().text,
              "Done, except Modbus: its settings could not be read (time-out), so they were not "
              "written and the gateway was not restarted.");
    // Looks at every request "Configure" sent, since the closing message alone would not prove
    // that nothing was written. A request without a "cmd" counts as 0 and so passes both checks.
    for (const ojson& entry : net.gateway().requests()) {
        const int cmd = entry["request"].value("cmd", 0);
        EXPECT_NE(cmd, 37);
        EXPECT_NE(cmd, 31);
    }
    net.gateway().clearScenario();
    delete w.data();
}

TEST_F(NetworkRoad, UnreachableGatewayIsNamedAndTheSearchGoesOn) {
    // The port has to appear both in the service entry and in the expected message, so the text is
    // built once and the number is cut back out of it: section(':', 1) is the part after the
    // colon.
    const QString address = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    QPointer<MainWindow> w = open({{QStringLiteral("ZELVO-0099._http._tcp.local."),
                                    QStringLiteral("127.0.0.1"), address.section(':', 1).toInt()}});
    ASSERT_TRUE(listedCount(*w, 1));
    w->pageS()->listbox()->setCurrentRow(0);
    w->nextButton()->click();
    // The press goes through the login page, whose connection fails, and ends where it started.
    // The search that leaving the list had stopped must therefore be running again.
    EXPECT_EQ(w->navigation()->visible(), 0) << "back on a usable page";
    EXPECT_EQ(w->visiblePage(), static_cast<Page*>(w->pageS()));
    EXPECT_TRUE(w->pageS()->searching());
    EXPECT_FALSE(w->prevButton()->isEnabled());
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Warning");
    EXPECT_TRUE(shown[0].text.contains("ZELVO-0099")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(address)) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("connection refused")) << shown[0].text.toStdString();
    delete w.data();
}

// The counterpart to an unreachable gateway chosen from the list: when the connection fails on a
// press made from the login page, the wizard stays there and does not return to the list, so the
// typed entries are not lost from view.
TEST_F(NetworkRoad, GatewayLostWhileOnTheLoginPageKeepsThatPage) {
    QPointer<MainWindow> w = open({net.service()});
    ASSERT_TRUE(listedCount(*w, 1));
    w->pageS()->listbox()->setCurrentRow(0);
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), -1);
    // Stopped only after the first try was refused, because a gateway missing from the start would
    // never have let the login page stay open.
    net.gateway().stop();
    logIn(*w);
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), -1);
    EXPECT_EQ(w->visiblePage(), static_cast<Page*>(w->pageLogin()));
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("ZELVO-SIM")) << shown[0].text.toStdString();
    delete w.data();
}

TEST_F(NetworkRoad, TypedAddressIsUsedWhenNoLineIsSelected) {
    // Nothing is found, so no line can be selected and the typed text is the only source of an
    // address.
    QPointer<MainWindow> w = open({});
    struct Case {
        QString typed;
        int visible;
        QString says; // empty: no box
        Look field;
    };
    const QString refused = QStringLiteral(
        "The gateway address \"127.0.0.1/x\" is not valid. Type HOST or HOST:PORT, for "
        "example 192.168.1.20 or 192.168.1.20:8080.");
    const Case cases[] = {
        {QString(), 0, QStringLiteral("Select a device!"), Look::Standard},
        {QStringLiteral("127.0.0.1/x"), 0, refused, Look::Invalid},
        {net.address(), -1, QString(), Look::Standard},
    };
    // The cases share one window and depend on their order. The first two leave the wizard on the
    // device list, where the next one starts; the valid address moves on to the login page and so
    // has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The recorder keeps the boxes of all earlier cases, including the one the web page link
        // adds, so each case counts from where it began.
        const std::size_t before = dialogs.shown().size();
        w->pageS()->addressField()->setText(c.typed);
        // While the box shows, the page beneath it shows the field as it is now marked.
        std::optional<Look> lookUnderBox;
        bool curtainUnderBox = false;
        // Runs while the box is open, when the state of the page beneath can still be seen; after
        // the click it might already have changed.
        dialogs.whenShown = [&] {
            lookUnderBox = lookOf(w->pageS()->addressField());
            curtainUnderBox = w->pageArea()->findChild<QWidget*>("pageCurtain") != nullptr;
        };
        w->nextButton()->click();
        // The callback refers to variables of this round. It is cleared before the web page link
        // opens a second box, which would otherwise overwrite what was noted for the first.
        dialogs.whenShown = {};
        EXPECT_EQ(w->navigation()->visible(), c.visible);
        EXPECT_EQ(lookOf(w->pageS()->addressField()), c.field);
        const auto shown = dialogs.shown();
        ASSERT_EQ(shown.size(), before + (c.says.isEmpty() ? 0 : 1));
        if (!c.says.isEmpty()) {
            EXPECT_EQ(shown.back().title, "Warning");
            EXPECT_EQ(shown.back().text, c.says);
            // An empty optional never equals a look, so this also fails if the callback did not
            // run. The curtain check below needs that, because its flag starts out false.
            EXPECT_EQ(lookUnderBox, c.field);
            EXPECT_FALSE(curtainUnderBox);
            // The web page link says the same.
            w->pageS()->webcallback();
            EXPECT_EQ(dialogs.shown().back().text, c.says);
            EXPECT_TRUE(opened.isEmpty());
        }
    }

    // Once the valid address is accepted, it is kept as the chosen gateway just like one picked
    // from the list, and the login that follows uses it.
    EXPECT_EQ(w->navigation()->state().IPselected(), net.address());
    logIn(*w);
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 1);
    delete w.data();
}

TEST_F(NetworkRoad, WebPageLinkOpensTheSelectedGateway) {
    QPointer<MainWindow> w =
        open({net.service(),
              {QStringLiteral("ZELVO-80._http._tcp.local."), QStringLiteral("192.0.2.7"), 80}});
    ASSERT_TRUE(listedCount(*w, 2));
    w->pageS()->webcallback();
    // With nothing selected the link behaves like Next: the same message, no address opened, and
    // the wizard still on the device list.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Select a device!");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w->navigation()->visible(), 0);

    // In natural name order ZELVO-80 comes before ZELVO-SIM.
    w->pageS()->listbox()->setCurrentRow(0);
    w->pageS()->webcallback();
    w->pageS()->listbox()->setCurrentRow(1);
    w->pageS()->webcallback();
    // Two presses, two links, in the order of the selected rows. The service on port 80 gets a
    // link without a port.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("http://192.0.2.7"),
                                   QStringLiteral("http://") + net.address()}));
    delete w.data();
}

// --- the discovery listener -------------------------------------------------------------

TEST(DeviceList, ListenerKeepsBothListsTogetherAndSaysWhatItSkips) {
    // Five names are announced and two are listed. The printer resolves to an address and a port
    // just as the listed ones do, so it is its name that keeps it out; of the others, one has no
    // address and one resolves to nothing.
    ScriptedSearch search;
    search.services = {
        {QStringLiteral("ZELVO-0042._http._tcp.local."), QStringLiteral("10.0.0.42"), 80},
        {QStringLiteral("zelvo-printer._http._tcp.local."), QStringLiteral("10.0.0.9"), 80},
        {QStringLiteral("ZELVO-V6._http._tcp.local."), QString(), 80},
        {QStringLiteral("ZELVO-0043._http._tcp.local."), QStringLiteral("10.0.0.43"), 8123},
    };
    FixedPortEnumerator ports({});
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
    StartupOptions options = testOptions(ports, dialogs, end, &console);
    options.browse = search.factory();
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    // The search is already running after construction alone; this window is never shown.
    ASSERT_NE(search.browser, nullptr);
    // Only the name is announced. Address and port come from the scripted services, as a real
    // search resolves a name after hearing it.
    for (const ServiceInfo& s : search.services) {
        search.add(s.name);
    }
    search.add(QStringLiteral("ZELVO-unresolved._http._tcp.local.")); // nothing resolved
    ASSERT_TRUE(waitUntil([&] { return w->pageS()->listbox()->count() == 2; }, 5000));
    EXPECT_EQ(lines(w->pageS()->listbox()), (QStringList{"ZELVO-0042", "ZELVO-0043"}));
    // Row n of the list and address n belong to the same gateway, and the selection relies on
    // that. Port 80 is left off, while 8123 is kept as part of the address.
    EXPECT_EQ(w->pageS()->addresses(), (QStringList{"10.0.0.42", "10.0.0.43:8123"}));
    EXPECT_EQ(console, QStringList{"error service"});

    // A changed announcement and a goodbye change nothing.
    search.update(search.services[0].name);
    search.remove(search.services[0].name);
    // Lets reports still on their way arrive. Without it the list would look unchanged simply
    // because nothing had been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(w->pageS()->listbox()), (QStringList{"ZELVO-0042", "ZELVO-0043"}));
    EXPECT_EQ(console, (QStringList{"error service", "Service  updated"}));

    // A report on its way when the search stops is dropped with it.
    search.add(search.services[0].name);
    w->pageS()->listbox()->setCurrentRow(1);
    // Row 1 gives the second address, which shows that the row number is carried over to the right
    // gateway. Leaving the page this way also ends the search.
    EXPECT_EQ(w->pageS()->hideSelection(), "10.0.0.43:8123");
    EXPECT_EQ(search.browser, nullptr) << "the search stopped";
    // Gives the late report its chance to arrive; only then does an unchanged count mean that it
    // was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pageS()->listbox()->count(), 2);
    delete w.data();
}

TEST(DeviceList, NothingFoundNamesTheLikelyCauses) {
    ScriptedSearch search;
    // Known to the search but not announced until the end of the test, so the list stays empty
    // long enough for the hint to appear.
    search.services = {
        {QStringLiteral("ZELVO-1._http._tcp.local."), QStringLiteral("10.0.0.1"), 80}};
    FixedPortEnumerator ports({});
    AnsweringDialogs dialogs;
    EndRecorder end;
    StartupOptions options = testOptions(ports, dialogs, end);
    options.browse = search.factory();
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    w->show();
    QLabel* hint = w->pageS()->hintLabel();
    EXPECT_TRUE(hint->isHidden()) << "not before the wait is over";
    // Settles the layout first, since the position taken next is compared with the one after the
    // hint has appeared.
    QCoreApplication::processEvents();
    QLineEdit* field = w->pageS()->addressField();
    const QPoint fieldAt = field->mapTo(w.data(), QPoint());
    ASSERT_TRUE(waitUntil([&] { return !hint->isHidden(); }, 5000));
    QCoreApplication::processEvents();
    for (const char* cause : {"subnet", "VLAN", "firewall", "5353", "network adapter",
                              "type the gateway's address below"}) {
        EXPECT_TRUE(hint->text().contains(QLatin1String(cause))) << cause;
    }
    // The whole text shows, as wide as the list, and the field beneath stays where it was.
    EXPECT_EQ(field->mapTo(w.data(), QPoint()), fieldAt);
    EXPECT_EQ(hint->width(), w->pageS()->listbox()->width());
    // heightForWidth gives the height the wrapped text needs at the label's present width. A
    // smaller label would cut off its last lines.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    // Both points are in window coordinates: the lower edge of the hint must not reach below the
    // upper edge of the address field.
    EXPECT_LE(hint->mapTo(w.data(), QPoint(0, hint->height())).y(), fieldAt.y());
    search.add(search.services[0].name);
    EXPECT_TRUE(waitUntil([&] { return hint->isHidden(); }, 5000)) << "a listed gateway hides it";
    delete w.data();
}

TEST(DeviceList, SearchThatCannotStartLeavesTheAddressField) {
    FixedPortEnumerator ports({});
    AnsweringDialogs dialogs;
    EndRecorder end;
    StartupOptions options = testOptions(ports, dialogs, end);
    // A browse function returns either a running browser or a text saying why there is none; this
    // one returns the text.
    options.browse = [](const QString&, ServiceListener&) -> StartedBrowser {
        return QStringLiteral("cannot join the mDNS group");
    };
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    w->show();
    // Checked without waiting: a search that failed to start has nothing to wait for, so its
    // reason shows at once, and in the hint rather than in a box.
    EXPECT_FALSE(w->pageS()->hintLabel()->isHidden());
    EXPECT_TRUE(w->pageS()->hintLabel()->text().contains("cannot join the mDNS group"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(w->navigation()->visible(), 0);
    delete w.data();
}

} // namespace

// Back on the device list and on to another gateway: every page shows that gateway's own values,
// nothing the pages held for the first one, so "Configure" cannot hand one gateway's addresses,
// clock rule or Modbus settings to the next.
TEST_F(NetworkRoad, AnotherGatewayShowsItsOwnValuesOnEveryPage) {
    NetworkGateway other;
    ASSERT_TRUE(other.started()) << other.error().toStdString();
    // Starts from the default state, so the login that works for the first gateway works here too.
    // The address, the clock rule and the boot delay are changed to values that are looked for at
    // the end on pages 4, 2 and 5.
    ojson state = sim::SimulatedGateway::defaultState();
    state["plant"]["unit_name"] = "Other unit";
    state["network"]["ip_addr"] = "192.168.9.9";
    state["clock"]["rtc_dst"] = 3;
    state["modbus"]["boot_delay"] = 77;
    other.gateway().setState(state);

    // The names fix the order of the rows: ZELVO-A is row 0 and ZELVO-B is row 1.
    QPointer<MainWindow> w = open({net.service(QStringLiteral("ZELVO-A")),
                                   other.service(QStringLiteral("ZELVO-B"))});
    ASSERT_TRUE(listedCount(*w, 2));
    w->pageS()->listbox()->setCurrentRow(0);
    w->nextButton()->click();
    logIn(*w);
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 1);
    for (int page = 2; page <= 5; ++page) {
        w->nextButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page);
    }
    ASSERT_EQ(w->page4()->widgets().ipaddress->text(), "192.168.1.50");
    // Typed for A, not written.
    w->page4()->widgets().ipaddress->setText(QStringLiteral("192.168.1.77"));
    // Four presses lead from page 5 to page 1 without a question. The edit on page 4 is lost only
    // when the gateway is left, so only the next press has to ask.
    for (int page = 4; page >= 1; --page) {
        w->prevButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page);
    }
    // Going back drops that edit: asked first, with Cancel as the default, and Cancel stays.
    ASSERT_TRUE(dialogs.shown().empty());
    // The answers are used in turn: Cancel for the first question, OK for the second. The first
    // press therefore stays on page 1 with the edit kept, and the second reaches the device list.
    dialogs.okAnswers = {false, true};
    w->prevButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().kind, "okCancel");
    EXPECT_EQ(dialogs.shown().back().defaultButton, QMessageBox::Cancel);
    EXPECT_TRUE(dialogs.shown().back().text.contains("4. IP Address"))
        << dialogs.shown().back().text.toStdString();
    EXPECT_EQ(w->page4()->widgets().ipaddress->text(), "192.168.1.77");
    w->prevButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 0);
    ASSERT_TRUE(listedCount(*w, 2));
    w->pageS()->listbox()->setCurrentRow(1);
    // One press is enough here, because the login page still holds the entries typed for the first
    // gateway and the second accepts them as well.
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 1);
    ASSERT_EQ(w->navigation()->state().IPselected(), other.address());
    for (int page = 2; page <= 5; ++page) {
        w->nextButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page);
    }
    // The defaults or the edit made for the first gateway would show as other values here, so a
    // page that kept its old contents is caught.
    EXPECT_EQ(w->page4()->widgets().ipaddress->text(), "192.168.9.9");
    EXPECT_EQ(w->page5()->widgets().boot_delay->text(), "77");
    // The clock choice is reached through Page2 itself. The cast gives null if the window holds
    // another kind of page there, and the ASSERT stops before it is used.
    auto* clock = dynamic_cast<Page2*>(w->page2());
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->clockChoice().rtcDst, 3);
    delete w.data();
}
