// The three ways to end: the close question, an action that ends the tool, a link fault; also
// when a fault or the question comes from a thread other than the window's.
#include "frame_fixture.h"
#include "zelvo/link/wire.h"
#include "wizard/pages/controllers/page3.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <thread>

using namespace std::chrono_literals;
using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// The window is made by start(), not SetUp(), so that a test can choose its waits or build the
// window itself with other dialogs. AnsweringDialogs and EndRecorder take the place of real boxes
// and of ending the process, and record what was asked of them.
class CloseTest : public ::testing::Test {
protected:
    void start(WizardTiming waits = WizardTiming::shrunk(100)) {
        StartupOptions options = testOptions(noPorts, dialogs, end, &console);
        options.waits = waits;
        window = new MainWindow(options);
        ASSERT_TRUE(window->started());
        window->show();
    }
    // The window may have destroyed itself by then; the QPointer is null in that case and deleting
    // null does nothing.
    void TearDown() override { delete window.data(); }

    FixedPortEnumerator noPorts{{}};
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
    QPointer<MainWindow> window;
};

} // namespace

TEST_F(CloseTest, CancelKeepsEverythingRunning) {
    start();
    dialogs.okAnswers = {false};
    window->close(); // the title bar's close button
    ASSERT_TRUE(waitUntil([&] { return !dialogs.shown().empty(); }));
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "okCancel");
    EXPECT_EQ(shown[0].title, "Zelvo");
    EXPECT_EQ(shown[0].text, "The application will be closed");
    // Lets events posted by the answer run first, so that a late end would show in the checks
    // below.
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->closing());
    EXPECT_FALSE(window->page3()->stop_threads.load());
    EXPECT_EQ(end.calls, 0);
}

TEST_F(CloseTest, OkWaitsLongerWhileTheControllersPollWasNotStopped) {
    struct Case {
        const char* name;
        bool pollStopped;
    } cases[] = {{"controllers poll not stopped", false}, {"controllers poll stopped", true}};
    // With the poll not stopped both waits apply, 1500 + 10 = 1510 ms; with it stopped just the 10
    // ms. The wide gap keeps a slow machine from blurring the two cases.
    WizardTiming waits;
    waits.quitPollWait = 1500ms;
    waits.quitWait = 10ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by both cases; without the reset the second would count 2.
        end.calls = 0;
        start(waits);
        window->page3()->stop_threads = c.pollStopped;
        QElapsedTimer clock;
        clock.start();
        // On the window's own thread this returns after the waits, so the elapsed time measures
        // them. No answer is queued, and the test counts on the question then being accepted.
        window->ask_quit();
        const qint64 elapsed = clock.elapsed();
        if (c.pollStopped) {
            EXPECT_LT(elapsed, 1500) << "only the short wait";
        } else {
            EXPECT_GE(elapsed, 1510) << "both waits";
        }
        EXPECT_TRUE(window->closing());
        EXPECT_TRUE(window->page3()->stop_threads.load());
        EXPECT_EQ(end.calls, 1);
        EXPECT_EQ(end.status, 0);
        EXPECT_FALSE(end.immediately) << "the event loop simply ends";
        // Events must run for the window to go. It has to be gone before the next start()
        // overwrites the pointer, or TearDown() would no longer reach it.
        EXPECT_TRUE(waitUntil([&] { return window.isNull(); })) << "the window is destroyed";
    }
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(CloseTest, ActionAndErrorShowTheirBoxStopThePollsAndEnd) {
    struct Case {
        const char* name;
        bool error;
        QString text;
        QString kind;
        QString title;
        int status;
    } cases[] = {
        {"apply restart", false, "Application restart!", "warning", "Warning", 0},
        {"controllers poll fault", true, "Fatal Error 3", "error", "Error", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        end.calls = 0;
        // A new set of boxes per case, so shown() starts empty. It dies with the loop body, which
        // is why the window must be gone by the end of it.
        AnsweringDialogs boxes;
        StartupOptions options = testOptions(noPorts, boxes, end, &console);
        window = new MainWindow(options);
        ASSERT_TRUE(window->started());
        window->show();
        (c.error ? window->context().CloseForError : window->context().CloseForAction)(c.text);

        // No waiting is needed: on the window's thread, the box and the end happen before the call
        // returns.
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, c.kind);
        EXPECT_EQ(shown[0].title, c.title);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_TRUE(window->page3()->stop_threads.load());
        EXPECT_EQ(end.calls, 1);
        EXPECT_EQ(end.status, c.status);
        EXPECT_TRUE(end.immediately) << "nothing may run on after it";
        EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
    }
    EXPECT_TRUE(console.isEmpty()) << "the pages existed";
}

TEST_F(CloseTest, FaultsFromOtherThreadsEndOnceOnTheWindowsThread) {
    start();
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        // Threads 0 and 1 report an error, thread 2 an action. Which comes first is open, so the
        // checks below don't look at the box's kind or the status. The threads get a plain
        // pointer, read from the QPointer on this thread.
        threads.emplace_back([w = window.data(), i] {
            if (i == 2) {
                w->CloseForAction(QStringLiteral("Application restart!"));
            } else {
                w->CloseForError(QStringLiteral("Fatal Error 3"));
            }
        });
    }
    // This thread handles no events while it joins, so the calls must return without waiting for
    // it, or the test would hang. Joining first also ensures that none of the threads still uses
    // the window when it is destroyed.
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0 && window.isNull(); }));
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u) << "only the first way to end counts";
    EXPECT_TRUE(shown[0].onGui);
    EXPECT_TRUE(end.onGui);
    QCoreApplication::processEvents();
    EXPECT_EQ(end.calls, 1);
}

