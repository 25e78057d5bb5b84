// The link against the simulated gateway: a real pseudo-terminal and a real WebSocket on
// 127.0.0.1, with the waits shrunk.
#include "zelvo/link/link.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace zelvo {
namespace {

using sim::Fault;
using sim::Scenario;

// The delays in the tests are chosen against these waits: 480 and 600 ms outlast a serial read of
// 400 ms, 150 ms does not, and 2000 ms outlasts the network reply wait of 600 ms. Change a wait
// here and those cases may no longer test what they say.
Timing testTiming() {
    Timing t;
    t.serialReadTimeout = milliseconds(400);
    t.serialPause = milliseconds(2);
    t.serialSilence = milliseconds(5); // the simulated gateway never speaks unasked
    t.wsConnectTimeout = milliseconds(2000);
    t.wsReplyTimeout = milliseconds(600);
    return t;
}

// What the link reported, from whichever thread.
class Reports {
public:
    void attach(Link& link) {
        link.setConsole([this](const QString& line) { add(m_console, line); });
        link.setFatalHandler([this](FatalFault fault) { add(m_fatal, toText(fault)); });
    }
    QStringList console() const { return get(m_console); }
    QStringList fatal() const { return get(m_fatal); }

private:
    void add(QStringList& list, const QString& line) {
        // One mutex guards both lists, because the link may report from its own thread while the
        // test reads.
        std::lock_guard lock(m_mutex);
        list << line;
    }
    QStringList get(const QStringList& list) const {
        std::lock_guard lock(m_mutex);
        // The copy is made under the lock, so the caller's list does not change when further
        // reports come in.
        return list;
    }
    mutable std::mutex m_mutex;
    QStringList m_console, m_fatal;
};

// With the defaults of -1 the fault applies to every command and does not wear off; `times` limits
// it to that many requests.
Scenario scenario(Fault fault, int command = -1, int times = -1, int delayMs = 0) {
    Scenario s;
    s.fault = fault;
    s.command = command;
    s.times = times;
    s.delayMs = delayMs;
    return s;
}

ojson parse(const QString& text) {
    // Exceptions are off: text that is not JSON gives a discarded value, which the tests can ask
    // about.
    return ojson::parse(text.toStdString(), nullptr, false);
}

// Gives -1 for a failure and for a reply without a "cmd", so that a comparison with the expected
// number fails instead of throwing.
int replyCommand(const Reply& reply) {
    if (!reply) {
        return -1;
    }
    const ojson j = parse(*reply);
    return j.is_object() && j.contains("cmd") ? j["cmd"].get<int>() : -1;
}

// Every test has a gateway and a link of its own, not yet connected. It picks the road by calling
// openSerial() or login() first; both clear the request log, so later checks see only the test's
// own requests.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto started = gateway.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        reports.attach(link);
    }

    // The requests the gateway received over one link, as exact text.
    std::vector<std::string> raw(const char* kind) const {
        std::vector<std::string> out;
        for (const ojson& r : gateway.requests()) {
            if (r["link"] == kind) {
                out.push_back(r["raw"].get<std::string>());
            }
        }
        return out;
    }
    std::vector<int> commands(const char* kind) const {
        std::vector<int> out;
        for (const ojson& r : gateway.requests()) {
            // Requests that are not JSON objects are left out here, whereas wsConnections() lists
            // them as -1.
            if (r["link"] == kind && r["request"].is_object()) {
                out.push_back(r["request"]["cmd"].get<int>());
            }
        }
        return out;
    }
    // Command numbers per WebSocket connection, in order of the connections.
    std::vector<std::vector<int>> wsConnections() const {
        std::vector<std::vector<int>> out;
        // A new group starts whenever the connection number changes. Requests 33 and 13 on one
        // connection and 36 on the next give {{33, 13}, {36}}. Only neighbours are compared, so a
        // connection used again later would start another group.
        int last = -1;
        for (const ojson& r : gateway.requests()) {
            if (r["link"] != "ws") {
                continue;
            }
            if (r["conn"].get<int>() != last) {
                out.emplace_back();
                last = r["conn"].get<int>();
            }
            out.back().push_back(r["request"].is_object() ? r["request"]["cmd"].get<int>() : -1);
        }
        return out;
    }

    void openSerial() {
        ASSERT_FALSE(link.openSerialPath(gateway.ptyPath()).failed());
        gateway.clearRequests();
    }
    void login() {
        // Discovery fetches the raw replies and ReadDevice turns them into the snapshot's records,
        // so the order matters.
        ASSERT_TRUE(link.WsDeviceDiscover(QUrl(gateway.wsUrl()), "Demo plant", "demo1234"));
        ASSERT_EQ(link.ReadDevice(), LinkFailure::None);
        gateway.clearRequests();
    }

    std::vector<std::string> controllerNames() const {
        std::vector<std::string> names;
        // Held in a local because the loop walks a part of it; looping over a member of the
        // temporary directly would leave a dangling reference.
        const ojson state = gateway.state();
        for (const ojson& c : state["controllers"]) {
            names.push_back(c["unit_name"].get<std::string>());
        }
        return names;
    }

    // Declared before the link so that it is destroyed after it, and the link never outlives its
    // other end.
    sim::SimulatedGateway gateway;
    Link link{testTiming()};
    Reports reports;
};

