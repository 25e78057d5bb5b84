// Start-up on both roads: no gateway on USB (device selection) and the simulated gateway on a
// pseudo-terminal (plant page), what the installer sees while it runs or when the gateway's
// port does not open, and the walk through the pages with the real buttons.
#include "../unprivileged.h"
#include "frame_fixture.h"
#include "zelvo/link/wire.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/apply/page6.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/device_selection/page_s.h"
#include "wizard/shell/startup_notice.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// Asks for each frame's own hidden state. isVisible() would be false for all of them until the
// window itself is shown, and several tests count frames before calling show().
int shownFrames(MainWindow& w) {
    int shown = 0;
    for (Page* page : {static_cast<Page*>(w.pageS()), static_cast<Page*>(w.pageLogin()), w.page1(),
                       w.page2(), static_cast<Page*>(w.page3()), static_cast<Page*>(w.page4()),
                       static_cast<Page*>(w.page5()), static_cast<Page*>(w.page6())}) {
        shown += page->frame()->isHidden() ? 0 : 1;
    }
    return shown;
}

// The start-up notice while it is on show, else null.
StartupNotice* shownNotice() {
    // Walking the application's top-level widgets works even while the MainWindow constructor is
    // still running, when the test has no pointer to the window yet.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* notice = qobject_cast<StartupNotice*>(top); notice && notice->isVisible()) {
            return notice;
        }
    }
    return nullptr;
}

// Looks at the top of Qt's override cursor stack, where null means that no override is set.
bool waitCursorOn() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Calls `look` every millisecond the event loop turns, for as long as it lives. Besides the
// exchanges' waits, only the delivery of held-back input at the end of a page change turns
// the loop, so a look must tell which of the two it is in.
class InsideWaits {
public:
    explicit InsideWaits(std::function<void()> look) {
        m_timer.setInterval(1);
        // The connection ends with m_timer, so no look runs after this object's scope closes.
        // Whatever the look captures by reference must live at least that long.
        QObject::connect(&m_timer, &QTimer::timeout, [this, look = std::move(look)] {
            ++m_calls;
            look();
        });
        m_timer.start();
    }
    // Tests check that this is above zero, because counters filled by a look that never ran would
    // stay at zero and prove nothing.
    int calls() const { return m_calls; }

private:
    QTimer m_timer;
    int m_calls = 0;
};

} // namespace

// Both port lists must lead to page 0: the empty one, and one whose entries carry hardware ids
// other than the gateway's, so the mere presence of a serial port is not enough to leave the
// network road.
TEST(StartUp, WithoutAGatewayOnUsbTheDeviceSelectionComesFirst) {
    struct Case {
        const char* name;
        std::vector<SerialPortEntry> ports;
    } cases[] = {
        {"no serial port at all", {}},
        {"only ports of other makers",
         {{"ttyS0", "serial", "PNP0501", {}}, {"ttyUSB0", "adapter", "USB VID:PID=1A86:7523", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedPortEnumerator ports(c.ports);
        AnsweringDialogs dialogs;
        EndRecorder end;
        QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end));
        ASSERT_TRUE(w->started());
        EXPECT_FALSE(w->link().serialOpen());
        EXPECT_EQ(w->navigation()->visible(), 0);
        EXPECT_EQ(w->visiblePage(), w->pageS());
        EXPECT_EQ(shownFrames(*w), 1);
        EXPECT_TRUE(w->pageS()->searching());
        EXPECT_TRUE(w->nextButton()->isEnabled());
        EXPECT_FALSE(w->prevButton()->isEnabled());
        EXPECT_FALSE(w->navigation()->state().mutex());
        // Starting without a gateway on USB is an ordinary start, so no box may appear until the
        // user does something.
        EXPECT_TRUE(dialogs.shown().empty());

        // Next with nothing chosen warns and stays.
        w->show();
        w->nextButton()->click();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "Select a device!");
        EXPECT_EQ(w->navigation()->visible(), 0);
        EXPECT_EQ(end.calls, 0);
        // QPointer does not own the window, so it is deleted by hand, while the ports, dialogs and
        // end recorder it was built with still exist.
        delete w.data();
    }
}

// Gives each test a running simulated gateway of its own. The member order matters: ports is
// initialised from gateway, so gateway has to be declared before it.
class UsbStartUp : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works against a
    // gateway that did not start.
    void SetUp() override { ASSERT_TRUE(gateway.started()) << gateway.error().toStdString(); }
    SerialGateway gateway;
    FixedPortEnumerator ports = gateway.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
};

