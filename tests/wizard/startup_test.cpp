// Start-up on both roads: no gateway on USB (device selection) and the simulated gateway on a
// pseudo-terminal (plant page), and the walk through the pages with the real buttons.
#include "frame_fixture.h"
#include "zelvo/link/wire.h"
#include "zelvo/wizard/page3.h"
#include "zelvo/wizard/page4.h"
#include "zelvo/wizard/page5.h"
#include "zelvo/wizard/page6.h"
#include "zelvo/wizard/page_login.h"
#include "zelvo/wizard/page_s.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

int shownFrames(MainWindow& w) {
    int shown = 0;
    for (Page* page : {static_cast<Page*>(w.pageS()), static_cast<Page*>(w.pageLogin()), w.page1(),
                       w.page2(), static_cast<Page*>(w.page3()), static_cast<Page*>(w.page4()),
                       static_cast<Page*>(w.page5()), static_cast<Page*>(w.page6())}) {
        shown += page->frame()->isHidden() ? 0 : 1;
    }
    return shown;
}

} // namespace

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
        EXPECT_EQ(w->context().visible, 0);
        EXPECT_EQ(w->visiblePage(), w->pageS());
        EXPECT_EQ(shownFrames(*w), 1);
        EXPECT_TRUE(w->pageS()->searching());
        EXPECT_TRUE(w->nextButton()->isEnabled());
        EXPECT_FALSE(w->prevButton()->isEnabled());
        EXPECT_FALSE(w->context().mutex.load());
        EXPECT_TRUE(dialogs.shown().empty());

        // Next with nothing chosen warns and stays.
        w->show();
        w->nextButton()->click();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "Select a device!");
        EXPECT_EQ(w->context().visible, 0);
        EXPECT_EQ(end.calls, 0);
        delete w.data();
    }
}

class UsbStartUp : public ::testing::Test {
protected:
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
    EXPECT_EQ(w->context().visible, 1);
    EXPECT_EQ(w->visiblePage(), w->page1());
    EXPECT_EQ(shownFrames(*w), 1);
    EXPECT_TRUE(w->nextButton()->isEnabled());
    EXPECT_TRUE(w->prevButton()->isEnabled()) << "the plant page enables Prev again";
    // The snapshot came first, in its order.
    const std::vector<int> commands = gateway.commands();
    ASSERT_GE(commands.size(), 6u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 6),
              (std::vector<int>{26, 10, 19, 11, 21, 13}));
    EXPECT_EQ(w->link().snapshot().Jcmd19["plant_name"],
              gateway.gateway().state()["plant"]["plant_name"]);

    // Over USB Prev on the plant page does nothing.
    w->show();
    w->prevButton()->click();
    EXPECT_EQ(w->context().visible, 1);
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
        ASSERT_EQ(w->context().visible, expected);
        EXPECT_EQ(shownFrames(*w), 1);
        EXPECT_EQ(w->nextButton()->isEnabled(), expected != 6);
        EXPECT_TRUE(w->prevButton()->isEnabled());
    }
    w->nextButton()->click(); // disabled there: nothing happens
    EXPECT_EQ(w->context().visible, 6);
    for (int expected : {5, 4, 3, 2, 1}) {
        w->prevButton()->click();
        ASSERT_EQ(w->context().visible, expected);
        EXPECT_EQ(shownFrames(*w), 1);
        EXPECT_TRUE(w->nextButton()->isEnabled());
    }
    EXPECT_EQ(w->visiblePage(), w->page1());
    EXPECT_EQ(w->page3()->cnterr, 0);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

TEST_F(UsbStartUp, UndecodableSnapshotEndsTheToolBeforeAnyPage) {
    const auto fault = sim::parseScenario(QStringLiteral("not-json@19"));
    ASSERT_TRUE(fault.has_value());
    gateway.gateway().setScenario(*fault);
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end, &console));
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0; }));
    EXPECT_FALSE(w.isNull() ? false : w->started()) << "no page is ever shown";
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "Fatal Error 2");
    EXPECT_EQ(console, QStringList{"Fail thread"});
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.immediately);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); })) << "the window is destroyed";
    EXPECT_EQ(end.calls, 1);
}

TEST_F(UsbStartUp, AGivenSerialPortIsOpenedWithoutLookingForTheGatewaysPort) {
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
    EXPECT_EQ(w->context().visible, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();

    // The snapshot's requests and replies are in the trace; the plant password is not.
    QFile file(tracePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    EXPECT_TRUE(all.contains(R"(\"cmd\":19)")) << all.left(400).toStdString();
    EXPECT_TRUE(all.contains(R"("direction":"in")"));
    const std::string password = gateway.gateway().state()["plant"]["plant_password"];
    ASSERT_FALSE(password.empty());
    EXPECT_FALSE(all.contains(QByteArray::fromStdString(password)));
}

TEST(StartUp, AGivenSerialPortThatCannotOpenIsNamedAndTheNetworkRoadFollows) {
    FixedPortEnumerator none({});
    AnsweringDialogs dialogs;
    EndRecorder end;
    StartupOptions options = testOptions(none, dialogs, end);
    options.serialPath = QStringLiteral("/nonexistent/ttyUSB9");
    QPointer<MainWindow> w = new MainWindow(options);
    ASSERT_TRUE(w->started());
    EXPECT_FALSE(w->link().serialOpen());
    EXPECT_EQ(w->context().visible, 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Error");
    EXPECT_TRUE(dialogs.shown()[0].text.contains("/nonexistent/ttyUSB9"));
    delete w.data();
}
