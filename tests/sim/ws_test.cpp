/*
 * Talks to the simulated gateway over its WebSocket and checks who may ask what, and what the
 * request log keeps. After an accepted login a connection can send command after command; without
 * a login it gets one answer and is closed at the second command, and after a refused login it is
 * closed at the next one. Further tests cover the limits on request size, refused paths, a restart
 * that drops both connections, and a fixed port.
 */
#include "fixture.h"

#include <QTcpSocket>

namespace zelvo::sim::testing {
namespace {

using WsTest = GatewayTest;

// Builds the login request, command 33, from a plant record. With the record from state() it is
// accepted; a test that needs a refusal changes the password in its copy first.
QByteArray login(const ojson& plant) {
    return QByteArray::fromStdString(ojson{
        {"cmd", 33},
        {"arg", {{"login_name", plant["plant_name"]}, {"login_password", plant["plant_password"]}}}}
                                         .dump());
}

TEST_F(WsTest, UrlIsOnLoopbackWithTheGatewayPath) {
    EXPECT_EQ(
        gateway().wsUrl(),
        QStringLiteral("ws://127.0.0.1:%1/websocket/setup_connect.cgi").arg(gateway().wsPort()));
}

TEST_F(WsTest, LoginConnectionReadsTheSnapshot) {
    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    const ojson state = gateway().state();
    // The login has to come first, since without it the connection would be closed at the second
    // command. An auth_status of 0 means accepted, 1 refused.
    EXPECT_EQ(peer.ask(login(state["plant"])), (ojson{{"cmd", 33}, {"arg", {{"auth_status", 0}}}}));
    EXPECT_EQ(peer.ask(R"({"cmd":13})")["cmd"], 13);
    EXPECT_EQ(peer.ask(R"({"cmd":10})")["arg"], state["system"]);
    EXPECT_EQ(peer.ask(R"({"cmd":19})")["arg"], state["plant"]);
    EXPECT_EQ(peer.ask(R"({"cmd":21})")["arg"], state["network"]);
    EXPECT_EQ(peer.ask(R"({"cmd":30})")["response"], 0);
    EXPECT_EQ(peer.ask(R"({"cmd":26})")["arg"], state["cloud"]);

    // Command 11: one message per chunk, each a whole reply ending in "}}".
    const size_t before = peer.texts.size();
    peer.send(R"({"cmd":11})");
    const size_t n = state["controllers"].size();
    ASSERT_TRUE(peer.waitMessages(before + n));
    // Waits for one message more than there are controllers and expects the wait to fail, which
    // shows that no extra chunk follows.
    EXPECT_FALSE(peer.waitMessages(before + n + 1, kQuiet));
    for (size_t i = 0; i < n; ++i) {
        const std::string text = peer.texts[before + i].toStdString();
        EXPECT_TRUE(text.ends_with("}}")) << text;
        const ojson chunk = ojson::parse(text);
        EXPECT_EQ(chunk["arg"]["chunk_num"], n);
        EXPECT_EQ(chunk["arg"]["chunk_index"], i + 1);
        EXPECT_EQ(chunk["arg"]["controllers"][0], state["controllers"][i]);
    }
    for (const auto& r : gateway().requests()) {
        EXPECT_EQ(r["link"], "ws");
        // WebSocket connections are numbered from 1, while serial requests are logged as
        // connection 0.
        EXPECT_EQ(r["conn"], 1);
    }
}

TEST_F(WsTest, RefusedLoginGetsNothingMore) {
    // This is a copy, so the gateway keeps its real password and the changed one is wrong.
    ojson plant = gateway().state()["plant"];
    plant["plant_password"] = "wrong";
    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    EXPECT_EQ(peer.ask(login(plant))["arg"]["auth_status"], 1);
    peer.send(R"({"cmd":19})");
    EXPECT_TRUE(peer.waitClosed());
    // The one text is the answer to the login; command 19 got none before the close.
    EXPECT_EQ(peer.texts.size(), 1u);
    EXPECT_EQ(peer.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
}

TEST_F(WsTest, FreshConnectionWithoutLoginServesOneCommand) {
    // Every command the tool sends on a connection of its own is answered...
    for (const char* request :
         {R"({"cmd":36})", R"({"cmd":11})", R"({"cmd":30})", R"({"cmd":35})"}) {
        // Each call of ws() uses a connection of its own, as the numbers 1 to 4 in the log below
        // show.
        const ojson reply = ws(request);
        ASSERT_FALSE(reply.is_discarded()) << request;
        EXPECT_EQ(reply["cmd"], ojson::parse(request)["cmd"]);
    }
    // ...but a connection without login reads no second record.
    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    EXPECT_EQ(peer.ask(R"({"cmd":19})")["cmd"], 19);
    peer.send(R"({"cmd":21})");
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_EQ(peer.texts.size(), 1u);
    // Each connection has its own number in the request log.
    const auto requests = gateway().requests();
    // Four single requests and two from the last peer. The second of those is logged under
    // connection 5 even though it was not answered.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0]["conn"], 1);
    EXPECT_EQ(requests[3]["conn"], 4);
    EXPECT_EQ(requests[5]["conn"], 5);
}

TEST_F(WsTest, TextRequestsAreAnsweredToo) {
    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    // Goes to the socket directly, so that the request surely travels as a text message.
    peer.socket().sendTextMessage(QStringLiteral(R"({"cmd":10})"));
    ASSERT_TRUE(peer.waitMessages(1));
    EXPECT_EQ(ojson::parse(peer.texts[0].toStdString())["cmd"], 10);
}

// A request is read within the bounds the tool reads a reply in: one nested too deep or holding
// too many values is answered as text that is not JSON, and kept in the log as the text it was.
TEST_F(WsTest, RequestsPastTheReaderBoundsAreNotJson) {
    // The request object is one level; `arg` adds one per bracket.
    const auto nested = [](int levels) {
        // nested(2) gives {"cmd":10,"arg":[[]]}, which is three levels deep. So 63 brackets make
        // the 64 levels still accepted, and 64 make one too many.
        return "{\"cmd\":10,\"arg\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
    };
    QByteArray many = "{\"cmd\":10,\"arg\":[0";
    // Starts at 1 because the first 0 is already in the text; the array ends up with 250000 zeros.
    for (int i = 1; i < 250000; ++i) {
        many += ",0";
    }
    many += "]}"; // the object, the array and its values: 250002
    const struct Case {
        const char* name;
        QByteArray request;
        bool answered; // the record of command 10; else {"response":-1}
    } cases[] = {
        {"64 levels", nested(63), true},
        {"65 levels", nested(64), false},
        {"250002 values", many, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log so that the request of each case is entry 0.
        gateway().clearRequests();
        const ojson reply = ws(c.request);
        const auto requests = gateway().requests();
        ASSERT_EQ(requests.size(), 1u);
        if (c.answered) {
            EXPECT_EQ(reply["cmd"], 10);
            EXPECT_TRUE(requests[0]["request"].is_object());
        } else {
            EXPECT_EQ(reply, (ojson{{"response", -1}}));
            // A request that was not accepted as JSON is logged as a string with its exact text,
            // where an accepted one is logged as an object.
            EXPECT_EQ(requests[0]["request"], c.request.toStdString());
        }
    }
}

TEST_F(WsTest, OtherPathsAreRefused) {
    WsPeer peer;
    QString url = gateway().wsUrl();
    url.replace(QStringLiteral("setup_connect.cgi"), QStringLiteral("other.cgi"));
    EXPECT_FALSE(peer.open(url));

    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, gateway().wsPort());
    ASSERT_TRUE(raw.waitForConnected(5000));
    // A plain HTTP request without the upgrade headers, sent over a bare socket so that the status
    // line itself can be read.
    raw.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return raw.bytesAvailable() > 0; }));
    EXPECT_TRUE(raw.readAll().startsWith("HTTP/1.1 404"));
    // Neither attempt got as far as a request, so the log stays empty.
    EXPECT_TRUE(gateway().requests().empty());
}