TEST_F(UsbStartUp, TheGatewaysSnapshotIsReadAndThePlantPageComesFirst) {
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end, &console));
    ASSERT_TRUE(w->started());
    EXPECT_TRUE(w->link().serialOpen());
    EXPECT_EQ(w->navigation()->visible(), 1);
    EXPECT_EQ(w->visiblePage(), w->page1());
    EXPECT_EQ(shownFrames(*w), 1);
    EXPECT_TRUE(w->nextButton()->isEnabled());
    EXPECT_TRUE(w->prevButton()->isEnabled()) << "the plant page enables Prev again";
    // The snapshot came first, in its order.
    const std::vector<int> commands = gateway.commands();
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    // Commands after the sixth are allowed and not compared.
    ASSERT_GE(commands.size(), 6u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 6),
              (std::vector<int>{26, 10, 19, 11, 21, 13}));
    // Compares with the simulator's own state, which shows that the reply to command 19 was
    // decoded and kept, not just that the request went out.
    EXPECT_EQ(w->link().snapshot().Jcmd19["plant_name"],
              gateway.gateway().state()["plant"]["plant_name"]);

    // Over USB Prev on the plant page does nothing.
    w->show();
    // Prev was found enabled above, so the click is not swallowed by a disabled button; the page
    // has to stay although the click gets through.
    w->prevButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 1);
    EXPECT_EQ(w->visiblePage(), w->page1());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(console.isEmpty());
    delete w.data();
}