std::vector<std::string> namesOf(const ControllerList& list) {
    std::vector<std::string> names;
    for (const ojson& e : list.entries) {
        names.push_back(e["unit_name"].get<std::string>());
    }
    return names;
}

// --- what goes over the wire -----------------------------------------------------------

ojson plantWrite() {
    // Keys keep the order in which they are added, and the tests compare the text exactly, so
    // these lines must stay in the order of kPlantWriteText.
    ojson arg = ojson::object();
    arg["plant_name"] = "Caf\xc3\xa9 \"Nord\"";
    arg["plant_password"] = "pw/1";
    arg["plant_cat"] = "Dairy";
    arg["plant_part_num"] = "SN-0001";
    arg["plant_id"] = "P-7F3A9C21";
    arg["unit_name"] = "Boiler room";
    return makeCommand(20, arg);
}

constexpr const char* kPlantWriteText =
    R"({"cmd": 20, "arg": {"plant_name": "Caf\u00e9 \"Nord\"", "plant_password": "pw/1", )"
    R"("plant_cat": "Dairy", "plant_part_num": "SN-0001", "plant_id": "P-7F3A9C21", )"
    R"("unit_name": "Boiler room"}})";

TEST_F(GatewayTest, SerialRequestLinesAreExact) {
    openSerial();
    const Reply clock = link.WriteCmd(fixedRequest(13));
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->endsWith("\r\n")) << "the reply comes with its line end";
    EXPECT_TRUE(parse(*clock)["arg"].contains("rtc_value"));

    ASSERT_TRUE(link.WriteCmd(wireBytes(plantWrite())));
    // The gateway's state has the real letter again, so the escape survives the way there and
    // back.
    EXPECT_EQ(gateway.state()["plant"]["plant_name"], "Caf\xc3\xa9 \"Nord\"");

    // The update below is built from the controller list in the snapshot, which has to be read
    // first.
    ASSERT_EQ(link.ReadDeviceUSB(), LinkFailure::None);
    const ojson request = UpdateDevice(link.snapshot().Jcmd11Full, 1, kEraseNone, 0);
    const Reply written = link.WriteCmd(wireBytes(request));
    ASSERT_TRUE(written);
    EXPECT_EQ(parse(*written)["response"], 0);

    const auto lines = raw("serial");
    // The snapshot's own requests lie between the second write and the last, so the lines are
    // checked from both ends and not by an exact count.
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[0], "js {\"cmd\":13}\r");
    EXPECT_EQ(lines[1], std::string("js ") + kPlantWriteText + "\r");
    EXPECT_EQ(lines.back(), "js " + writeWire(request) + "\r");
    // rfind with position 0 finds a match only at the very start, so this asks whether the line
    // begins with the text.
    EXPECT_EQ(lines.back().rfind(R"(js {"cmd": 12, "arg": {"chunk_num": )", 0), 0U);
    EXPECT_NE(lines.back().find(R"("zero_packet": true)"), std::string::npos);
    EXPECT_TRUE(reports.console().isEmpty());
    EXPECT_TRUE(reports.fatal().isEmpty());
}