TEST_F(WsTest, RestartDropsConnectionsRefusesForAWhileAndComesBack) {
    startGateway({}, 2000); // long enough to look at it while it is away
    const std::string resetBefore = gateway().state()["system"]["reset_time"];
    WsPeer loggedIn;
    // One connection is logged in and the other is not. The restart asked for on the second must
    // close both.
    ASSERT_TRUE(loggedIn.open(gateway().wsUrl()));
    EXPECT_EQ(loggedIn.ask(login(gateway().state()["plant"]))["arg"]["auth_status"], 0);

    WsPeer peer;
    ASSERT_TRUE(peer.open(gateway().wsUrl()));
    // The answer has to arrive before the connection drops, or the sender could not tell that the
    // restart was accepted.
    EXPECT_EQ(peer.ask(R"({"cmd": 31, "arg": {"emulate_hard_reset": true}})"),
              (ojson{{"cmd", 31}, {"response", 0}}));
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_TRUE(loggedIn.waitClosed());
    EXPECT_TRUE(gateway().restarting());

    WsPeer refused;
    EXPECT_FALSE(refused.open(gateway().wsUrl()));
    PtyPeer pty(gateway().ptyPath());
    pty.request(R"({"cmd":10})");
    EXPECT_EQ(pty.readLine(std::chrono::milliseconds(100)), "") << "serial is quiet meanwhile";
    // Checked again after the 100 ms wait: the silence on the serial port only counts if the
    // gateway was still away when the wait ended.
    EXPECT_TRUE(gateway().restarting());

    ASSERT_TRUE(waitUntil([&] { return !gateway().restarting(); }));
    EXPECT_EQ(ws(R"({"cmd":10})")["arg"]["boot_count"], 18);
    EXPECT_NE(gateway().state()["system"]["reset_time"], resetBefore);
    // Uses the port opened during the restart, so a serial peer need not reopen it afterwards.
    EXPECT_EQ(pty.askJson(R"({"cmd":10})")["cmd"], 10);
}

TEST_F(WsTest, RestartNeedsTheFlag) {
    // The flag must be the JSON value true; the number 1 is refused with -1 and nothing restarts.
    EXPECT_EQ(ws(R"({"cmd": 31, "arg": {"emulate_hard_reset": 1}})")["response"], -1);
    EXPECT_FALSE(gateway().restarting());
}

TEST_F(WsTest, FixedPortIsUsed) {
    // Read before the reset, while there is still a gateway to ask. A port that was just in use
    // here is a good candidate for being free once it is released.
    const quint16 port = gateway().wsPort();
    m_gateway.reset(); // frees the port
    Options options;
    options.serial = false;
    options.wsPort = port;
    startGateway(options);
    EXPECT_EQ(gateway().wsPort(), port);
    // With serial switched off there is no pseudo-terminal, and the path is empty.
    EXPECT_TRUE(gateway().ptyPath().isEmpty());
    EXPECT_EQ(ws(R"({"cmd":10})")["cmd"], 10);
}

} // namespace
} // namespace zelvo::sim::testing
