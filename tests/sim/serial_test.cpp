/*
 * Talks to a simulated gateway over its pseudo-terminal and compares the answers with the
 * gateway's own state() and requests(). Each request comes back first as an echo line starting
 * with `js `, then as a reply line, so ask returns a pair while askJson hands over the parsed
 * reply. Tests use the fixture's gateway, which startGateway replaces where other options are
 * needed; only the lifecycle test builds its own.
 */
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <set>

namespace zelvo::sim::testing {
namespace {

using SerialTest = GatewayTest;

TEST_F(SerialTest, RecordReplyComesAfterAnEchoLine) {
    PtyPeer pty(gateway().ptyPath());
    ASSERT_TRUE(pty.ok());
    const auto [echo, reply] = pty.ask(R"({"cmd":19})");
    EXPECT_EQ(echo, "js {\"cmd\":19}\r\n");
    ASSERT_TRUE(reply.endsWith("\r\n")) << reply.toStdString();
    // Together with the ending checked above, a single newline proves that the reply is one line.
    EXPECT_EQ(reply.count('\n'), 1);
    const ojson parsed = ojson::parse(reply.toStdString());
    EXPECT_EQ(parsed["cmd"], 19);
    EXPECT_EQ(parsed["arg"], gateway().state()["plant"]);
    // Nothing more follows the reply.
    EXPECT_EQ(pty.readLine(kQuiet), "");
}

TEST_F(SerialTest, EveryRecordCommandAnswersItsRecord) {
    PtyPeer pty(gateway().ptyPath());
    const ojson state = gateway().state();
    // Each command number goes with the key of state() whose value it must return as `arg`.
    const std::pair<int, const char*> records[] = {
        {10, "system"}, {19, "plant"}, {21, "network"}, {26, "cloud"}, {36, "modbus"}};
    for (const auto& [cmd, section] : records) {
        const ojson reply = pty.askJson("{\"cmd\":" + QByteArray::number(cmd) + "}");
        EXPECT_EQ(reply["cmd"], cmd);
        EXPECT_EQ(reply["arg"], state[section]) << cmd;
    }
    EXPECT_EQ(pty.askJson(R"({"cmd":35})")["arg"]["plant_file"], state["plant_file"]);
    // Command 30 carries no record, so the whole reply is compared: a status and no `arg`.
    EXPECT_EQ(pty.askJson(R"({"cmd":30})"), (ojson{{"cmd", 30}, {"response", 0}}));
    const ojson clock = pty.askJson(R"({"cmd":13})")["arg"];
    // Only the form of the clock is checked, such as 2024-01-31T08:05:00. fromString gives an
    // invalid QDateTime for a text that does not fit the pattern.
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(clock["rtc_value"].get<std::string>()),
                                      "yyyy-MM-dd'T'HH:mm:ss")
                    .isValid());
}

TEST_F(SerialTest, ControllerListComesAsChunksOnOneLine) {
    PtyPeer pty(gateway().ptyPath());
    const auto [echo, reply] = pty.ask(R"({"cmd":11})");
    EXPECT_EQ(echo, "js {\"cmd\":11}\r\n");
    ASSERT_TRUE(reply.endsWith("}}\r\n"));
    const ojson controllers = gateway().state()["controllers"];
    // The line holds several JSON objects in a row, so it cannot be parsed as one document, and
    // cutting it at every `}}` would break the unit name that contains those characters.
    const auto chunks = splitObjects(reply.toStdString());
    ASSERT_EQ(chunks.size(), controllers.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_TRUE(chunks[i].ends_with("}}")) << chunks[i];
        const ojson chunk = ojson::parse(chunks[i]);
        EXPECT_EQ(chunk["cmd"], 11);
        EXPECT_EQ(chunk["arg"]["chunk_num"], controllers.size());
        // Indexes count from 1: with six controllers they run from 1 to 6, and chunk_num is 6 in
        // every chunk.
        EXPECT_EQ(chunk["arg"]["chunk_index"], i + 1);
        EXPECT_EQ(chunk["arg"]["controllers"], ojson::array({controllers[i]}));
    }
    // The list covers every port group, a name holding "}}" and a negative port code.
    std::set<int> groups;
    bool braces = false, negative = false;
    for (const auto& c : controllers) {
        const int64_t port = c["com_port"].get<int64_t>();
        // Ports 0 to 3 are groups of their own and everything else is group 4, so both 7 and -2
        // land there. The range is tested on the 64-bit value, before it is narrowed to int.
        groups.insert(port >= 0 && port <= 3 ? static_cast<int>(port) : 4);
        braces |= c["unit_name"].get<std::string>().find("}}") != std::string::npos;
        negative |= port < 0;
    }
    EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(braces);
    EXPECT_TRUE(negative);
}