TEST_F(GatewayTest, WebSocketMessagesAreExact) {
    login();
    const Reply clock = link.WriteCmd(fixedRequest(13));
    ASSERT_TRUE(clock);
    EXPECT_TRUE(parse(*clock)["arg"].contains("rtc_value"));
    ASSERT_TRUE(link.WriteCmd(wireBytes(plantWrite())));
    const auto messages = raw("ws");
    ASSERT_EQ(messages.size(), 2U);
    // Over the WebSocket the same JSON travels bare, without the "js " in front and the carriage
    // return behind that the serial line needs.
    EXPECT_EQ(messages[0], "{\"cmd\":13}");
    EXPECT_EQ(messages[1], kPlantWriteText);
}

// --- serial exchange: retries, failures, the lock ---------------------------------------

TEST_F(GatewayTest, SerialRetriesUntilAGoodReply) {
    openSerial();
    struct Case {
        const char* what;
        Scenario fault;
        int tries;
        int failLines; // "fail" printed
    };
    // The tries are the spoilt replies plus the good one: two short replies make three. Only
    // invalid UTF-8 prints a line; short replies and silence are retried quietly.
    const std::vector<Case> cases = {
        {"short reply once", scenario(Fault::ShortReply, 13, 1), 2, 0},
        {"short reply twice", scenario(Fault::ShortReply, 13, 2), 3, 0},
        {"silent once", scenario(Fault::Silent, 13, 1), 2, 0},
        {"invalid UTF-8 once", scenario(Fault::BadUtf8, 13, 1), 2, 1},
    };
    for (const Case& c : cases) {
        gateway.clearRequests();
        gateway.setScenario(c.fault);
        // The console list grows over all cases, so each case counts from its own starting point.
        const QStringList before = reports.console();
        const Reply reply = link.WriteCmd(fixedRequest(13));
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(replyCommand(reply), 13) << c.what;
        EXPECT_EQ(raw("serial"), std::vector<std::string>(size_t(c.tries), "js {\"cmd\":13}\r"))
            << c.what << ": every try sends the whole line again";
        EXPECT_EQ(reports.console().size() - before.size(), c.failLines) << c.what;
        EXPECT_TRUE(reports.fatal().isEmpty()) << c.what;
    }
    EXPECT_EQ(reports.console(), QStringList{"fail"});
}

TEST_F(GatewayTest, ThreeFailedTriesReachTheFatalHandler) {
    openSerial();
    struct Case {
        const char* what;
        Fault fault;
        int failLines;
    };
    // The fault has no limit here, so all three tries fail. The fatal handler must still hear of
    // it once per exchange, not once per try.
    for (const Case& c :
         {Case{"short replies", Fault::ShortReply, 0}, Case{"invalid UTF-8", Fault::BadUtf8, 3},
          Case{"silence", Fault::Silent, 0}}) {
        gateway.clearRequests();
        gateway.setScenario(scenario(c.fault, 36));
        const qsizetype consoleBefore = reports.console().size();
        const qsizetype fatalBefore = reports.fatal().size();
        EXPECT_FALSE(link.WriteCmd(fixedRequest(36)).has_value()) << c.what;
        EXPECT_EQ(reports.fatal().mid(fatalBefore), QStringList{"Fatal Error 1"}) << c.what;
        EXPECT_EQ(reports.console().size() - consoleBefore, c.failLines) << c.what;
        EXPECT_EQ(raw("serial").size(), 3U) << c.what;
    }
    // The link is free again afterwards.
    gateway.clearScenario();
    // Would not get its reply if the failed exchanges above had kept the lock.
    EXPECT_EQ(replyCommand(link.WriteCmd(fixedRequest(36))), 36);
}

TEST_F(GatewayTest, ReplyOfThreeBytesIsAccepted) {
    openSerial();
    gateway.setScenario(scenario(Fault::NotJson, 13, 1));
    const Reply reply = link.WriteCmd(fixedRequest(13));
    ASSERT_TRUE(reply) << "more than 2 bytes: handed back unparsed, the caller decides";
    EXPECT_TRUE(reply->endsWith("\r\n"));
    EXPECT_TRUE(parse(*reply).is_discarded());
    // One request only: a reply that is not JSON does not count as a failed try.
    EXPECT_EQ(raw("serial").size(), 1U);
}