TEST_F(UsbStartUp, WalkEveryPageForwardAndBackWithTheButtons) {
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end, &console));
    ASSERT_TRUE(w->started());
    w->show();
    for (int expected : {2, 3, 4, 5, 6}) {
        w->nextButton()->click();
        // Fatal on purpose: each click starts from the page the one before it reached, so after a
        // wrong page the remaining steps would mean nothing.
        ASSERT_EQ(w->navigation()->visible(), expected);
        EXPECT_EQ(shownFrames(*w), 1);
        // Next must be on for pages 2 to 5 and off on page 6, the last one.
        EXPECT_EQ(w->nextButton()->isEnabled(), expected != 6);
        EXPECT_TRUE(w->prevButton()->isEnabled());
    }
    w->nextButton()->click(); // disabled there: nothing happens
    EXPECT_EQ(w->navigation()->visible(), 6);
    for (int expected : {5, 4, 3, 2, 1}) {
        w->prevButton()->click();
        ASSERT_EQ(w->navigation()->visible(), expected);
        EXPECT_EQ(shownFrames(*w), 1);
        EXPECT_TRUE(w->nextButton()->isEnabled());
    }
    EXPECT_EQ(w->visiblePage(), w->page1());
    // Page 3 was passed on the way forward and again on the way back, and its count must still be
    // zero after both visits.
    EXPECT_EQ(w->page3()->cnterr(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

TEST_F(UsbStartUp, ANoticeSaysWhatHappensWhileThePortOpensAndTheSnapshotIsRead) {
    // Slow enough that the window surely waits at each step.
    gateway.gateway().setScenario(*sim::parseScenario(QStringLiteral("slow:30@19")));
    StartupOptions options = testOptions(ports, dialogs, end, &console);
    options.timing.serialSilence = std::chrono::milliseconds(30); // the line read at opening
    QStringList said;
    int withoutWaitCursor = 0;
    QPointer<MainWindow> w;
    {
        // Has to exist before the window, because the port is opened and the snapshot read inside
        // the constructor. The enclosing block ends the spy before the final checks.
        const InsideWaits spy([&] {
            // A text is logged only when it differs from the last one, since the same notice is
            // seen on many looks in a row. Looks that find opening, opening, reading, reading
            // leave two entries.
            if (const StartupNotice* notice = shownNotice();
                notice && (said.isEmpty() || said.back() != notice->text())) {
                said << notice->text();
            }
            // Counted on every look, also when no notice is visible, so the wait cursor must be
            // set whenever the constructor lets the event loop turn.
            withoutWaitCursor += waitCursorOn() ? 0 : 1;
        });
        w = new MainWindow(options);
        ASSERT_GT(spy.calls(), 0);
    }
    ASSERT_TRUE(w->started());
    // The whole list is compared, so a missing, extra or swapped text fails, as does a return to
    // the first text after the second.
    EXPECT_EQ(said, (QStringList{StartupNotice::opening(gateway.gateway().ptyPath()),
                                 StartupNotice::reading()}));
    EXPECT_EQ(withoutWaitCursor, 0);
    EXPECT_EQ(shownNotice(), nullptr) << "gone before the first page";
    // Null only when the override stack is empty, so every cursor set during start-up must have
    // been restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

TEST_F(UsbStartUp, DuringAPageChangesExchangeThePageKeepsItsContentAndThePointerWaits) {
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end, &console));
    ASSERT_TRUE(w->started());
    w->show();
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 2);
    // Back to the plant page: its show reads the internet status before the page is shown.
    gateway.gateway().setScenario(*sim::parseScenario(QStringLiteral("slow:40@30")));
    int blank = 0;
    int withoutWaitCursor = 0;
    {
        const InsideWaits spy([&] {
            // Renders the page area and its children into a pixmap, so the check sees what the
            // widgets would paint without reading the screen.
            const QImage area = w->pageArea()->grab().toImage();
            bool oneColour = true;
            // Compares the pixels with the top left one and stops at the first that differs, so
            // oneColour stays true only for a blank area. An area without height or width runs no
            // comparison and counts as blank too.
            for (int y = 0; y < area.height() && oneColour; ++y) {
                for (int x = 0; x < area.width() && oneColour; ++x) {
                    oneColour = area.pixel(x, y) == area.pixel(0, 0);
                }
            }
            blank += oneColour ? 1 : 0;
            // Once the plant page is the visible one, the change is over and the pointer
            // is rightly back (the held-back input is delivered last).
            const bool underWay = w->navigation()->visible() != 1;
            // With page 2 still visible and no wait cursor this adds 1; with page 1 visible it
            // adds 0 whatever the pointer looks like.
            withoutWaitCursor += underWay && !waitCursorOn() ? 1 : 0;
        });
        // The exchange turns the event loop inside this call, which is when the spy's timer fires;
        // when click() returns, the page change is over and the results can be checked directly.
        w->prevButton()->click();
        ASSERT_GT(spy.calls(), 0);
    }
    EXPECT_EQ(w->navigation()->visible(), 1);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(withoutWaitCursor, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back once it is over";
    // The search covers all descendants, so a widget of this name left anywhere under the page
    // area fails the test.
    EXPECT_EQ(w->pageArea()->findChild<QWidget*>(QStringLiteral("pageCurtain")), nullptr);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

// The gateway's port is there but does not open: the box names it, says why and how to fix it,
// and the device selection page follows.
TEST(StartUp, AGatewaysPortThatCannotOpenIsExplainedBeforeTheNetworkRoad) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ordinary file is enough for this case, because the open is meant to be refused before
    // anything is read from it.
    const QString noAccess = dir.filePath(QStringLiteral("ttyACM0"));
    {
        QFile file(noAccess);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The empty set removes every permission. Root could still open such a file, which is why the
    // case that uses it sets ordinaryUser.
    ASSERT_TRUE(QFile::setPermissions(noAccess, {}));
    SerialGateway gateway;
    ASSERT_TRUE(gateway.started()) << gateway.error().toStdString();
    QSerialPort otherProgram;
    otherProgram.setPortName(gateway.gateway().ptyPath());
    // Stays open until the test ends, so the window's own attempt in the second case meets a port
    // already in use.
    ASSERT_TRUE(otherProgram.open(QIODevice::ReadWrite));

    struct Case {
        const char* what;
        QString path;
        bool ordinaryUser; // the tool runs with an ordinary user's rights, also under root
        QStringList said;  // parts of the box's text
    } cases[] = {
        {"permission denied",
         noAccess,
         true,
         {"permission denied", "70-zelvo-setup.rules", "unplug the gateway and plug it in again",
          "dialout group and log in again", "sudo usermod -aG dialout $USER"}},
        {"in use by another program",
         gateway.gateway().ptyPath(),
         false,
         {"busy, another program has it open", "Close the other program"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases list the port with the gateway's hardware id, so the search accepts it, and
        // only the path decides why opening fails. The path is deliberately separate from the port
        // name, which is the same in both.
        FixedPortEnumerator ports(
            {{QStringLiteral("ttyACM0"), QStringLiteral("Gateway"), kGatewayHardwareId, c.path}});
        AnsweringDialogs dialogs;
        // Starts as true so that a hook that never runs fails the check below instead of passing
        // it.
        bool noticeAtBox = true;
        dialogs.whenShown = [&] { noticeAtBox = shownNotice() != nullptr; };
        EndRecorder end;
        QPointer<MainWindow> w;
        {
            // Filled for the first case only and destroyed at the closing brace, so the changed
            // rights cover the window's construction and not the checks after it.
            std::optional<testsupport::OrdinaryUserFiles> rights;
            if (c.ordinaryUser) {
                rights.emplace();
            }
            w = new MainWindow(testOptions(ports, dialogs, end));
        }
        ASSERT_TRUE(w->started());
        EXPECT_FALSE(w->link().serialOpen());
        EXPECT_EQ(w->navigation()->visible(), 0);
        EXPECT_EQ(w->visiblePage(), w->pageS());
        const auto shown = dialogs.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "warning");
        EXPECT_EQ(shown[0].title, "Warning");
        const QString text = shown[0].text;
        // The space after %1 closes the path, so a longer path that merely begins with the same
        // characters would not match.
        EXPECT_TRUE(text.startsWith(QStringLiteral("The gateway's port %1 ").arg(c.path)))
            << text.toStdString();
        for (const QString& part : c.said) {
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        }
        EXPECT_TRUE(text.contains("network")) << "the network road follows";
        EXPECT_FALSE(noticeAtBox) << "the notice is gone before the box";
        EXPECT_EQ(end.calls, 0);
        delete w.data();
    }
}

TEST_F(UsbStartUp, UndecodableSnapshotEndsTheToolBeforeAnyPage) {
    const auto fault = sim::parseScenario(QStringLiteral("not-json@19"));
    ASSERT_TRUE(fault.has_value());
    gateway.gateway().setScenario(*fault);
    bool noticeAtBox = true;
    dialogs.whenShown = [&] { noticeAtBox = shownNotice() != nullptr; };
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end, &console));
    // Waits for the recorded end instead of reading it straight after construction, so the test
    // holds whether the end arrives inside the constructor or later from the event loop.
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0; }));
    // The window may already have destroyed itself, which turns the QPointer null. That counts as
    // not started, and the null pointer is not dereferenced.
    EXPECT_FALSE(w.isNull() ? false : w->started()) << "no page is ever shown";
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "Fatal Error 2");
    EXPECT_FALSE(noticeAtBox) << "the notice is gone before the box";
    EXPECT_EQ(console, QStringList{"Fail thread"});
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.immediately);
    // There is no delete in this test, unlike the others: after a fatal end the window has to go
    // by itself, and waiting lets the event loop carry that out.
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); })) << "the window is destroyed";
    // Counted again after the window's destruction, so a second end reported on the way out would
    // show.
    EXPECT_EQ(end.calls, 1);
}