TEST_F(SerialTest, RequestsAreLoggedWithTheirExactText) {
    PtyPeer pty(gateway().ptyPath());
    pty.ask(R"({"cmd": 20, "arg": {"plant_name": "caf\u00e9"}})");
    const auto requests = gateway().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["link"], "serial");
    EXPECT_EQ(requests[0]["conn"], 0);
    // The `js ` in front and the \r at the end are logged too, although the test passed only the
    // JSON to ask.
    EXPECT_EQ(requests[0]["raw"], "js {\"cmd\": 20, \"arg\": {\"plant_name\": \"caf\\u00e9\"}}\r");
    EXPECT_EQ(requests[0]["request"]["arg"]["plant_name"], "caf\xc3\xa9");
}

TEST_F(SerialTest, BreaksAndStrayBytesAreTolerated) {
    {
        // The tool's way of opening the port: break asserted, one line read.
        QSerialPort port(gateway().ptyPath());
        ASSERT_TRUE(port.open(QIODevice::ReadWrite));
        port.setBreakEnabled(true);
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end.
        port.write(QByteArray("\x00\xff garbage\r\n\r", 13));
        port.waitForBytesWritten(1000);
        // A timeout is the wanted result: neither an echo nor a reply may come for garbage.
        EXPECT_FALSE(port.waitForReadyRead(static_cast<int>(kQuiet.count())));
        port.close();
    }
    PtyPeer pty(gateway().ptyPath());
    // No line end follows this noise, so it runs straight into the next request. The echo must
    // still start at `js `.
    pty.write(QByteArray("\x00\x01noise", 7));
    const auto [echo, reply] = pty.ask(R"({"cmd":10})");
    EXPECT_EQ(echo, "js {\"cmd\":10}\r\n");
    EXPECT_EQ(ojson::parse(reply.toStdString())["arg"], gateway().state()["system"]);
    // Only the real request counts; the garbage from both openings leaves no log entry.
    EXPECT_EQ(gateway().requests().size(), 1u);
}

TEST_F(SerialTest, ReopeningThePortKeepsTheGatewayAnswering) {
    for (int i = 0; i < 3; ++i) {
        PtyPeer pty(gateway().ptyPath());
        EXPECT_EQ(pty.askJson(R"({"cmd":10})")["cmd"], 10) << i;
    }
}

TEST_F(SerialTest, GarbageRequestGetsAFailureStatus) {
    PtyPeer pty(gateway().ptyPath());
    // No command number can be read here, so the reply has only a status; an unknown number, as
    // below, is repeated in the reply.
    EXPECT_EQ(pty.askJson("not json"), (ojson{{"response", -1}}));
    EXPECT_EQ(pty.askJson(R"({"cmd":99})"), (ojson{{"cmd", 99}, {"response", -1}}));
}

TEST_F(SerialTest, PtyLinkPointsAtThePty) {
    // The process id keeps test processes running at the same time from sharing a link.
    const QString link = QDir::temp().filePath(
        QStringLiteral("zelvo-sim-link-%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(link);
    Options options;
    options.websocket = false;
    options.ptyLink = link;
    startGateway(options);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), gateway().ptyPath());
    PtyPeer pty(link);
    EXPECT_EQ(pty.askJson(R"({"cmd":10})")["cmd"], 10);
    gateway().stop();
    // isSymLink is also true for a link whose target is gone, so a link left behind by stop()
    // would be noticed.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(GatewayLifecycle, StartStopAndDestroyAreClean) {
    for (int i = 0; i < 3; ++i) {
        SimulatedGateway gateway;
        const Result<> started = gateway.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        EXPECT_TRUE(gateway.start()); // already running
        EXPECT_FALSE(gateway.ptyPath().isEmpty());
        EXPECT_NE(gateway.wsPort(), 0);
        // Round 1 stops the gateway twice and then destroys it already stopped, so stopping must
        // be repeatable.
        if (i == 1) {
            gateway.stop();
            gateway.stop();
            EXPECT_EQ(gateway.wsPort(), 0);
        }
    } // i == 0, 2: the destructor stops it
}

} // namespace
} // namespace zelvo::sim::testing