TEST_F(GatewayTest, SecondCallerWaitsForTheLockAndGetsItsOwnReply) {
    openSerial();
    // Two short replies stretch the exchange for 19 to three tries, which gives the second caller
    // time to ask while the link is held.
    gateway.setScenario(scenario(Fault::ShortReply, 19, 2));
    // Starts as a failure, so that a reply can come only from the thread. It is read after the
    // join, when nothing else writes to it.
    Reply first = LinkFailure::NoConnection;
    std::thread poll([&] { first = link.WriteCmd(fixedRequest(19)); });
    // Start the second exchange once the first is under way.
    QElapsedTimer clock;
    clock.start();
    // Without this wait request 10 could take the link first and the order below would not hold.
    // The five seconds only keep a failing test from hanging.
    while (commands("serial").empty() && clock.elapsed() < 5000) {
        QThread::msleep(1);
    }
    const Reply second = link.WriteCmd(fixedRequest(10));
    poll.join();
    EXPECT_EQ(replyCommand(first), 19);
    EXPECT_EQ(replyCommand(second), 10);
    EXPECT_EQ(commands("serial"), (std::vector<int>{19, 19, 19, 10}))
        << "no request is sent while another exchange holds the link";
    EXPECT_TRUE(reports.fatal().isEmpty());
}

TEST_F(GatewayTest, LateReplyNeverReachesTheNextExchange) {
    openSerial();
    // The reply to 19 comes after its try timed out: it lands during the next try.
    gateway.setScenario(scenario(Fault::SlowReply, 19, 1, 600));
    // The delay of 600 ms ends about 200 ms into the second try. The result is not checked,
    // because only what the later exchanges receive matters here.
    link.WriteCmd(fixedRequest(19));
    for (int cmd : {10, 13, 21, 26}) {
        EXPECT_EQ(replyCommand(link.WriteCmd(fixedRequest(cmd))), cmd);
    }
    EXPECT_TRUE(reports.fatal().isEmpty());
}

// A reply slower than the read time-out comes during the next try, ahead of that try's echo.
// It answers the same request line and is the reply; the echo never is. Later exchanges get
// their own replies, and a snapshot read through such replies decodes.
TEST_F(GatewayTest, ReplySlowerThanTheReadTimeOutIsNeverTakenForTheEcho) {
    openSerial();
    // The first try gives up at 400 ms and its reply arrives about 80 ms into the second. The
    // fault has no limit, so it also hits the request for 13 inside the snapshot read below.
    gateway.setScenario(scenario(Fault::SlowReply, 13, -1, 480)); // read time-out 400 ms
    const Reply clock = link.WriteCmd(fixedRequest(13));
    ASSERT_TRUE(clock);
    // The serial line echoes the request, and an echo can be told by its leading "js ".
    EXPECT_FALSE(clock->startsWith("js ")) << clock->toStdString();
    EXPECT_EQ(replyCommand(clock), 13) << clock->toStdString();
    for (int cmd : {10, 19}) {
        EXPECT_EQ(replyCommand(link.WriteCmd(fixedRequest(cmd))), cmd);
    }
    EXPECT_EQ(link.ReadDeviceUSB(), LinkFailure::None);
    EXPECT_TRUE(link.snapshot().Jcmd13.contains("rtc_value"));
    EXPECT_TRUE(reports.fatal().isEmpty()) << reports.fatal().join('|').toStdString();
}

// --- controller list over both links ----------------------------------------------------

TEST_F(GatewayTest, ChunkedControllerListOverSerial) {
    openSerial();
    const Reply line = link.readControllers();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->count("\r\n"), 1) << "all chunks on one line";
    const auto list = JsonDecodeChunk(*line);
    ASSERT_TRUE(list);
    // Compared with the gateway's own state, so a chunk that is lost, doubled or out of order
    // would show.
    EXPECT_EQ(namesOf(*list), controllerNames());
}

