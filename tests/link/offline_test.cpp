// The link with no gateway at all, or a peer that is not one: every failure comes back
// as "no reply" within its time-out.
#include "zelvo/link/link.h"

#include "link_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelvo {
namespace {

Timing fastNet() {
    Timing t;
    t.wsConnectTimeout = milliseconds(300);
    t.wsReplyTimeout = milliseconds(300);
    return t;
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QUrl gatewayUrl(quint16 port) {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket/setup_connect.cgi").arg(port));
}

TEST(Offline, NoLoginYetMeansNoReply) {
    Link link(fastNet());
    EXPECT_FALSE(link.serialOpen());
    EXPECT_FALSE(link.WriteCmd(fixedRequest(36)).has_value());
    EXPECT_FALSE(link.readControllers().has_value());
}

TEST(Offline, RefusedConnectionIsNoReply) {
    Link link(fastNet());
    const QUrl url = gatewayUrl(closedPort());
    link.snapshot().Jcmd19Ln = "{\"cmd\": 19, \"arg\": {}}"; // from an earlier login
    EXPECT_FALSE(link.WsDeviceDiscover(url, "plant", "pw"));
    EXPECT_EQ(link.globaluri(), url);
    EXPECT_TRUE(link.snapshot().Jcmd19Ln.isEmpty()) << "the login did not happen";
    EXPECT_EQ(link.ReadDevice(), LinkFailure::LoginRefused);
    EXPECT_FALSE(link.WriteCmd(fixedRequest(36)).has_value());
}

TEST(Offline, PeerThatNeverHandshakesTimesOut) {
    QTcpServer mute; // accepts the TCP connection, never answers the upgrade
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    Link link(fastNet());
    EXPECT_FALSE(link.WsDeviceDiscover(gatewayUrl(mute.serverPort()), "plant", "pw"));

    // The waiting event thread keeps running its timers meanwhile.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(link.WriteCmd(fixedRequest(36)).has_value());
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GT(ticks, 0);
}

// A peer on 127.0.0.1 that answers every connection with `answer` (empty: says nothing).
class FakePeer : public QObject {
public:
    explicit FakePeer(QByteArray answer) : m_answer(std::move(answer)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (!m_answer.isEmpty()) {
                        socket->write(m_answer);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QByteArray m_answer;
};

TEST(Offline, EachWayOfNotConnectingHasItsKind) {
    struct Case {
        const char* what;
        std::function<quint16(std::unique_ptr<FakePeer>&)> peer;
        LinkFailure kind;
    };
    const std::vector<Case> cases = {
        {"nothing listens", [](auto&) { return closedPort(); }, LinkFailure::ConnectionRefused},
        {"handshake refused",
         [](auto& peer) {
             peer =
                 std::make_unique<FakePeer>("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
             return peer->port();
         },
         LinkFailure::ConnectionRefused},
        {"handshake never answered",
         [](auto& peer) {
             peer = std::make_unique<FakePeer>(QByteArray());
             return peer->port();
         },
         LinkFailure::NoConnection},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FakePeer> peer;
        const QUrl url = gatewayUrl(c.peer(peer));
        Link link(fastNet());
        EXPECT_EQ(toText(link.login(url, "plant", "pw")), toText(c.kind)) << c.what;
        const Reply result = link.WriteCmd(fixedRequest(36));
        EXPECT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(toText(result.failure()), toText(c.kind)) << c.what;
    }
    Link never(fastNet());
    EXPECT_EQ(never.WriteCmd(fixedRequest(36)).failure(), LinkFailure::NoConnection)
        << "no login yet: nowhere to connect";
}

TEST(Offline, CallsFromOtherThreadsAndAsyncCallsComeBack) {
    Link link(fastNet());
    Reply fromThread = QString("unset");
    std::thread worker([&] { fromThread = link.WriteCmd(fixedRequest(30)); });
    worker.join();
    EXPECT_FALSE(fromThread.has_value());

    QObject context;
    bool called = false;
    Reply async = QString("unset");
    link.WriteCmdAsync(fixedRequest(30), &context, [&](Reply r) {
        called = true;
        async = std::move(r);
    });
    QElapsedTimer clock;
    clock.start();
    while (!called && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(called);
    EXPECT_FALSE(async.has_value());
}

TEST(Offline, AsyncCallFromAnotherThreadAnswersOnTheContextsThread) {
    Link link(fastNet());
    QObject context; // lives on this (the event) thread
    std::atomic<bool> called{false};
    bool onContextThread = false;
    std::thread poster([&] {
        link.WriteCmdAsync(fixedRequest(30), &context, [&](Reply r) {
            onContextThread = QThread::currentThread() == context.thread();
            EXPECT_FALSE(r.has_value());
            called = true;
        });
    });
    poster.join();
    QElapsedTimer clock;
    clock.start();
    while (!called && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(called);
    EXPECT_TRUE(onContextThread);
}

TEST(Offline, AsyncResultForADeletedContextIsDropped) {
    Link link(fastNet());
    bool called = false;
    {
        QObject context;
        link.readControllersAsync(&context, [&](Reply) { called = true; });
    }
    // A later call that waits its turn runs after the first one on the link thread.
    link.setTrace(nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// Timers run inside a blocking exchange's wait; one that starts a second blocking exchange
// there is refused in every build, while an asynchronous call simply queues.
TEST(OfflineDeathTest, BlockingExchangeInsideAnotherOnesWaitIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto nested = [](bool blocking) {
        QTcpServer mute; // keeps the outer exchange waiting for its connect time-out
        if (!mute.listen(QHostAddress::LocalHost))
            return;
        Link link(fastNet());
        QObject context;
        bool asyncDone = false;
        QTimer::singleShot(0, &context, [&] {
            if (blocking)
                link.WriteCmd(fixedRequest(36));
            else
                link.WriteCmdAsync(fixedRequest(36), &context, [&](Reply) { asyncDone = true; });
        });
        link.WsDeviceDiscover(gatewayUrl(mute.serverPort()), "plant", "pw");
        QElapsedTimer clock;
        clock.start();
        while (!asyncDone && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (asyncDone)
            std::exit(0);
    };
    EXPECT_DEATH(nested(true), "started inside another exchange's wait");
    EXPECT_EXIT(nested(false), ::testing::ExitedWithCode(0), "");
}

// A caller's exchange goes ahead of the polls still queued and runs under a deadline counted
// from when it was asked for, not from when its turn came; a call that is no exchange waits its
// turn behind them.
TEST(LinkThreadQueue, ACallersExchangeGoesAheadOfQueuedPollsOnItsOwnDeadline) {
    detail::LinkWorker worker({});
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::string> ran; // on the link thread, in order
    const auto note = [&](const char* what) {
        std::lock_guard lock(mutex);
        ran.emplace_back(what);
    };
    // Holds the link until this thread's wait below lets it go.
    worker.post([&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        ran.emplace_back("held");
    });
    QObject context;
    int polled = 0;
    for (const char* poll : {"poll 1", "poll 2"}) {
        worker.postAsync(
            &context, [&](Reply) { ++polled; },
            [&, poll] {
                note(poll);
                return Reply(QStringLiteral("{}"));
            });
    }
    QTimer::singleShot(0, &context, [&] {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    });
    const milliseconds budget(60000);
    const QDeadlineTimer runsUnder = worker.call(
        [&] {
            note("exchange");
            // Its turn came after the wait for the held job: the deadline it runs under is
            // earlier than one counted from now.
            EXPECT_LT(worker.runningJob().deadline(budget).deadlineNSecs(),
                      QDeadlineTimer(budget, Qt::PreciseTimer).deadlineNSecs());
            return worker.runningJob().deadline(budget);
        },
        QDeadlineTimer(), detail::LinkWorker::Turn::Exchange);
    EXPECT_FALSE(runsUnder.hasExpired());
    worker.call([&] { return 0; }, -1); // in order: behind both polls
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"held", "exchange", "poll 1", "poll 2"}));
    EXPECT_EQ(polled, 2);
}

// Once the link thread has ended, a call fails at once instead of waiting for ever, and an
// asynchronous job is released without an answer.
TEST(LinkThreadEnd, CallsAfterTheEndFailAtOnceAndJobsAreReleased) {
    detail::LinkWorker worker({});
    worker.stop();
    EXPECT_EQ(worker.call([] { return 1; }, -1), -1);

    QObject context;
    auto held = std::make_shared<int>(0);
    bool answered = false;
    worker.postAsync(
        &context, [&answered](Reply) { answered = true; },
        [held] { return Reply(QStringLiteral("never")); });
    EXPECT_EQ(held.use_count(), 1) << "nothing of the refused job is kept";
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace zelvo