TEST_F(CloseTest, QuestionAskedFromAnotherThreadIsAnsweredOnTheWindowsThread) {
    start();
    // The join would hang if ask_quit() waited for the answer, so off the window's thread it must
    // hand the question over and return.
    std::thread([w = window.data()] { w->ask_quit(); }).join();
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0 && window.isNull(); }));
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "okCancel");
    EXPECT_TRUE(shown[0].onGui);
    EXPECT_EQ(end.status, 0);
}

// --- with the simulated gateway on USB ---------------------------------------------------

class GatewayCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.started()) << gateway.error().toStdString();
        window = new MainWindow(testOptions(ports, dialogs, end, &console));
        ASSERT_TRUE(window->started());
        ASSERT_EQ(window->navigation()->visible(), 1);
        window->show();
    }
    void TearDown() override {
        delete window.data();
        // A std::thread that is still joinable when destroyed ends the whole process, as would
        // happen after an ASSERT that left the test early.
        if (poll.joinable()) {
            poll.join();
        }
    }

    SerialGateway gateway;
    FixedPortEnumerator ports = gateway.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
    QPointer<MainWindow> window;
    std::thread poll;
};

TEST_F(GatewayCloseTest, SerialFaultInAPollThreadEndsTheTool) {
    // Set after SetUp(), because startup needs a gateway that answers.
    gateway.gateway().setScenario(*sim::parseScenario(QStringLiteral("silent")));
    // A poll step on a thread of its own: the exchange fails three times.
    Link* link = &window->link();
    std::atomic<bool> stepDone{false};
    poll = std::thread([link, &stepDone] {
        link->WriteCmd(fixedRequest(30));
        stepDone = true;
    });
    // waitUntil() keeps handling events here, which the poll thread's fault needs to reach the
    // window.
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0; }));
    poll.join();
    EXPECT_TRUE(stepDone);
    const auto shown = dialogs.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].text, "Fatal Error 1");
    EXPECT_TRUE(shown[0].onGui);
    EXPECT_EQ(shown.size(), 1u) << "a second fault while closing adds no box";
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.onGui);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
}

TEST_F(GatewayCloseTest, SerialFaultInAnAsynchronousPollEndsTheTool) {
    gateway.gateway().setScenario(*sim::parseScenario(QStringLiteral("silent")));
    // Reported from the link thread itself.
    window->link().WriteCmdAsync(fixedRequest(30), window, [](Reply) {});
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0; }));
    const auto shown = dialogs.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "Fatal Error 1");
    EXPECT_EQ(shown[0].detail, whatToCheck(FatalFault::SerialLink)) << "the cause beneath";
    EXPECT_TRUE(shown[0].onGui);
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
}

TEST_F(GatewayCloseTest, QuitWhileAPollThreadExchanges) {
    Link* link = &window->link();
    // The flag lives in page 3, so the poll must have stopped before the window takes the page
    // with it.
    std::atomic<bool>* stop = &window->page3()->stop_threads;
    std::atomic<int> steps{0};
    // A poll that reads its stop flag at the start of each step, as the pages' polls do.
    poll = std::thread([link, stop, &steps] {
        while (!stop->load()) {
            link->WriteCmd(fixedRequest(30));
            ++steps;
        }
    });
    // Some finished steps prove that the poll is running before the quit is asked for.
    ASSERT_TRUE(waitUntil([&] { return steps > 2; }));
    // The step under way finishes within the wait: the window goes only after the poll stopped.
    window->ask_quit();
    // Returns only if ask_quit() set the stop flag; the loop has no other way out.
    poll.join();
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
    EXPECT_TRUE(console.isEmpty());
}

// A close requested while an action waits for the gateway is asked about once the action is
// over, also when the action ends by opening a dialog (an export's Save As after a slow reply).
TEST_F(GatewayCloseTest, CloseDuringAnExchangeIsAskedAfterTheDialogThatEndsTheAction) {
    gateway.gateway().setScenario(*sim::parseScenario(QStringLiteral("slow:30@35")));
    // One Cancel for the postponed question, one for the later close().
    dialogs.okAnswers = {false, false};
    bool questionDuringTheAction = false;
    // Stands in for the application's event loop; the action runs inside it, as a button's.
    QEventLoop mainLoop;
    QTimer::singleShot(0, window, [&] {
        // Handled inside the exchange's wait, as the window system's close request is.
        QMetaObject::invokeMethod(
            window, [&] { window->close(); }, Qt::QueuedConnection);
        EXPECT_TRUE(window->link().WriteCmd(fixedRequest(35)));
        // Taken after the exchange and before the Save box, so a question asked during the wait
        // would be caught.
        questionDuringTheAction = !dialogs.shown().empty();
        window->context().dialogs->saveFile(QStringLiteral("Save"), QStringLiteral("plant.bin"),
                                            QStringLiteral("*.bin"));
    });
    QTimer watch;
    // Ends the loop at the second box: Save first, then the question.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dialogs.shown().size() >= 2) {
            mainLoop.quit();
        }
    });
    watch.start(5);
    QTimer::singleShot(20000, &mainLoop, &QEventLoop::quit); // an upper bound only
    mainLoop.exec();

    EXPECT_FALSE(questionDuringTheAction);
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "saveFile");
    EXPECT_EQ(shown[1].kind, "okCancel");
    EXPECT_EQ(shown[1].text, "The application will be closed");
    // Cancel: everything goes on, and a later close asks again.
    EXPECT_FALSE(window->closing());
    window->close();
    EXPECT_TRUE(waitUntil([&] { return dialogs.shown().size() == 3; }));
    EXPECT_EQ(dialogs.shown()[2].kind, "okCancel");
}
