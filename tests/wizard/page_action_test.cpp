// Button actions of the pages over the network against a gateway that stops answering or
// answers nonsense: one warning per action naming it and the reason, nothing sent after the
// exchange that failed, and the status line saying that the gateway does not answer; and the
// gateway's settings kept as found before the first write.
#include "page12_fixture.h"
#include "settings/documents/records.h"
#include "settings/groups/gateway_info.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/plant/page1.h"
#include "zelvo/link/address.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

namespace zelvo::wizard::testing {
namespace {

// Tests press page buttons while the simulated gateway stays silent, drops the connection or
// replies with something unusable, then check the requests it received and the dialogs recorded.
// The gateway and the link are shared by the whole suite, so SetUp() logs in afresh on a default
// state and TearDown() removes any fault left behind. Pages are built inside the tests on the
// shared `ctx` and `area`. The usual order is to show the page, clear the request log, press, and
// then compare sentCommands() and warnings(). Status polls run when a test fires their timer by
// hand.
class NetworkActionTest : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() {
        Timing timing;
        // A gateway that does not answer is given up after this long.
        timing.wsReplyTimeout = std::chrono::milliseconds(300);
        startNetworkSuite(sim::Options(), timing);
    }

    void SetUp() override {
        GatewaySuite::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so it has to be
        // asked for here before the link is used.
        if (HasFatalFailure())
            return;
        logIn();
        window = std::make_unique<QWidget>();
        // The window is the parent and deletes `area`; the raw pointer must not be deleted
        // separately.
        area = new QWidget(window.get());
        ctx.link = s_link.get();
        ctx.dialogs = &dialogs;
        ctx.pollTimers = pollTimers.factory();
        // A request to close is recorded instead of carried out. TearDown() expects the list to be
        // empty, so a failure in these tests may warn but must not close the window.
        ctx.CloseForFatal = [this](FatalFault fault) { closedFor.push_back(toText(fault)); };
        ctx.host = &host;
    }
    void TearDown() override {
        s_gateway->clearScenario();
        // A poll exchange still under way ends within this test.
        s_link->setTrace(nullptr);
        QCoreApplication::processEvents();
        GatewaySuite::TearDown();
        // Checked last, so that a close requested while the remaining events were processed is
        // caught too.
        EXPECT_TRUE(closedFor.empty());
    }

    // A fresh gateway, logged in to with its snapshot read.
    static void logIn() {
        // A fault left set could hit the login itself, so it is cleared before anything is sent.
        // The login must then succeed before ReadDevice() can fill the snapshot that the pages
        // work from.
        s_gateway->clearScenario();
        s_gateway->setState(sim::SimulatedGateway::defaultState());
        const auto uri = gatewayUri(QStringLiteral("127.0.0.1:%1").arg(s_gateway->wsPort()));
        ASSERT_TRUE(uri);
        ASSERT_EQ(s_link->login(*uri, QStringLiteral("Demo plant"), QStringLiteral("demo1234")),
                  LinkFailure::None);
        ASSERT_EQ(s_link->ReadDevice(), LinkFailure::None);
    }
    static void scenario(const char* text) {
        s_gateway->setScenario(*sim::parseScenario(QString::fromLatin1(text)));
    }
    // The commands the gateway received since the last clear, the status requests left out.
    static std::vector<int> sentCommands() {
        std::vector<int> out;
        for (const ojson& entry : s_gateway->requests()) {
            const ojson& r = entry["request"];
            // A request that is not an object, or has no command, counts as -1. That value passes
            // the filter below, so it shows up in the comparison instead of vanishing.
            const int cmd = r.is_object() ? r.value("cmd", -1) : -1;
            if (cmd != 30 && cmd != 33)
                out.push_back(cmd);
        }
        return out;
    }
    // Joins title and text, as in "Warning | Save Config. failed: ...". Boxes of other kinds are
    // left out, so tests that allow just one box also count dialogs.calls.
    std::vector<QString> warnings() const {
        std::vector<QString> out;
        for (const auto& call : dialogs.calls)
            if (call.kind == "warning")
                out.push_back(call.title + QStringLiteral(" | ") + call.text);
        return out;
    }

public: // (the cases' presses reach the page's surroundings)
    using GatewaySuite::s_gateway;
    using GatewaySuite::s_link;

