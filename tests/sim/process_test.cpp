/*
 * Tests the gateway from the outside: first its start from a state file and its request log, with
 * the gateway inside the test process, then the separate executable. For the executable, the
 * Executable fixture starts the process, reads the addresses it prints, and sends it commands such
 * as dump and clear through standard input. The requests themselves go through the raw peers.
 * Answers on standard output are read in the order the commands were written, so a test must take
 * each one before it goes on.
 */
#include "fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace zelvo::sim::testing {
namespace {

// Opening for writing truncates, so the same name can be used again with new content, as the loop
// over bad files does.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

std::vector<ojson> jsonLines(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    std::vector<ojson> lines;
    // The newline at the end of the log leaves an empty last piece, which is skipped. A line that
    // does not parse is kept as a discarded value, so the number of lines stays true.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            lines.push_back(ojson::parse(line.toStdString(), nullptr, false));
        }
    }
    return lines;
}

TEST(StateFile, LoadsTheGatewayFromJson) {
    QTemporaryDir dir;
    ojson state = SimulatedGateway::defaultState();
    state["plant"]["plant_name"] = "From file";
    // Cut to one controller, so that the reply to command 11 must hold exactly one object.
    state["controllers"] = ojson::array({state["controllers"][0]});
    // With this section gone, command 36 answers with -1 although the gateway still starts.
    state.erase("modbus");
    Options options;
    options.stateFile = writeFile(dir, "state.json", QByteArray::fromStdString(state.dump()));
    SimulatedGateway gateway(options);
    const auto started = gateway.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    PtyPeer pty(gateway.ptyPath());
    EXPECT_EQ(pty.askJson(R"({"cmd":19})")["arg"]["plant_name"], "From file");
    // The serial reply to command 11 can carry several JSON objects on one line, so it is split
    // before counting instead of being parsed as one value.
    const auto chunks = splitObjects(pty.ask(R"({"cmd":11})").second.toStdString());
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_EQ(pty.askJson(R"({"cmd":36})")["response"], -1);
}

TEST(StateFile, BadFilesStopTheStart) {
    QTemporaryDir dir;
    // One text is not JSON at all; the other is valid JSON, but an array instead of an object.
    for (const QByteArray& content : {QByteArray("{not json"), QByteArray("[1, 2]")}) {
        Options options;
        options.stateFile = writeFile(dir, "bad.json", content);
        SimulatedGateway gateway(options);
        const Result<> started = gateway.start();
        EXPECT_FALSE(started);
        const QString error = started.error();
        EXPECT_TRUE(error.contains(QStringLiteral("bad.json"))) << error.toStdString();
    }
    Options options;
    options.stateFile = dir.filePath(QStringLiteral("missing.json"));
    SimulatedGateway gateway(options);
    EXPECT_FALSE(gateway.start());
}

