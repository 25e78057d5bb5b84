/*
 * Puts a fault scenario on a running simulated gateway, sends raw requests over its pty or a
 * WebSocket, and checks the bytes or messages that come back. A scenario text is a fault name, for
 * some faults followed by a colon and a value, then optionally @ with a command number and x with
 * a count, as in short-reply@13x2. The scenario has to be set before the request it should hit.
 * Several tests also read the gateway's state and request log to show that a faulted write is
 * logged but not applied.
 */
#include "fixture.h"

#include <QElapsedTimer>

namespace zelvo::sim::testing {
namespace {

using FaultTest = GatewayTest;

const QByteArray kRead13 = R"({"cmd":13})";
// The serial link repeats the request line, js prefix included, and ends it with CR LF, although
// the peer sent a bare CR.
const QByteArray kEcho13 = "js {\"cmd\":13}\r\n";

// Builds a command 37 write from the current modbus section, changing boot_delay to 99 so that a
// test can tell an applied write from a dropped one.
QByteArray modbusWrite(const ojson& modbus) {
    ojson arg{{"tcp_enable", 0},
              {"operation_mode", 0},
              {"boot_delay", 99},
              {"modbus_rtu", modbus["modbus_rtu"]},
              {"modbus_tcp", modbus["modbus_tcp"]}};
    // Only the copy inside arg loses this key; the caller's modbus value stays whole for later
    // comparisons.
    arg["modbus_rtu"].erase("available_ports");
    return QByteArray::fromStdString(ojson{{"cmd", 37}, {"arg", arg}}.dump());
}

TEST_F(FaultTest, SerialRenderingOfEachFault) {
    struct Case {
        const char* scenario;
        QByteArray echo;  // expected first line
        QByteArray reply; // expected second line; "*" means a valid JSON reply
    } cases[] = {
        {"silent", "", ""},
        {"short-reply", kEcho13, "\r\n"},
        {"bad-utf8", kEcho13, "{\"cmd\":13,\"arg\":{\"unit_name\":\"Boiler \xff\xfe room\"}}\r\n"},
        {"not-json", kEcho13, "ERROR 500: internal gateway error\r\n"},
        {"drop-connection", kEcho13, ""},
        {"response:-7", kEcho13, "{\"cmd\":13,\"response\":-7}\r\n"},
        {"refuse-login", kEcho13, "*"}, // only command 33 is refused
        {"no-status", kEcho13, "{\"cmd\":13}\r\n"},
        {"none", kEcho13, "*"},
    };
    // One peer serves all cases, so each case must take both of its lines, or the leftovers would
    // be read as the next case's echo.
    PtyPeer pty(gateway().ptyPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        gateway().setScenario(*parseScenario(QString::fromLatin1(c.scenario)));
        pty.request(kRead13);
        // An empty expectation is watched for 300 ms only, because readLine returns an empty array
        // when its limit passes; an expected line gets the full five seconds.
        EXPECT_EQ(pty.readLine(c.echo.isEmpty() ? kQuiet : kWait), c.echo);
        const QByteArray reply = pty.readLine(c.reply.isEmpty() ? kQuiet : kWait);
        if (c.reply == "*") {
            EXPECT_EQ(ojson::parse(reply.toStdString())["cmd"], 13);
        } else {
            EXPECT_EQ(reply, c.reply);
        }
    }
}

TEST_F(FaultTest, WebSocketRenderingOfEachFault) {
    {
        gateway().setScenario(*parseScenario("silent"));
        WsPeer peer;
        ASSERT_TRUE(peer.open(gateway().wsUrl()));
        peer.send(kRead13);
        // Silence differs from a dropped connection: no message comes, yet the socket stays open.
        EXPECT_FALSE(peer.waitMessages(1, kQuiet));
        EXPECT_FALSE(peer.closed);
    }
    {
        gateway().setScenario(*parseScenario("drop-connection"));
        WsPeer peer;
        ASSERT_TRUE(peer.open(gateway().wsUrl()));
        peer.send(kRead13);
        EXPECT_TRUE(peer.waitClosed());
        EXPECT_TRUE(peer.texts.empty());
    }
    {
        gateway().setScenario(*parseScenario("bad-utf8"));
        WsPeer peer;
        ASSERT_TRUE(peer.open(gateway().wsUrl()));
        peer.send(kRead13);
        ASSERT_TRUE(peer.waitMessages(1));
        // A WebSocket text message must be valid UTF-8, so the broken bytes can only arrive in a
        // binary one.
        ASSERT_EQ(peer.binaries.size(), 1u);
        EXPECT_TRUE(peer.binaries[0].contains("\xff\xfe"));
    }
    // Here the not-json text comes without the CR LF it has on the serial line, while short-reply
    // is the bare CR LF on both links.
    const std::pair<const char*, QString> texts[] = {
        {"short-reply", QStringLiteral("\r\n")},
        {"not-json", QStringLiteral("ERROR 500: internal gateway error")},
        {"response:-2@13", QStringLiteral(R"({"cmd":13,"response":-2})")},
    };
    for (const auto& [scenario, text] : texts) {
        gateway().setScenario(*parseScenario(QString::fromLatin1(scenario)));
        WsPeer peer;
        ASSERT_TRUE(peer.open(gateway().wsUrl()));
        peer.send(kRead13);
        ASSERT_TRUE(peer.waitMessages(1)) << scenario;
        EXPECT_EQ(peer.texts.at(0), text) << scenario;
    }
}

TEST_F(FaultTest, ControllerListFaultsHitTheWholeReply) {
    gateway().setScenario(*parseScenario("short-reply@11"));
    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    peer.send(R"({"cmd":11})");
    ASSERT_TRUE(peer.waitMessages(1));
    // The fault stands in for the complete answer to command 11: one message arrives and no second
    // one follows it.
    EXPECT_FALSE(peer.waitMessages(2, kQuiet));
    EXPECT_EQ(peer.texts[0], QStringLiteral("\r\n"));
}

TEST_F(FaultTest, RefusedLoginScenario) {
    gateway().setScenario(*parseScenario("refuse-login"));
    // The login uses the gateway's own name and password, so the refusal can only come from the
    // scenario.
    const ojson plant = gateway().state()["plant"];
    const ojson login{
        {"cmd", 33},
        {"arg",
         {{"login_name", plant["plant_name"]}, {"login_password", plant["plant_password"]}}}};
    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    EXPECT_EQ(peer.ask(QByteArray::fromStdString(login.dump()))["arg"]["auth_status"], 1);
    peer.send(kRead13);
    // After the refusal the next request is not answered but closes the connection; the login
    // reply remains the only text.
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_EQ(peer.texts.size(), 1u);
    // Other commands go on as usual.
    EXPECT_EQ(ws(kRead13)["cmd"], 13);
}

TEST_F(FaultTest, FailedStatusLeavesTheStateAlone) {
    const ojson modbus = gateway().state()["modbus"];
    gateway().setScenario(*parseScenario("response:-1@37"));
    PtyPeer pty(gateway().ptyPath());
    // The whole object is compared, so the failed reply must hold nothing beyond the command and
    // the code.
    EXPECT_EQ(pty.askJson(modbusWrite(modbus)), (ojson{{"cmd", 37}, {"response", -1}}));
    EXPECT_EQ(gateway().state()["modbus"], modbus);
    // Other commands are not affected.
    EXPECT_EQ(pty.askJson(R"({"cmd":30})")["response"], 0);
    // Any code; for the internet status the code is the status.
    gateway().setScenario(*parseScenario("response:-3@30"));
    EXPECT_EQ(pty.askJson(R"({"cmd":30})")["response"], -3);
    // Code 0 is no failure: the same write now goes through, and boot_delay becomes 99.
    gateway().setScenario(*parseScenario("response:0@37"));
    EXPECT_EQ(pty.askJson(modbusWrite(modbus))["response"], 0);
    EXPECT_EQ(gateway().state()["modbus"]["boot_delay"], 99);
}

TEST_F(FaultTest, TimesAndCommandLimitTheScenario) {
    gateway().setScenario(*parseScenario("short-reply@13x2"));
    PtyPeer pty(gateway().ptyPath());
    // Command 10 does not match @13, so it gets a real reply, longer than the two bytes of a short
    // one, and uses up neither of the two times.
    EXPECT_EQ(pty.ask(R"({"cmd":10})").second.size() > 2, true) << "other command";
    EXPECT_EQ(pty.ask(kRead13).second, "\r\n");
    EXPECT_EQ(pty.ask(kRead13).second, "\r\n");
    EXPECT_TRUE(gateway().scenarios().empty()) << "used up";
    EXPECT_EQ(pty.askJson(kRead13)["cmd"], 13);

    // The first matching scenario wins; a later one applies once the first is used up.
    gateway().setScenarios({*parseScenario("not-json@13x1"), *parseScenario("short-reply")});
    EXPECT_EQ(pty.ask(kRead13).second, "ERROR 500: internal gateway error\r\n");
    EXPECT_EQ(pty.ask(kRead13).second, "\r\n");
    gateway().clearScenario();
    EXPECT_EQ(pty.askJson(kRead13)["cmd"], 13);
}

TEST_F(FaultTest, FaultedWritesAreNotApplied) {
    gateway().setScenario(*parseScenario("short-reply@20"));
    PtyPeer pty(gateway().ptyPath());
    const QByteArray write20 =
        R"({"cmd": 20, "arg": {"plant_name": "N", "plant_password": "p", "plant_cat": "c", "plant_part_num": "s", "plant_id": "i", "unit_name": "u"}})";
    EXPECT_EQ(pty.ask(write20).second, "\r\n");
    EXPECT_EQ(gateway().state()["plant"]["plant_name"], "Demo plant");
    EXPECT_EQ(gateway().requests().size(), 1u) << "but it is logged";
}

TEST_F(FaultTest, SlowRepliesComeLate) {
    constexpr int delay = 250;
    gateway().setScenario(*parseScenario(QStringLiteral("slow:%1").arg(delay)));
    PtyPeer pty(gateway().ptyPath());
    QElapsedTimer timer;
    // The timer starts before the request is sent, and only a lower bound is checked, so a slow
    // machine cannot fail the test.
    timer.start();
    pty.request(kRead13);
    EXPECT_EQ(pty.readLine(), kEcho13) << "the echo is not delayed";
    EXPECT_EQ(ojson::parse(pty.readLine().toStdString())["cmd"], 13);
    EXPECT_GE(timer.elapsed(), delay);

    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    // Restarted after the connection is open, so the time spent connecting cannot pass for the
    // delay of the reply.
    timer.restart();
    EXPECT_EQ(peer.ask(kRead13)["cmd"], 13);
    EXPECT_GE(timer.elapsed(), delay);
}

TEST_F(FaultTest, ScenariosFromOptions) {
    Options options;
    options.scenarios = {*parseScenario("not-json@13")};
    // Replaces the gateway from SetUp, so the pty path must be read after this call.
    startGateway(options);
    EXPECT_EQ(gateway().scenarios().size(), 1u);
    PtyPeer pty(gateway().ptyPath());
    EXPECT_EQ(pty.ask(kRead13).second, "ERROR 500: internal gateway error\r\n");
}

} // namespace
} // namespace zelvo::sim::testing
