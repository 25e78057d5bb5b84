// The window's thread rules: an end asked for from any thread, also once the window is gone,
// and a poll stopped from another thread than its own.
#include "frame_fixture.h"
#include "wizard/kit/page_poll.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <thread>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

TEST(ThreadRules, AnEndAskedForAfterTheWindowIsGoneDoesNothing) {
    FixedPortEnumerator noPorts{{}};
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
    auto* window = new MainWindow(testOptions(noPorts, dialogs, end, &console));
    ASSERT_TRUE(window->started());
    // What a page or a worker thread may still hold when the window goes.
    const auto closeForAction = window->context().CloseForAction;
    const auto closeForError = window->context().CloseForError;
    const auto closeForFatal = window->context().CloseForFatal;
    delete window;
    std::thread other([&] {
        closeForAction(QStringLiteral("Application restart!"));
        closeForError(QStringLiteral("Fatal Error 3"));
        closeForFatal(FatalFault::ControllersPoll);
    });
    other.join();
    closeForFatal(FatalFault::SerialLink); // and on the window's own thread
    QCoreApplication::sendPostedEvents();  // the queued ends arrive and find no window
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(end.calls, 0);
}

TEST(ThreadRules, APollStoppedFromAnotherThreadNeverStepsAgain) {
    std::atomic<bool> stopFlag{false};
    const std::chrono::milliseconds period{1};
    std::atomic<int> steps{0};
    PagePoll poll(stopFlag, period, [&] { ++steps; });
    poll.scheduleNext(poll.start());
    ASSERT_TRUE(poll.scheduled());
    bool wasRunning = false;
    std::thread other([&] { wasRunning = poll.stop(); });
    other.join();
    EXPECT_TRUE(wasRunning);
    EXPECT_TRUE(poll.stopped()) << "the flag is set at once";
    // The timer stops on its own thread; a step that fires first finds the flag.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(poll.scheduled());
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, 0);
}