// A state file is read within the bounds the tool reads a reply in: its size, its nesting and
// its number of values.
TEST(StateFile, FilesPastTheReaderBoundsAreRefused) {
    QTemporaryDir dir;
    // The state object is one level; `deep` adds one per bracket.
    const auto nested = [](int levels) {
        return "{\"deep\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
    };
    // The array gets 250000 numbers, one here and 249999 from the loop. The array and the object
    // around them are values too, which takes the file past the bound.
    QByteArray many = "{\"many\":[0";
    for (int i = 1; i < 250000; ++i) {
        many += ",0";
    }
    many += "]}";
    // The string alone is 4194304 bytes long; the key, quotes and braces add 12 more and push the
    // file over the limit.
    const QByteArray large = "{\"large\":\"" + QByteArray(4 * 1024 * 1024, 'x') + "\"}";
    const struct Case {
        const char* file;
        QByteArray content;
        const char* why; // nullptr: the gateway starts
    } cases[] = {
        {"deep-64.json", nested(63), nullptr},
        {"deep-65.json", nested(64), "nested more than 64 levels deep"},
        {"many.json", many, "more than 250000 values"},
        {"large.json", large, "larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Options options;
        // Only the result of the start matters here, so no pty is needed.
        options.serial = false;
        options.stateFile = writeFile(dir, c.file, c.content);
        SimulatedGateway gateway(options);
        const Result<> started = gateway.start();
        if (!c.why) {
            EXPECT_TRUE(started) << started.error().toStdString();
            continue;
        }
        EXPECT_FALSE(started);
        // The message must name both the file and the bound that was passed, so a refusal for
        // another reason does not count.
        EXPECT_TRUE(started.error().contains(QString::fromLatin1(c.file)))
            << started.error().toStdString();
        EXPECT_TRUE(started.error().contains(QString::fromLatin1(c.why)))
            << started.error().toStdString();
    }
}

TEST(LogFile, OneJsonLinePerRequest) {
    QTemporaryDir dir;
    Options options;
    options.logFile = dir.filePath(QStringLiteral("requests.log"));
    SimulatedGateway gateway(options);
    ASSERT_TRUE(gateway.start());
    {
        PtyPeer pty(gateway.ptyPath());
        pty.ask(R"({"cmd":13})");
        pty.ask("broken {");
        WsPeer peer;
        ASSERT_TRUE(peer.open(gateway.wsUrl()));
        peer.ask(R"({"cmd": 31, "arg": {"emulate_hard_reset": false}})");
    }
    const auto lines = jsonLines(options.logFile);
    ASSERT_EQ(lines.size(), 3u);
    // The raw field keeps the bytes as they came, with the js prefix and the CR, while request
    // holds the parsed object. The serial link is logged as connection 0.
    EXPECT_EQ(lines[0], (ojson{{"link", "serial"},
                               {"conn", 0},
                               {"request", {{"cmd", 13}}},
                               {"raw", "js {\"cmd\":13}\r"}}));
    // A request that is not JSON is logged as a plain string.
    EXPECT_EQ(lines[1]["request"], "broken {");
    EXPECT_EQ(lines[2]["link"], "ws");
    // The first WebSocket connection has number 1, which sets it apart from the serial link.
    EXPECT_EQ(lines[2]["conn"], 1);
    EXPECT_EQ(lines[2]["raw"], R"({"cmd": 31, "arg": {"emulate_hard_reset": false}})");
    // The log file and the list in memory must agree in content and order. The gateway is still
    // running at this point, so each line has to reach the file without waiting for the end.
    EXPECT_EQ(std::vector<ojson>(lines.begin(), lines.end()), gateway.requests());
}

// Holds the child process and the addresses read from its output. A test either calls launch,
// which waits for those addresses, or starts m_process itself when the output looks different.
class Executable : public ::testing::Test {
protected:
    void TearDown() override {
        // A failed ASSERT leaves the test body early, so the process may still be running here and
        // has to be ended before the next test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Starts the executable and reads its "pty:" and "ws:" lines.
    bool launch(const QStringList& args) {
        m_process.start(QStringLiteral(ZELVO_GATEWAY_SIM_EXE), args);
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        // The two lines may come in either order. With --no-serial no pty line is waited for, as
        // the loop would otherwise end in a timeout.
        while (m_ws.isEmpty() ||
               (m_pty.isEmpty() && !args.contains(QStringLiteral("--no-serial")))) {
            // Buffered lines are looked at first: two lines may arrive in one piece, and
            // waitForReadyRead would then wait for new data that does not come.
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(5000)) {
                return false;
            }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("pty: "))) {
                m_pty = line.mid(5);
            } else if (line.startsWith(QLatin1String("ws: "))) {
                m_ws = line.mid(4);
            }
        }
        return true;
    }
    // One state as `dump` prints it: indented JSON whose last line closes it at the margin.
    ojson readDump() {
        QByteArray text;
        for (;;) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(5000)) {
                return ojson(ojson::value_t::discarded);
            }
            const QByteArray line = m_process.readLine();
            text += line;
            // Inner closing brackets are indented, so one at the margin ends the whole value: a
            // brace for a single state, a square bracket for a fleet. If output stops before that
            // for five seconds, the result is a discarded value.
            if (line == "}\n" || line == "]\n") {
                return ojson::parse(text.toStdString(), nullptr, false);
            }
        }
    }
    QProcess m_process;
    QString m_pty, m_ws;
};

TEST_F(Executable, DumpStatePrintsTheBuiltInGateway) {
    // Started without launch, because this option prints the state and exits without giving any
    // addresses.
    m_process.start(QStringLiteral(ZELVO_GATEWAY_SIM_EXE), {QStringLiteral("--dump-state")});
    ASSERT_TRUE(m_process.waitForFinished(10000));
    EXPECT_EQ(m_process.exitCode(), 0);
    EXPECT_EQ(ojson::parse(m_process.readAllStandardOutput().toStdString()),
              SimulatedGateway::defaultState());
}

TEST_F(Executable, DumpPrintsTheStateAsItIsNow) {
    ASSERT_TRUE(launch({"--no-serial"}));
    WsPeer peer;
    ASSERT_TRUE(peer.open(m_ws));
    const ojson cloud =
        peer.ask(R"({"cmd":27,"arg":{"use_default_broker":false,"custom_broker":"broker.test"}})");
    // The reply shows that the change has been handled, so the dump that follows must contain it.
    ASSERT_EQ(cloud["response"], 0);

    m_process.write("dump\n");
    ojson dumped = readDump();
    ojson expected = SimulatedGateway::defaultState();
    expected["cloud"]["use_default_broker"] = false;
    expected["cloud"]["custom_broker"] = "broker.test";
    // The clock runs on: its reading is no part of the comparison.
    ASSERT_TRUE(dumped["clock"].contains("rtc_value"));
    dumped["clock"].erase("rtc_value");
    expected["clock"].erase("rtc_value");
    EXPECT_EQ(dumped, expected);
}