    ScriptedDialogs dialogs;
    ManualPollTimers pollTimers;
    PageServices ctx;
    NavigationState host; // the navigation's state, without a navigation
    std::unique_ptr<QWidget> window;
    QWidget* area = nullptr;
    std::vector<QString> closedFor;
};

// The leading space matters, as this is appended to a finished sentence. It belongs to failures
// where no reply came; a reply that arrived but cannot be used is reported without it.
const QString kCheckNetwork =
    QStringLiteral(" Check the network between this computer and the gateway.");

TEST_F(NetworkActionTest, SaveConfigStopsAtTheFirstWriteWithoutAUsableReplyAndSaysSoOnce) {
    struct Case {
        const char* scenario;
        std::vector<int> sent;
        QString warning; // empty: none
    };
    // Save Config. sends the plant write (20), the cloud write (27) and then reads the plant
    // record back (19). A fault cuts the list after the command it hits: not-json@27 leaves {20,
    // 27}, and the read is not sent.
    const Case cases[] = {
        {"silent@20",
         {20},
         "Save Config. failed: the plant write (command 20) got no reply (time-out)." +
             kCheckNetwork},
        {"drop-connection@20",
         {20},
         "Save Config. failed: the plant write (command 20) got no reply (connection dropped)." +
             kCheckNetwork},
        {"not-json@27",
         {20, 27},
         "Save Config. failed: the cloud write (command 27) got a reply it cannot use (reply "
         "not JSON)."},
        {"silent@19",
         {20, 27, 19},
         "Save Config. failed: the plant record read (command 19) got no reply (time-out)." +
             kCheckNetwork},
        {"no-status@20", {20, 27, 19}, {}}, // a JSON reply: the write's reply is not looked into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Logging in again restores the default state for each case, so nothing written in one
        // case is found by the next.
        logIn();
        dialogs.calls.clear();
        Page1 page(ctx, area);
        page.show();
        page.widgets().PlantCategory->setText(QStringLiteral("Cheese"));
        s_gateway->clearRequests();
        // The fault is set once the page has been shown and the log cleared, so it meets the
        // button press and not the page's own reading.
        scenario(c.scenario);
        page.widgets().saveButton->click();
        s_gateway->clearScenario();
        EXPECT_EQ(sentCommands(), c.sent);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(warnings().empty());
            // The field held the typed "Cheese", so "Dairy" can only have come from the record
            // read after the writes.
            EXPECT_EQ(page.widgets().PlantCategory->text(), "Dairy")
                << "refilled from the record read back";
        } else {
            EXPECT_EQ(warnings(), std::vector<QString>{"Warning | " + c.warning});
            // warnings() skips other kinds of box, so the total is checked as well.
            EXPECT_EQ(dialogs.calls.size(), 1u) << "one box per action";
            EXPECT_EQ(page.widgets().PlantCategory->text(), "Cheese") << "the edit stays as typed";
        }
        page.hide(Direction::Back);
    }
}

