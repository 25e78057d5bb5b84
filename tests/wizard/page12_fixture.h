#pragma once
// A simulated gateway on a pseudo-terminal, a link to it through an injected port list,
// scripted dialogs and a context for one page: what the plant and date and time page tests
// share.
#include "../gateway_suite.h"
#include "manual_poll_timers.h"
#include "wizard/kit/dialogs.h"
#include "wizard/kit/page.h"
#include "wizard/shell/navigation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zelvo::wizard::testing {

// Answers every box and chooser from a script and records what was asked.
class ScriptedDialogs final : public Dialogs {
public:
    struct Call {
        QString kind; // "warning", "error", "information", "okCancel", "openFile", "saveFile"
        QString title;
        QString text; // the message, or the proposed file name of a save dialog
        QString filter;
        QString detail; // beneath the text of a detailed box
        // The button Enter presses (questions only).
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    std::vector<Call> calls;
    std::deque<bool> okAnswers;      // empty: OK
    std::deque<QString> fileAnswers; // empty: cancelled
    // Called as each box or chooser opens, before it is answered.
    std::function<void(const Call&)> onCall;

    void warning(const QString& title, const QString& text) override {
        add({"warning", title, text, {}, {}});
    }
    void error(const QString& title, const QString& text) override {
        add({"error", title, text, {}, {}});
    }
    void information(const QString& title, const QString& text) override {
        add({"information", title, text, {}, {}});
    }
    void detailedWarning(const QString& title, const QString& text,
                         const QString& detail) override {
        add({"warning", title, text, {}, detail});
    }
    void detailedError(const QString& title, const QString& text, const QString& detail) override {
        add({"error", title, text, {}, detail});
    }
    bool okCancel(const QString& title, const QString& text, Consequence consequence) override {
        add({"okCancel", title, text, {}, {}, defaultButtonOf(consequence)});
        if (okAnswers.empty())
            return true;
        const bool answer = okAnswers.front();
        okAnswers.pop_front();
        return answer;
    }
    QString openFile(const QString& title, const QString& filter) override {
        add({"openFile", title, {}, filter, {}});
        return nextFile();
    }
    QString saveFile(const QString& title, const QString& proposedName,
                     const QString& filter) override {
        add({"saveFile", title, proposedName, filter, {}});
        return nextFile();
    }

private:
    void add(Call call) {
        calls.push_back(call);
        if (onCall)
            onCall(calls.back());
    }
    QString nextFile() {
        if (fileAnswers.empty())
            return {};
        QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};

// Waits while handling events until `done` holds or `limit` runs out (an upper bound only).
template <typename Pred> bool waitUntil(Pred done, int limitMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// One gateway and one link for a whole test suite; a fresh gateway state, snapshot, window
// and context for every test.
class Page12Fixture : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() {
        sim::Options options;
        options.restartMs = 1; // the apply page's restart must not keep the next test waiting
        // The gateway never speaks unasked: the wait for such a line can be short.
        startSuite(options, Open::AsTheWindow, std::chrono::milliseconds(5));
    }

    void SetUp() override {
        ASSERT_TRUE(s_link) << "no link to the simulated gateway";
        s_fatal.clear();
        useState(sim::SimulatedGateway::defaultState());
        window = std::make_unique<QWidget>();
        b1 = new QPushButton(QStringLiteral("Next"), window.get());
        b2 = new QPushButton(QStringLiteral("Prev"), window.get());
        area = new QWidget(window.get());
        ctx.link = s_link.get();
        ctx.dialogs = &dialogs;
        // A poll takes a step only when the test fires its timer (or calls the step itself).
        ctx.pollTimers = pollTimers.factory();
        host = std::make_unique<NavigationState>(b1, b2);
        ctx.host = host.get();
        ctx.CloseForError = [this](const QString& text) { closedFor.push_back(text); };
        ctx.CloseForAction = [this](const QString& text) { closedFor.push_back(text); };
        ctx.CloseForFatal = [this](FatalFault fault) { closedFor.push_back(toText(fault)); };
    }

    void TearDown() override {
        // A poll exchange may still be under way: it ends within this test, and a fault it
        // meets is this test's.
        if (s_link)
            letStepsLand();
        EXPECT_TRUE(s_fatal.empty()) << s_fatal.front().toStdString();
    }

    // Lets every poll step under way land. The link takes calls in order, so once one more
    // call is over, every exchange posted before it has handed its reply to this thread; a
    // reply decoded on the pool then posts its result, which the events handled last deliver.
    static void letStepsLand() {
        s_link->setTrace(nullptr); // (these tests keep no trace: a call that only waits its turn)
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // One tick of the page's poll: its timer fires and its step runs to its end, which arms
    // the next. False when no timer was armed or no next step was.
    bool tickPoll() {
        return pollTimers.fire() == 1 && waitUntil([this] { return pollTimers.armed() == 1; });
    }

    // Gives the gateway `state` and reads the snapshot from it anew.
    void useState(const ojson& state) {
        s_gateway->clearScenario();
        ASSERT_TRUE(s_gateway->waitUntilBack(std::chrono::seconds(10)));
        s_gateway->setState(state);
        ASSERT_EQ(s_link->ReadDeviceUSB(), LinkFailure::None);
        s_gateway->clearRequests();
    }

    static ojson stateWith(const char* section, const char* key, const ojson& value) {
        ojson state = sim::SimulatedGateway::defaultState();
        state[section][key] = value;
        return state;
    }

    // The requests the gateway received, in order; the internet status requests (command 30)
    // only when asked for.
    static std::vector<ojson> sent(bool withStatus = false) {
        std::vector<ojson> out;
        for (const ojson& entry : s_gateway->requests()) {
            const ojson& request = entry["request"];
            if (!withStatus && request.is_object() && request.value("cmd", 0) == 30)
                continue;
            out.push_back(request);
        }
        return out;
    }
    static std::vector<int> sentCommands(bool withStatus = false) {
        std::vector<int> out;
        for (const ojson& request : sent(withStatus))
            out.push_back(request.is_object() ? request.value("cmd", -1) : -1);
        return out;
    }
    static std::vector<std::string> raw(int cmd) {
        std::vector<std::string> out;
        for (const ojson& entry : s_gateway->requests())
            if (entry["request"].is_object() && entry["request"].value("cmd", 0) == cmd)
                out.push_back(entry.value("raw", std::string()));
        return out;
    }
    static int statusRequests() {
        int n = 0;
        for (int cmd : sentCommands(true))
            n += cmd == 30 ? 1 : 0;
        return n;
    }
    static std::vector<std::string> keys(const ojson& object) {
        std::vector<std::string> out;
        for (auto it = object.begin(); it != object.end(); ++it)
            out.push_back(it.key());
        return out;
    }

    DeviceSnapshot& snapshot() { return s_link->snapshot(); }

    ScriptedDialogs dialogs;
    ManualPollTimers pollTimers;
    PageServices ctx;
    std::unique_ptr<QWidget> window;
    QPushButton* b1 = nullptr;
    QPushButton* b2 = nullptr;
    std::unique_ptr<NavigationState> host; // the navigation's state, without a navigation
    QWidget* area = nullptr;
    std::vector<QString> closedFor;
};

} // namespace zelvo::wizard::testing