TEST_F(Executable, DumpOfAFleetTellsItsMembersApart) {
    m_process.start(QStringLiteral(ZELVO_GATEWAY_SIM_EXE), {"--fleet", "2"});
    ASSERT_TRUE(m_process.waitForStarted(5000));
    // Members are numbered from 1 and announced with lines of their own, one per member, which
    // launch does not recognise. They must be read here, or they would end up in the dump text.
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(m_process.canReadLine() || m_process.waitForReadyRead(5000));
        ASSERT_TRUE(m_process.readLine().startsWith("fleet " + QByteArray::number(k) + ": "));
    }
    m_process.write("dump\n");
    const ojson all = readDump();
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["plant"]["plant_name"], "Plant 1");
    EXPECT_EQ(all[1]["plant"]["plant_name"], "Plant 2");

    // With a number only that member is printed, as an object and not as an array of one.
    m_process.write("dump 2\n");
    EXPECT_EQ(readDump()["plant"]["plant_name"], "Plant 2");

    // 3 lies past the fleet of two and x is no number; both get a one-line answer, and the process
    // goes on reading commands.
    for (const char* line : {"dump 3\n", "dump x\n"}) {
        m_process.write(line);
        ASSERT_TRUE(m_process.canReadLine() || m_process.waitForReadyRead(5000));
        EXPECT_TRUE(m_process.readLine().startsWith("no gateway ")) << line;
    }
}

TEST_F(Executable, RunsUntilTerminatedWithStateScenarioAndLog) {
    QTemporaryDir dir;
    ojson state = SimulatedGateway::defaultState();
    state["plant"]["plant_name"] = "Exe plant";
    const QString stateFile = writeFile(dir, "state.json", QByteArray::fromStdString(state.dump()));
    const QString log = dir.filePath(QStringLiteral("log.jsonl"));
    // Both scenarios are active at once: the first request for command 13 uses up not-json, and
    // each request for command 30 gets -2 until the scenarios are cleared.
    ASSERT_TRUE(launch({"--state", stateFile, "--log", log, "--scenario", "not-json@13x1",
                        "--scenario", "response:-2@30"}));
    EXPECT_TRUE(m_ws.startsWith(QLatin1String("ws://127.0.0.1:")));
    EXPECT_TRUE(m_ws.endsWith(QLatin1String("/websocket/setup_connect.cgi")));
    {
        PtyPeer pty(m_pty);
        EXPECT_EQ(pty.ask(R"({"cmd":13})").second, "ERROR 500: internal gateway error\r\n");
        EXPECT_EQ(pty.askJson(R"({"cmd":13})")["cmd"], 13);
        EXPECT_EQ(pty.askJson(R"({"cmd":30})")["response"], -2);
        WsPeer peer;
        ASSERT_TRUE(peer.open(m_ws));
        EXPECT_EQ(peer.ask(R"({"cmd":19})")["arg"]["plant_name"], "Exe plant");
    }
    // Scenarios change at run time through standard input.
    m_process.write("clear\n");
    // The confirmation must be read before the next request; standard input and the pty are
    // separate channels, so the request could otherwise overtake the command.
    ASSERT_TRUE(m_process.canReadLine() || m_process.waitForReadyRead(5000));
    EXPECT_EQ(m_process.readLine(), "scenarios cleared\n");
    {
        PtyPeer pty(m_pty);
        EXPECT_EQ(pty.askJson(R"({"cmd":30})")["response"], 0);
    }
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    ASSERT_TRUE(m_process.waitForFinished(10000));
    // A process killed by the signal itself would be reported as a crash; a normal exit with code
    // 0 shows that SIGTERM is handled.
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 0);
    // Three serial requests and one over the WebSocket before the clear, plus one serial request
    // after it, make five lines.
    EXPECT_EQ(jsonLines(log).size(), 5u);
}

TEST_F(Executable, SerialOrWebSocketCanBeLeftOut) {
    // Port 0 asks the system for a free port; the one in use is read from the printed ws line.
    ASSERT_TRUE(launch({"--no-serial", "--ws-port", "0"}));
    EXPECT_TRUE(m_pty.isEmpty());
    WsPeer peer;
    ASSERT_TRUE(peer.open(m_ws));
    EXPECT_EQ(peer.ask(R"({"cmd":10})")["cmd"], 10);
    ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
    ASSERT_TRUE(m_process.waitForFinished(10000));
    // SIGINT ends the process as orderly as SIGTERM does.
    EXPECT_EQ(m_process.exitCode(), 0);
}

TEST_F(Executable, BadArgumentsAreRefused) {
    // An unknown fault name, a port above 65535 and a state file that cannot be found must each
    // end the process with a nonzero code and a message on standard error.
    for (const QStringList& args :
         {QStringList{"--scenario", "loud"}, QStringList{"--ws-port", "70000"},
          QStringList{"--state", "/nonexistent/state.json"}}) {
        // Every case gets its own process, since each one has to run to its end.
        QProcess p;
        p.start(QStringLiteral(ZELVO_GATEWAY_SIM_EXE), args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

} // namespace
} // namespace zelvo::sim::testing