TEST_F(NetworkActionTest, EveryWritingButtonNamesItselfWhenTheGatewayIsSilent) {
    struct Case {
        const char* action;
        const char* scenario;
        // Takes the fixture as a parameter because the table's lambdas capture nothing. A test
        // body may not reach protected members through a reference to the base fixture, which is
        // why the members used here are public.
        std::function<void(NetworkActionTest&)> press;
        std::vector<int> sent;
        const char* step;
    };
    const Case cases[] = {
        {"Erase Config.",
         "silent@12",
         [](NetworkActionTest& t) {
             Page1 page(t.ctx, t.area);
             page.show();
             t.s_gateway->clearRequests();
             page.widgets().eraseButton->click();
             EXPECT_EQ(page.widgets().plantname->text(), "Demo plant") << "nothing was erased";
             page.hide(Direction::Back);
         },
         {12},
         "controller write (command 12)"},
        {"Export plant file",
         "silent@35",
         [](NetworkActionTest& t) {
             Page1 page(t.ctx, t.area);
             page.show();
             t.s_gateway->clearRequests();
             page.widgets().exportButton->click();
             page.hide(Direction::Back);
         },
         {35},
         "plant file export (command 35)"},
        {"Set time settings",
         "silent@14",
         [](NetworkActionTest& t) {
             Page2 page(t.ctx, t.area);
             page.show();
             t.s_gateway->clearRequests();
             page.widgets().setButton->click();
             page.hide();
         },
         {14},
         "clock write (command 14)"},
        {"Autoaddress",
         "silent@12",
         [](NetworkActionTest& t) {
             Page3 page(t.ctx, t.area);
             page.show();
             // Autoaddress needs a Com port chosen. This is done before the log is cleared, so
             // that anything the choice sends is not counted as part of the press.
             page.widgets().menu->setCurrentIndex(
                 page.widgets().menu->findText(QStringLiteral("Com 1")));
             t.s_gateway->clearRequests();
             page.widgets().autoButton->click();
             page.hide();
         },
         {12},
         "controller write (command 12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        dialogs.calls.clear();
        // Set before the page is even shown, which does no harm to the showing because the fault
        // is tied to the one command that the button writes.
        scenario(c.scenario);
        c.press(*this);
        s_gateway->clearScenario();
        EXPECT_EQ(sentCommands(), c.sent);
        // For the clock button this builds "Warning | Set time settings failed: the clock write
        // (command 14) got no reply (time-out)." followed by the network hint.
        EXPECT_EQ(warnings(),
                  std::vector<QString>{QStringLiteral("Warning | %1 failed: the %2 got "
                                                      "no reply (time-out).")
                                           .arg(QLatin1String(c.action), QLatin1String(c.step)) +
                                       kCheckNetwork});
        // An okCancel box is the question asked before an action and may appear; besides it there
        // must be exactly one box, the warning.
        EXPECT_EQ(std::ranges::count_if(dialogs.calls,
                                        [](const auto& call) { return call.kind != "okCancel"; }),
                  1)
            << "one box per action, nothing else";
    }
}

// "Save Config." pressed while the status poll's read is under way on a gateway that has gone
// silent: the poll gives the link up at once, the write waits its one time-out, and the status
// read is asked again after it; the status line hears of that read's one time-out only then.
TEST_F(NetworkActionTest, AnActionStartedDuringAPollOnASilentGatewayWaitsOneTimeOut) {
    Page1 page(ctx, area);
    page.show();
    ASSERT_EQ(page.widgets().labserv->text(), "Internet Status: Connected to Zelvo");
    page.widgets().PlantCategory->setText(QStringLiteral("Cheese"));
    dialogs.calls.clear();
    // Without a command number the silence covers all requests, so both the poll's read and the
    // write go unanswered.
    scenario("silent");
    s_gateway->clearRequests();
    // sentCommands() would drop the status request 30, and its place around the write is what this
    // test is about.
    const auto received = [] {
        std::vector<int> out;
        for (const ojson& entry : s_gateway->requests())
            out.push_back(entry["request"].is_object() ? entry["request"].value("cmd", -1) : -1);
        return out;
    };
    ASSERT_EQ(pollTimers.fire(), 1);
    // The press has to come while the read is under way, so the test waits until the gateway has
    // received it. Pressing earlier could put the write first and test something else.
    ASSERT_TRUE(waitUntil([&] { return received() == std::vector<int>{30}; }));

    page.widgets().saveButton->click();
    EXPECT_EQ(warnings(),
              std::vector<QString>{"Warning | Save Config. failed: the plant write (command 20) "
                                   "got no reply (time-out)." +
                                   kCheckNetwork});
    EXPECT_EQ(page.widgets().labserv->text(), "Internet Status: Connected to Zelvo")
        << "the poll's read was cut short, not waited out before the write";
    EXPECT_EQ(pollTimers.armed(), 0) << "its step is still under way";

    // The timer is armed again when the poll's step ends, which makes this the sign that the
    // repeated status read has had its time-out.
    ASSERT_TRUE(waitUntil([&] { return pollTimers.armed() == 1; }));
    EXPECT_EQ(page.widgets().labserv->text(), "The gateway does not answer (time-out)");
    // The first 30 is the read that was cut short, 20 is the write, and the second 30 is the
    // status read asked again.
    EXPECT_EQ(received(), (std::vector<int>{30, 20, 30}));
    s_gateway->clearScenario();
    page.hide(Direction::Back);
}

TEST_F(NetworkActionTest, StatusLineSaysTheGatewayDoesNotAnswerUntilItDoesAgain) {
    Page1 page(ctx, area);
    page.show();
    ASSERT_EQ(page.widgets().labserv->text(), "Internet Status: Connected to Zelvo");
    // One complete poll: fires the single armed timer, then waits until it is armed again, which
    // happens after the answer or time-out has been dealt with. The label can be checked right
    // after it returns true.
    const auto tick = [&] {
        return pollTimers.fire() == 1 && waitUntil([&] { return pollTimers.armed() == 1; });
    };
    scenario("silent@30");
    ASSERT_TRUE(tick());
    EXPECT_EQ(page.widgets().labserv->text(), "The gateway does not answer (time-out)");
    EXPECT_EQ(page.widgets().labserv->styleSheet(), "QLabel { color: red; }");
    EXPECT_EQ(page.cmd30(), 0) << "the last code is kept for later";
    s_gateway->clearScenario();
    ASSERT_TRUE(tick());
    EXPECT_EQ(page.widgets().labserv->text(), "Internet Status: Connected to Zelvo");
    EXPECT_EQ(page.widgets().labserv->styleSheet(), "QLabel { color: black; }");
    EXPECT_TRUE(dialogs.calls.empty()) << "a poll never opens a box";
    page.hide(Direction::Back);
}

// Before the first write of the window's run to a gateway its settings are kept as found, once;
// a record that cannot be kept is said in one warning and the write goes ahead.
TEST_F(NetworkActionTest, TheSettingsAsFoundAreKeptOnceBeforeTheFirstWrite) {
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QString root = state.filePath(QStringLiteral("gateways"));
    // Records are kept in a folder for each gateway, found by the MAC address in the snapshot, so
    // this needs the login done in SetUp().
    const QString folder =
        settings::gatewayRecordsFolder(root, settings::gatewayMacAddress(s_link->snapshot()));
    settings::AsFoundRecords records(root);
    ctx.records = &records;
    // Builds a new page for each press, so whether the settings have already been kept must be
    // remembered by the records object and not by a page.
    const auto pressSet = [this] {
        Page2 page(ctx, area);
        page.show();
        s_gateway->clearRequests();
        page.widgets().setButton->click();
        page.hide();
        return sentCommands();
    };
    EXPECT_EQ(pressSet(), (std::vector<int>{36, 14})) << "one Modbus read for the record";
    EXPECT_EQ(pressSet(), (std::vector<int>{14}));
    {
        // A different page and a different action share the same records object, so again no
        // Modbus read (36) comes before the writes.
        Page1 page(ctx, area);
        page.show();
        page.widgets().PlantCategory->setText(QStringLiteral("Cheese"));
        s_gateway->clearRequests();
        page.widgets().saveButton->click();
        EXPECT_EQ(sentCommands(), (std::vector<int>{20, 27, 19}));
        page.hide(Direction::Back);
    }
    // Three presses have been made by now, and one file is there.
    EXPECT_EQ(settings::recordFiles(folder, settings::RecordKind::AsFound).size(), 1);
    EXPECT_TRUE(warnings().empty());

    // A state folder that cannot be made: one warning naming it, and the writes all the same.
    const QString blocker = state.filePath(QStringLiteral("not-a-folder"));
    // Creates an empty plain file where the records folder should go. No folder can be made
    // beneath a file, whatever rights the user running the tests has.
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A new object has kept nothing yet, so the first press reads Modbus again (36) before
    // writing. The second sends just the write: the failed record is not tried again and brings no
    // second warning.
    settings::AsFoundRecords blocked(blocker);
    ctx.records = &blocked;
    EXPECT_EQ(pressSet(), (std::vector<int>{36, 14}));
    EXPECT_EQ(pressSet(), (std::vector<int>{14}));
    const std::vector<QString> said = warnings();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Warning | "))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(blocker)) << said[0].toStdString();
    // Both records objects are local to this test and are gone before TearDown() runs, so the
    // pointer in `ctx` must not outlive them.
    ctx.records = nullptr;
}

} // namespace
} // namespace zelvo::wizard::testing