TEST_F(UsbStartUp, AGivenSerialPortIsOpenedWithoutLookingForTheGatewaysPort) {
    // With an empty port list the search has nothing to offer, so an open link below can only come
    // from the path given in the options.
    FixedPortEnumerator none({});
    StartupOptions options = testOptions(none, dialogs, end, &console);
    options.serialPath = gateway.gateway().ptyPath();
    QTemporaryDir dir;
    const QString tracePath = dir.filePath(QStringLiteral("trace.jsonl"));
    auto trace = std::make_shared<Trace>();
    ASSERT_TRUE(trace->open(tracePath));
    options.trace = trace;
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    EXPECT_TRUE(w->link().serialOpen());
    EXPECT_EQ(w->navigation()->visible(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();

    // The snapshot's requests and replies are in the trace; the plant password is not.
    QFile file(tracePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // In this raw string the backslashes are part of the text looked for: the request stands in
    // the trace as JSON quoted inside a JSON string. The direction below is a field of the trace
    // line itself, so its quotes are bare.
    EXPECT_TRUE(all.contains(R"(\"cmd\":19)")) << all.left(400).toStdString();
    EXPECT_TRUE(all.contains(R"("direction":"in")"));
    const std::string password = gateway.gateway().state()["plant"]["plant_password"];
    // An empty string is contained in any text, so without this guard an empty password would fail
    // the next check whatever the trace holds.
    ASSERT_FALSE(password.empty());
    EXPECT_FALSE(all.contains(QByteArray::fromStdString(password)));
}

TEST(StartUp, AGivenSerialPortThatCannotOpenIsNamedAndTheNetworkRoadFollows) {
    FixedPortEnumerator none({});
    AnsweringDialogs dialogs;
    EndRecorder end;
    StartupOptions options = testOptions(none, dialogs, end);
    // The path names no existing file, which should give the reason "no such port" and not one of
    // the permission or busy texts.
    options.serialPath = QStringLiteral("/nonexistent/ttyUSB9");
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    EXPECT_FALSE(w->link().serialOpen());
    EXPECT_EQ(w->navigation()->visible(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // A port named in the options gives an "Error" box, whereas a port found by the search that
    // does not open gives a "Warning". Both then go on to the device selection page.
    EXPECT_EQ(dialogs.shown()[0].title, "Error");
    EXPECT_EQ(dialogs.shown()[0].text,
              "The serial port /nonexistent/ttyUSB9 cannot be opened: no such port.\n\n"
              "Check that the gateway is plugged in.");
    delete w.data();
}