TEST_F(GatewayTest, ChunkedControllerListOverWebSocket) {
    login();
    const Reply text = link.readControllers();
    ASSERT_TRUE(text);
    const auto list = JsonDecodeChunk(*text);
    ASSERT_TRUE(list);
    EXPECT_EQ(namesOf(*list), controllerNames());
    // A single request on a single connection brings all chunks.
    EXPECT_EQ(wsConnections(), (std::vector<std::vector<int>>{{11}}));
}

TEST_F(GatewayTest, ControllersPollOverEitherLink) {
    for (bool serial : {true, false}) {
        // A link of its own for each road, so the second round does not start with the first one's
        // connection.
        Link other(testTiming());
        if (serial) {
            ASSERT_FALSE(other.openSerialPath(gateway.ptyPath()).failed());
        } else {
            ASSERT_TRUE(other.WsDeviceDiscover(QUrl(gateway.wsUrl()), "Demo plant", "demo1234"));
        }
        QObject context;
        // The optional tells "not called yet" from "called with a failure", so the assertion below
        // tests both layers.
        std::optional<Reply> got;
        other.readControllersAsync(&context, [&](Reply r) { got = std::move(r); });
        QElapsedTimer clock;
        clock.start();
        while (!got && clock.elapsed() < 10000) {
            // The reply is delivered to this thread through its event loop, so waiting without
            // processing events would never see it.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(got && *got) << (serial ? "serial" : "ws");
        const auto list = JsonDecodeChunk(**got);
        ASSERT_TRUE(list);
        EXPECT_EQ(namesOf(*list), controllerNames());
    }
}

// --- a button's exchange and the polls --------------------------------------------------

// A poll's exchange under way over the network gives the link up to a blocking exchange asked
// for meanwhile and is asked again after it: the button never waits out the poll's time-out,
// and the poll's caller hears of one reply only, the one it waited for in full. Over the serial
// line a poll is never cut (its reply would answer the next request): the exchange waits its
// turn.
TEST_F(GatewayTest, ABlockingExchangeCutsAPollUnderWayShortOnTheNetworkOnly) {
    struct Case {
        const char* what;
        bool serial;
        Scenario fault;       // from the poll on
        LinkFailure blocking; // what the blocking exchange gives
        bool pollHeardOf;     // the poll's reply came before the blocking exchange returned
        LinkFailure poll;     // the one reply the poll's caller hears of
        std::vector<int> sent;
    };
    // In the network cases 30 is sent, cut short for 36 and sent again, hence {30, 36, 30}. On the
    // serial line the 150 ms delay stays within the read time-out of 400 ms, so the poll ends in
    // its first try and 36 follows.
    const std::vector<Case> cases = {
        {"network, silent on the poll",
         false,
         scenario(Fault::Silent, 30),
         LinkFailure::None,
         false,
         LinkFailure::TimeOut,
         {30, 36, 30}},
        {"network, silent on everything",
         false,
         scenario(Fault::Silent),
         LinkFailure::TimeOut,
         false,
         LinkFailure::TimeOut,
         {30, 36, 30}},
        {"serial, slow poll",
         true,
         scenario(Fault::SlowReply, 30, -1, 150),
         LinkFailure::None,
         true,
         LinkFailure::None,
         {30, 36}},
    };
    const auto within = [](const std::function<bool()>& done) {
        QElapsedTimer clock; // an upper bound only
        clock.start();
        while (!done() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Asked once more at the end, so the result is right whether the loop ended by success or
        // by time.
        return done();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link other(testTiming());
        if (c.serial) {
            ASSERT_FALSE(other.openSerialPath(gateway.ptyPath()).failed());
        } else {
            ASSERT_TRUE(other.WsDeviceDiscover(QUrl(gateway.wsUrl()), "Demo plant", "demo1234"));
        }
        const char* kind = c.serial ? "serial" : "ws";
        gateway.clearRequests();
        gateway.setScenario(c.fault);
        QObject context;
        std::vector<Reply> polled;
        other.WriteCmdAsync(fixedRequest(30), &context, [&](Reply r) { polled.push_back(r); });
        // The poll must have reached the gateway before the blocking call is made; otherwise there
        // would be no exchange under way to cut.
        ASSERT_TRUE(within([&] { return commands(kind) == std::vector<int>{30}; }));

        const Reply blocking = other.WriteCmd(fixedRequest(36));
        EXPECT_EQ(toText(blocking.failure()), toText(c.blocking));
        // No events are processed between the call and this check, so a poll heard of here was
        // answered before WriteCmd returned.
        EXPECT_EQ(!polled.empty(), c.pollHeardOf);
        ASSERT_TRUE(within([&] { return !polled.empty(); }));
        other.setTrace(nullptr); // waits its turn: anything asked again has run by now
        // Delivers a second callback if one is queued, so that the count below would catch it.
        QCoreApplication::processEvents();
        ASSERT_EQ(polled.size(), 1U);
        EXPECT_EQ(toText(polled[0].failure()), toText(c.poll));
        EXPECT_EQ(commands(kind), c.sent);
        gateway.clearScenario();
    }
    EXPECT_TRUE(reports.fatal().isEmpty());
}

// --- network login and connections ------------------------------------------------------

TEST_F(GatewayTest, LoginReadsTheSnapshotOnOneConnection) {
    ASSERT_TRUE(link.WsDeviceDiscover(QUrl(gateway.wsUrl()), "Demo plant", "demo1234"));
    // The login and the seven snapshot requests share one connection, with the chunked controller
    // list last.
    EXPECT_EQ(wsConnections(), (std::vector<std::vector<int>>{{33, 13, 10, 19, 21, 30, 26, 11}}));
    EXPECT_EQ(raw("ws").front(),
              R"({"cmd": 33, "arg": {"login_name": "Demo plant", "login_password": "demo1234"}})");
    ASSERT_EQ(link.ReadDevice(), LinkFailure::None);
    const DeviceSnapshot& snap = link.snapshot();
    EXPECT_EQ(snap.Jcmd19["plant_name"], "Demo plant");
    EXPECT_EQ(snap.Jcmd10["build"], gateway.state()["system"]["build"]);
    EXPECT_EQ(namesOf(snap.Jcmd11Full), controllerNames());
    EXPECT_FALSE(snap.Jcmd30Ln.isEmpty());

    // Every later command comes on a fresh connection of its own, without a login.
    gateway.clearRequests();
    EXPECT_EQ(replyCommand(link.WriteCmd(fixedRequest(36))), 36);
    const Reply status = link.WriteCmd(fixedRequest(30));
    ASSERT_TRUE(status);
    // The reply to 30 is checked for its "response" field, not for a command number as the others
    // are.
    EXPECT_TRUE(parse(*status).contains("response"));
    EXPECT_EQ(replyCommand(link.WriteCmd(fixedRequest(13))), 13);
    EXPECT_EQ(wsConnections(), (std::vector<std::vector<int>>{{36}, {30}, {13}}));
    // wsConnections() compares only neighbours, so the distinct numbers are counted as well, to be
    // sure that no connection was used twice.
    std::set<int> ids;
    for (const ojson& r : gateway.requests()) {
        ids.insert(r["conn"].get<int>());
    }
    EXPECT_EQ(ids.size(), 3U);
}

TEST_F(GatewayTest, RefusedLoginSendsNothingMore) {
    // A successful login first, so that there are records the refused ones could damage.
    login();
    const std::string before = link.snapshot().Jcmd19.dump();
    struct Case {
        const char* what;
        QString name, password;
        // Without a scenario the gateway itself judges the name and password; with one it refuses
        // even the right ones.
        std::optional<Scenario> fault;
    };
    const std::vector<Case> cases = {
        {"wrong password", "Demo plant", "nope", std::nullopt},
        {"empty fields", "", "", std::nullopt},
        {"gateway refuses", "Demo plant", "demo1234", scenario(Fault::RefuseLogin)},
    };
    for (const Case& c : cases) {
        gateway.clearRequests();
        if (c.fault) {
            gateway.setScenario(*c.fault);
        } else {
            gateway.clearScenario();
        }
        // True although the login is refused: the answer says that the exchange took place, and
        // the refusal comes out of ReadDevice.
        EXPECT_TRUE(link.WsDeviceDiscover(QUrl(gateway.wsUrl()), c.name, c.password)) << c.what;
        EXPECT_EQ(wsConnections(), (std::vector<std::vector<int>>{{33}})) << c.what;
        EXPECT_TRUE(link.snapshot().Jcmd19Ln.isEmpty()) << c.what;
        EXPECT_EQ(link.ReadDevice(), LinkFailure::LoginRefused) << c.what;
        // The raw lines are emptied by the refused login, but the records decoded earlier stay as
        // they were.
        EXPECT_EQ(link.snapshot().Jcmd19.dump(), before) << c.what << ": records kept";
    }
    EXPECT_TRUE(reports.fatal().isEmpty());
}

TEST_F(GatewayTest, GatewayThatFailsOnTheNetworkGivesNoReplyAndSaysWhy) {
    login();
    struct Case {
        const char* what;
        Scenario fault;
        LinkFailure kind;
    };
    // No command number is given, so the login request is hit as well as 36 and the controller
    // list. The late answer takes 2000 ms against a reply wait of 600 ms.
    const std::vector<Case> cases = {
        {"never answers", scenario(Fault::Silent), LinkFailure::TimeOut},
        {"drops the connection", scenario(Fault::DropConnection), LinkFailure::ConnectionDropped},
        {"answers too late", scenario(Fault::SlowReply, -1, -1, 2000), LinkFailure::TimeOut},
    };
    // Comes to 2000 * 2 + 600 + 3000 = 7600 ms for one exchange. Each round makes three exchanges,
    // hence three times this below.
    const qint64 bound =
        testTiming().wsConnectTimeout.count() * 2 + testTiming().wsReplyTimeout.count() + 3000;
    for (const Case& c : cases) {
        gateway.setScenario(c.fault);
        QElapsedTimer clock;
        clock.start();
        const Reply result = link.WriteCmd(fixedRequest(36));
        EXPECT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(toText(result.failure()), toText(c.kind)) << c.what;
        EXPECT_FALSE(link.readControllers().has_value()) << c.what;
        EXPECT_EQ(toText(link.login(QUrl(gateway.wsUrl()), "Demo plant", "demo1234")),
                  toText(c.kind))
            << c.what;
        EXPECT_TRUE(link.snapshot().Jcmd19Ln.isEmpty()) << c.what;
        EXPECT_LT(clock.elapsed(), 3 * bound) << c.what;
    }
    gateway.clearScenario();
    // No login has succeeded since the faults began, and the command still gets through: the
    // failures do not make the link forget its gateway.
    const Reply good = link.WriteCmd(fixedRequest(36));
    EXPECT_EQ(replyCommand(good), 36);
    EXPECT_EQ(good.failure(), LinkFailure::None);
    EXPECT_TRUE(reports.fatal().isEmpty());
}

TEST_F(GatewayTest, LoginOutcomeNamesTheFailedStep) {
    struct Case {
        const char* what;
        std::optional<Scenario> fault;
        LinkFailure kind;
        bool discovered; // what WsDeviceDiscover answers: the exchange took place
    };
    // Command 33 is the login itself, while 21 and 26 come later on the same connection, so the
    // last two cases break off after the login was accepted.
    const std::vector<Case> cases = {
        {"accepted", std::nullopt, LinkFailure::None, true},
        {"refused", scenario(Fault::RefuseLogin), LinkFailure::LoginRefused, true},
        {"login reply not JSON", scenario(Fault::NotJson, 33), LinkFailure::NotJson, false},
        {"dropped during the snapshot", scenario(Fault::DropConnection, 21),
         LinkFailure::ConnectionDropped, false},
        {"silent during the snapshot", scenario(Fault::Silent, 26), LinkFailure::TimeOut, false},
    };
    for (const Case& c : cases) {
        gateway.clearScenario();
        if (c.fault) {
            gateway.setScenario(*c.fault);
        }
        EXPECT_EQ(toText(link.login(QUrl(gateway.wsUrl()), "Demo plant", "demo1234")),
                  toText(c.kind))
            << c.what;
        // The scenario is set afresh, so that the second call meets the same fault from its
        // beginning.
        gateway.clearScenario();
        if (c.fault) {
            gateway.setScenario(*c.fault);
        }
        EXPECT_EQ(link.WsDeviceDiscover(QUrl(gateway.wsUrl()), "Demo plant", "demo1234"),
                  c.discovered)
            << c.what;
        // In the case that drops at 21, the reply to 19 has already arrived, yet its line must be
        // empty: a snapshot that is not complete leaves nothing behind.
        EXPECT_EQ(link.snapshot().Jcmd19Ln.isEmpty(), c.kind != LinkFailure::None) << c.what;
    }
}

TEST_F(GatewayTest, ChunkCountThatIsNotThereFailsTheRead) {
    login();
    gateway.setScenario(scenario(Fault::NotJson, 11, 1));
    EXPECT_FALSE(link.readControllers().has_value());
    // Set again because the fault applies once and the read above has used it up. The discovery
    // uses up this one, so the last read gets a good count.
    gateway.setScenario(scenario(Fault::NotJson, 11, 1));
    EXPECT_FALSE(link.WsDeviceDiscover(QUrl(gateway.wsUrl()), "Demo plant", "demo1234"));
    EXPECT_TRUE(link.readControllers().has_value());
}

// --- serial snapshot --------------------------------------------------------------------

TEST_F(GatewayTest, SerialStartUpAndSnapshotOrder) {
    // A fixed list makes the start-up independent of the ports of the machine; the entry is called
    // ttyACM0 but leads to the simulated gateway's pseudo-terminal.
    FixedPortEnumerator ports(
        {SerialPortEntry{"ttyACM0", "gateway", "USB VID:PID=0483:5740 SER=1", gateway.ptyPath()}});
    ASSERT_FALSE(link.InitSerial(ports).failed());
    ASSERT_TRUE(link.serialOpen());
    // Only the snapshot's requests are to be counted, not what the start-up may have sent.
    gateway.clearRequests();
    ASSERT_EQ(link.ReadDeviceUSB(), LinkFailure::None);
    // The serial snapshot has an order of its own and does not ask for 30, which the network login
    // does.
    EXPECT_EQ(commands("serial"), (std::vector<int>{26, 10, 19, 11, 21, 13}));
    const DeviceSnapshot& snap = link.snapshot();
    EXPECT_EQ(snap.Jcmd19["plant_name"], "Demo plant");
    EXPECT_EQ(snap.Jcmd21["ip_addr"], gateway.state()["network"]["ip_addr"]);
    EXPECT_EQ(namesOf(snap.Jcmd11Full), controllerNames());
    const ojson state = gateway.state();
    const QDateTime gatewayClock = QDateTime::fromString(
        QString::fromStdString(state["clock"]["rtc_value"].get<std::string>()), Qt::ISODate);
    // The difference is in seconds, gateway clock minus computer clock. The two sides are worked
    // out at different moments, so five seconds of slack are allowed.
    EXPECT_NEAR(double(snap.deltatime), double(QDateTime::currentDateTime().secsTo(gatewayClock)),
                5.0);
    // The network-reached custom device arrives signed and is kept unsigned.
    bool found = false;
    for (size_t i = 0; i < snap.Jcmd11Full.entries.size(); ++i) {
        if (snap.Jcmd11Full.entries[i]["unit_name"] == "Custom TCP") {
            found = true;
            // The value is above 2147483647, so as a signed 32-bit number it arrives as
            // -1062731510; adding 4294967296 gives the number expected here.
            EXPECT_EQ(snap.Jcmd11Full.entries[i]["com_port"].get<std::uint64_t>(), 3232235786U);
        }
    }
    // Without this the test would pass if the entry were missing from the list.
    EXPECT_TRUE(found);
    EXPECT_TRUE(reports.fatal().isEmpty());
}

TEST_F(GatewayTest, UndecodableSerialSnapshotIsFatalError2) {
    openSerial();
    gateway.setScenario(scenario(Fault::NotJson, 21, 1));
    // The exchange itself succeeds, because a reply that is not JSON is handed back as it is. Only
    // decoding fails, so the handler gets "Fatal Error 2" and not the "Fatal Error 1" of a dead
    // serial link.
    EXPECT_EQ(link.ReadDeviceUSB(), LinkFailure::Undecodable);
    EXPECT_EQ(reports.fatal(), QStringList{"Fatal Error 2"});
}

} // namespace
} // namespace zelvo
