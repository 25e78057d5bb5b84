// Runs the real zelvo-cli executable against the simulated gateway, over its pseudo-terminal
// and over WebSocket on 127.0.0.1.
#include "cli_runner.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using ojson = nlohmann::ordered_json;
using zelvo::sim::Scenario;
using zelvo::sim::SimulatedGateway;
using namespace zelvo::testing;

// The user an ordinary installer stands for when the tests run as root.
constexpr uid_t kNobody = 65534;

// Waits divided by 3: a line read that gets nothing (the extra reads while the port is
// prepared) gives up after 500 ms instead of 1.5 s; still ample for a reply to arrive.
QProcessEnvironment environment(const CliEnv& env) {
    // Cases that need another pace put ZELVO_TIMING_SCALE in `env`, as the silent-gateway tests
    // do.
    return cliEnvironment(QStringLiteral("3"), env);
}

// A port list file for ZELVO_TEST_PORTS in `dir`: lines of
// NAME<TAB>DESCRIPTION<TAB>HARDWARE-ID[<TAB>PATH].
QString writePortList(const QTemporaryDir& dir, const QByteArray& lines) {
    // The name is fixed, so a second call with the same `dir` replaces the earlier list.
    // PortsMarking relies on that to give each of its cases a new list in one folder.
    const QString file = dir.filePath(QStringLiteral("ports"));
    QFile f(file);
    // EXPECT, not ASSERT: an ASSERT macro returns without a value, which a function that returns a
    // QString cannot do.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(lines);
    // `f` is closed, and so flushed, when it goes out of scope here; the client started afterwards
    // reads the complete list.
    return file;
}

// One call is one new client process. Nothing carries over between calls except what the gateway
// has recorded and any files the arguments name.
CliResult cli(const QStringList& args, const CliEnv& env = {}) {
    return runCli(args, environment(env));
}

// A run whose standard input holds `input` and then ends.
CliResult cliWithInput(const QStringList& args, const QByteArray& input, const CliEnv& env = {}) {
    // QProcess queues what is written, so even the input of over 4 MiB in
    // SendDashRefusesWhatIsNotOneRequest is handed over in one call, before finishCli waits for
    // the client.
    QProcess p;
    startCli(p, args, environment(env));
    p.write(input);
    return finishCli(p);
}

// The text appended to failed checks: a wrong exit status is seldom enough to tell what the client
// did, so both output streams go with it.
std::string describe(const CliResult& r) {
    return "status " + std::to_string(r.status) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

// An empty `part` is found in every text. A check that a secret does not occur therefore means
// something only when the secret is not empty.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Returns the member names in the order held. ojson keeps the order of the parsed text, so
// comparing this list with a literal one checks the order on the wire or on stdout, not just which
// members exist.
std::vector<std::string> keys(const ojson& object) {
    std::vector<std::string> k;
    for (const auto& item : object.items()) {
        k.push_back(item.key());
    }
    return k;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own gateway,
// an empty request log and the default state. A test typically changes the gateway's state or
// scenario, runs the client, then compares the exit status, both output streams and the requests
// the gateway logged.
class CliAgainstGateway : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may take a working
    // pseudo-terminal path and WebSocket port for granted.
    void SetUp() override {
        const auto started = gateway.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        ASSERT_FALSE(gateway.ptyPath().isEmpty());
        ASSERT_NE(gateway.wsPort(), 0);
    }

    // The port is asked for on each call because it is known only once the gateway runs.
    QString wsHost() const { return QStringLiteral("127.0.0.1:%1").arg(gateway.wsPort()); }

    // The plant name and password the gateway accepts at login.
    QString plantName() const {
        // Read from the gateway's present state, so a login built from it still matches after a
        // test has called setState.
        return QString::fromStdString(gateway.state()["plant"]["plant_name"].get<std::string>());
    }
    QString plantPassword() const {
        return QString::fromStdString(
            gateway.state()["plant"]["plant_password"].get<std::string>());
    }

    // The command numbers the gateway received, in order, over one link.
    std::vector<int> commands(const std::string& link, int conn = -1) const {
        // A negative `conn` takes all connections; otherwise only that one counts, numbered from
        // 1. Requests that were not parsed to an object are skipped, since they have no "cmd" to
        // read. Repeated tries are listed again: a gateway that stays silent to command 13 gives
        // {13, 13, 13}.
        std::vector<int> out;
        for (const auto& r : gateway.requests()) {
            if (r["link"] == link && (conn < 0 || r["conn"] == conn) && r["request"].is_object()) {
                out.push_back(r["request"]["cmd"].get<int>());
            }
        }
        return out;
    }

    // A request that may change the gateway goes after the snapshot and Modbus reads that keep
    // the gateway's settings as found: the commands the serial link then receives.
    static std::vector<int> readsThen(int write) { return {26, 10, 19, 11, 21, 13, 36, write}; }

    // Texts look like "slow:600@13" (replies to command 13 come 600 ms late) or "bad-utf8@13x1"
    // (command 13, once). A text that does not parse fails the test but leaves only this function:
    // the caller goes on with the scenario set before.
    void scenario(const QString& text) {
        const auto s = zelvo::sim::parseScenario(text);
        ASSERT_TRUE(s.has_value()) << text.toStdString();
        gateway.setScenario(*s);
    }

    // Made with the default options, which must give both links, as SetUp checks. Being a member,
    // it lives until the test's body and teardown are over.
    SimulatedGateway gateway;
};

// --- ports -----------------------------------------------------------------------------

struct PortsCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // In the format writePortList describes. The optional fourth column, the path, is where the
    // port is opened; it does not show in the output.
    const char* list;     // ports as the system would list them, in any order
    // Compared as a whole, so the order, the tabs, the "* " mark and the last line end all count.
    const char* expected; // the client's output
    // Also compared as a whole: a case that leaves it out demands that nothing at all is written
    // to stderr.
    const char* err = ""; // and what it says on stderr
};

// GoogleTest finds this by the argument's type and uses it when it prints the parameter; without
// it the struct would be shown as raw bytes.
void PrintTo(const PortsCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no gateway: the list file takes the place of the computer's ports.
class PortsTest : public ::testing::TestWithParam<PortsCase> {};

// In the case FirstMatchWins the four names sort to ttyACM2, ttyACM9, ttyS0, ttyUSB1. Two of them
// match, ttyACM2 by 28E9 and ttyUSB1 by 0483, and only the earlier gets the "* ". The exit status
// is 0 in every case, also when no gateway is found: listing the ports succeeded.
TEST_P(PortsTest, ListsInNameOrderAndMarksTheWindowsChoice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = writePortList(dir, GetParam().list);

    const CliResult r =
        cli({QStringLiteral("ports")}, {{QStringLiteral("ZELVO_TEST_PORTS"), file}});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, GetParam().expected);
    EXPECT_EQ(r.err, GetParam().err);
}

// Expected both when ports exist but none matches and when there are no ports at all. The
// comparison is exact, so changing the client's wording means changing it here.
constexpr const char* kNoGateway = "zelvo-cli: no gateway found: no serial port has the USB "
                                   "vendor id 28E9 or 0483 in its hardware id\n";

// The lambda at the end names each test after its case, which gives names such as
// Cases/PortsTest.ListsInNameOrderAndMarksTheWindowsChoice/NoPorts instead of a running number.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortsTest,
    ::testing::Values(
        // The first match in name order is the one, even when a later port also matches.
        // (The gateway's port is opened to see whether it can be: these paths never exist,
        // whatever this computer has plugged in, and a port that is gone is not marked.)
        PortsCase{"FirstMatchWins",
                  "ttyUSB1\tSTM serial\tUSB VID:PID=0483:5740\n"
                  "ttyACM9\tModem\tUSB VID:PID=1234:5678\n"
                  "ttyACM2\tGateway\tUSB VID:PID=28E9:0189 SER=7\t/nonexistent/ttyACM2\n"
                  "ttyS0\tn/a\t\n",
                  "* ttyACM2\tGateway\tUSB VID:PID=28E9:0189 SER=7\n"
                  "ttyACM9\tModem\tUSB VID:PID=1234:5678\n"
                  "ttyS0\tn/a\t\n"
                  "ttyUSB1\tSTM serial\tUSB VID:PID=0483:5740\n"},
        // "0483" anywhere in the id counts; the test is case-sensitive ("28e9" does not).
        PortsCase{"AnywhereCaseSensitive",
                  "ttyACM0\tLower\tUSB VID:PID=28e9:0189\n"
                  "ttyACM1\tSerial no\tUSB VID:PID=1111:2222 SER=90483\t/nonexistent/ttyACM1\n",
                  "ttyACM0\tLower\tUSB VID:PID=28e9:0189\n"
                  "* ttyACM1\tSerial no\tUSB VID:PID=1111:2222 SER=90483\n"},
        PortsCase{"NoGateway", "ttyS1\tn/a\t\nttyS0\tn/a\t\n", "ttyS0\tn/a\t\nttyS1\tn/a\t\n",
                  kNoGateway},
        PortsCase{"NoPorts", "", "", kNoGateway}),
    [](const auto& info) { return std::string(info.param.name); });

// The folders on the way to `path` that others may not enter; empty when they reach it.
QStringList closedToOthers(const QString& path) {
    // For /tmp/x/zelvo-cli this looks at /tmp/x, then /tmp, then /. The file itself is not
    // checked, only the folders above it.
    QStringList closed;
    // There is no loop condition: the walk ends at "/", which it is sure to reach only because
    // absolutePath() makes the start absolute.
    for (QString folder = QFileInfo(path).absolutePath();; folder = QFileInfo(folder).path()) {
        struct stat st {};
        // On a folder the execute bit is the right to pass through it; the read bit is not needed
        // for that. A folder that cannot be examined counts as closed.
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            closed << folder;
        // Tested after the check above, so that "/" itself is examined too.
        if (folder == QLatin1String("/"))
            return closed;
    }
}

// The gateway's port that was found but cannot be opened is marked with the reason; the other
// lines, and the gateway's line when its port opens, stay as they are.
TEST(PortsMarking, TheGatewaysPortThatCannotBeOpenedSaysWhy) {
    // Three runs of `ports` see the same two ports; only the path behind ttyACM0 and the state of
    // that port differ. The first case needs a client without root's rights, because root may open
    // a file whatever its permission bits say. Much of the preparation serves that one case.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Readable for the ordinary user the client runs as in the first case.
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    // That user starts the client from here: the build tree may lie in a folder only its owner
    // may enter, as a home folder or anything made by mktemp -d does.
    const QString client = dir.filePath(QStringLiteral("zelvo-cli"));
    // Only the case with an ordinary user starts this copy.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZELVO_CLI_PATH), client));
    // The execute bit for others lets the changed user start the copy.
    ASSERT_TRUE(QFile::setPermissions(client, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    // Without root the client runs as the tests' own user, who already reaches the folder, so the
    // way to it matters only here.
    if (::geteuid() == 0) {
        // The skip ends the whole test, so the cases "in use" and "free" do not run either.
        if (const QStringList closed = closedToOthers(client); !closed.isEmpty())
            GTEST_SKIP() << "an ordinary user cannot enter " << closed.join(", ").toStdString()
                         << " on the way to the temporary folder (TMPDIR), so the client "
                            "cannot run as one";
    }
    // A plain file stands in for the device: opening it fails on its permissions before it could
    // matter that it is no serial port.
    const QString noAccess = dir.filePath(QStringLiteral("ttyACM0"));
    {
        // The block closes the file before its permissions are taken away.
        QFile file(noAccess);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // No permission bits at all, so even the owner is refused when the tests run without root.
    ASSERT_TRUE(QFile::setPermissions(noAccess, {}));
    zelvo::sim::Options options;
    // Only the pseudo-terminal is used here.
    options.websocket = false;
    SimulatedGateway gateway(options);
    const auto started = gateway.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    // The test process itself plays the other program. The object is set up once and opened only
    // around the case that needs the port held.
    QSerialPort otherProgram;
    otherProgram.setPortName(gateway.ptyPath());

    struct Case {
        // Shown by SCOPED_TRACE with any failure, to tell which round of the loop it came from.
        const char* what;
        // Goes into the list's fourth column, as the place where the client opens ttyACM0.
        QString path;
        bool ordinaryUser; // the client runs with an ordinary user's rights, also under root
        bool held;         // another program has the port open
        // What follows the hardware id on the gateway's line, tab included; empty when the port
        // opens.
        const char* mark;
    };
    // "free" comes after "in use" with the same path, so it also shows that the mark disappears
    // once the other program has closed the port.
    const Case cases[] = {
        {"permission denied", noAccess, true, false, "\tcannot be opened: permission denied"},
        {"in use", gateway.ptyPath(), false, true,
         "\tcannot be opened: busy, another program has it open"},
        {"free", gateway.ptyPath(), false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The port must be held before the client starts and until it has ended; it is closed
        // after finishCli below.
        if (c.held) {
            ASSERT_TRUE(otherProgram.open(QIODevice::ReadWrite));
        }
        // ttyS0 is written first on purpose: the expected output has ttyACM0 first, so the client
        // must have sorted the list.
        const QString list =
            writePortList(dir, "ttyS0\tn/a\t\nttyACM0\tGateway\tUSB VID:PID=0483:5740\t" +
                                   c.path.toUtf8() + "\n");
        // The changed user has to read the list too. It is set each round, on the file just
        // written.
        ASSERT_TRUE(QFile::setPermissions(list, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther));
        QProcess p;
        // Keeps the client from reading, or finding a terminal on, the standard input of whoever
        // runs the tests.
        p.setStandardInputFile(QProcess::nullDevice());
        if (c.ordinaryUser) {
            // The folder the tests were started from may be closed to the changed user; this one
            // was opened to others above.
            p.setWorkingDirectory(dir.path());
            // Runs in the child between fork and exec, so only the client loses its rights while
            // the test process keeps its own.
            p.setChildProcessModifier([] {
                // The order matters: groups and group id go first, because after setuid the
                // process no longer has the right to change them. If a step fails the child leaves
                // with 126, which shows up as a wrong status instead of a run that still has
                // root's rights. _exit skips the exit handlers and buffers inherited from the test
                // process.
                if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                                         ::setuid(kNobody) != 0)) {
                    ::_exit(126);
                }
            });
        }
        // The ordinary user's run names the copied client; the others pass no path of their own.
        startCli(p, {QStringLiteral("ports")},
                 environment({{QStringLiteral("ZELVO_TEST_PORTS"), list}}),
                 c.ordinaryUser ? client : QString());
        const CliResult r = finishCli(p);
        // Only after the client has ended, so that the port was held for its whole run.
        otherProgram.close();
        EXPECT_EQ(r.status, 0) << describe(r);
        // The path from the list is not part of the line. For the case "free" the expected text is
        // the gateway's line, directly followed by the line of ttyS0.
        EXPECT_EQ(r.out, std::string("* ttyACM0\tGateway\tUSB VID:PID=0483:5740") + c.mark +
                             "\nttyS0\tn/a\t\n");
        EXPECT_EQ(r.err, "");
    }
}

// --- snapshot --------------------------------------------------------------------------

const std::vector<std::string> kSnapshotMembers = {"Jcmd10", "Jcmd13",      "Jcmd19", "Jcmd21",
                                                   "Jcmd26", "controllers", "groups", "deltatime"};

// Checks the printed snapshot's form; returns it parsed.
ojson checkSnapshotOutput(const CliResult& r) {
    // The checks here are non-fatal because the function returns a value. A caller therefore gets
    // the parsed snapshot even when one of them failed.
    EXPECT_EQ(r.status, 0) << describe(r);
    ojson snap;
    try {
        snap = ojson::parse(r.out);
    } catch (const std::exception& e) {
        // Turns a parse error into a failure that shows both output streams; the caller then gets
        // a null value rather than an exception.
        ADD_FAILURE() << "not JSON: " << e.what() << "\n" << describe(r);
        return snap;
    }
    // Names and order both count: a member that is added, missing or moved fails here.
    EXPECT_EQ(keys(snap), kSnapshotMembers);
    // Two-space indentation, members in the order held.
    EXPECT_EQ(r.out, snap.dump(2) + "\n");
    // The five lists must be there whether or not they hold anything; the loop below looks at what
    // they hold.
    EXPECT_EQ(snap["groups"].size(), 5u);
    // Only the type is checked, not the value.
    EXPECT_TRUE(snap["deltatime"].is_number_integer());
    // Every controller index appears in exactly one group.
    std::vector<int> seen(snap["controllers"].size(), 0);
    // With three controllers, groups [[0],[2,1],[],[],[]] leave seen = {1,1,1}. If 0 were listed
    // twice and 1 and 2 not at all, it would be {2,0,0} and each of the three entries would fail.
    for (const auto& group : snap["groups"]) {
        for (const auto& i : group) {
            // Checked before `seen` is indexed. A negative index is caught as well, since it turns
            // into a huge number as size_t.
            if (i.get<size_t>() < seen.size()) {
                ++seen[i.get<size_t>()];
            } else {
                ADD_FAILURE() << "group index " << i << " out of range";
            }
        }
    }
    // A count of 0 is a controller in no group, 2 or more one listed repeatedly.
    for (int count : seen) {
        EXPECT_EQ(count, 1);
    }
    return snap;
}

// The arg record of a reply text.
ojson argOf(const std::string& reply) {
    // Throws when the reply is not JSON, which some tests use as their check. A line end after the
    // JSON does no harm. A reply without "arg" gives null.
    return ojson::parse(reply)["arg"];
}

// Checks the order of the six reads first, then asks for the same records one by one with `send`
// and compares. Record 19 is left out of that comparison because the snapshot masks the plant
// password in it; the next test covers it.
TEST_F(CliAgainstGateway, SerialSnapshotReadsInTheLinksOrderAndPrintsTheRecords) {
    const CliResult r =
        cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("snapshot")});
    const ojson snap = checkSnapshotOutput(r);
    // Has to come before the `send` runs below, which add their own requests to the same log.
    EXPECT_EQ(commands("serial"), (std::vector<int>{26, 10, 19, 11, 21, 13}));

    // The records are the gateway's replies as held: compare with what `send` gets back.
    for (const auto& [cmd, member] : std::vector<std::pair<int, std::string>>{
             {10, "Jcmd10"}, {13, "Jcmd13"}, {21, "Jcmd21"}, {26, "Jcmd26"}}) {
        // A separate run of the client for each record, on the same port.
        const CliResult one =
            cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
                 QStringLiteral("{\"cmd\":%1}").arg(cmd)});
        // Fatal, because argOf would throw on the empty or partial output of a failed run.
        ASSERT_EQ(one.status, 0) << describe(one);
        ojson expected = argOf(one.out);
        if (member == "Jcmd13") {
            // The clock moves on between the two reads.
            expected.erase("rtc_value");
            // A copy, as `snap` is const and the clock value has to be removed on both sides.
            ojson got = snap[member];
            got.erase("rtc_value");
            EXPECT_EQ(got, expected);
        } else {
            EXPECT_EQ(snap[member], expected) << member;
            // Order is checked by itself, so a failure tells a moved member from a changed value.
            EXPECT_EQ(keys(snap[member]), keys(expected)) << member << ": member order";
        }
    }
}

// Puts a known secret into the network record, then looks for both secrets in the raw output as
// well as in the masked members. The raw search would also find a secret that turned up in some
// other member.
TEST_F(CliAgainstGateway, SnapshotMasksSecretsAndKeepsEverythingElse) {
    ojson state = gateway.state();
    // By default this key is empty, and an empty secret is not masked, so a value is needed to see
    // the mask.
    state["network"]["wlan_psk"] = "wifi-secret-42";
    gateway.setState(state);
    const CliResult r =
        cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("snapshot")});
    const ojson snap = checkSnapshotOutput(r);
    const std::string password = plantPassword().toStdString();
    // An empty password would be found in any text and make the next check pointless.
    ASSERT_FALSE(password.empty());
    EXPECT_FALSE(contains(r.out, password)) << r.out;
    EXPECT_FALSE(contains(r.out, "wifi-secret-42")) << r.out;
    // The mask is eight asterisks whatever the secret's length: the 14 characters of
    // "wifi-secret-42" become eight too.
    EXPECT_EQ(snap["Jcmd19"]["plant_password"], "********");
    EXPECT_EQ(snap["Jcmd21"]["wlan_psk"], "********");
    // Everything else as held, in its order.
    ojson plant = state["plant"];
    // Assigning to a member that exists leaves it where it was, so the order compared below is
    // still the gateway's.
    plant["plant_password"] = "********";
    EXPECT_EQ(snap["Jcmd19"], plant);
    EXPECT_EQ(keys(snap["Jcmd19"]), keys(plant));
}

// A member the client has no name for must come through unchanged, and the controllers must stay
// in the gateway's own order, unlike in the `controllers` listing, which goes by port group.
TEST_F(CliAgainstGateway, SnapshotKeepsUnknownMembersAndControllerOrder) {
    ojson state = gateway.state();
    // "b" is put before "a" so that sorting the names anywhere on the way would show.
    state["system"]["zz_unknown"] = {{"b", 2}, {"a", 1}};
    gateway.setState(state);
    const CliResult r =
        cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("snapshot")});
    const ojson snap = checkSnapshotOutput(r);
    // Fatal, since the next line reads the member from a const value, where it has to exist.
    ASSERT_TRUE(snap["Jcmd10"].contains("zz_unknown")) << r.out;
    EXPECT_EQ(keys(snap["Jcmd10"]["zz_unknown"]), (std::vector<std::string>{"b", "a"}));

    const ojson controllers = gateway.state()["controllers"];
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(snap["controllers"].size(), controllers.size());
    for (size_t i = 0; i < controllers.size(); ++i) {
        EXPECT_EQ(snap["controllers"][i]["unit_name"], controllers[i]["unit_name"]) << i;
    }
}

TEST_F(CliAgainstGateway, SerialAutoTakesThePortTheWindowWouldPick) {
    // The gateway's pty sorts first and carries the vendor id; a later port also matches.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fourth column points the made-up name ttyACM0 at the gateway's real pseudo-terminal. The
    // other match leads to a path that does not exist, so choosing it would make the run fail.
    const QString file = writePortList(
        dir, QStringLiteral("ttyACM0\tGateway\tUSB VID:PID=0483:5740\t%1\n"
                            "ttyACM1\tOther\tUSB VID:PID=28E9:0189\t/nonexistent/ttyACM1\n")
                 .arg(gateway.ptyPath())
                 .toUtf8());
    const CliResult r =
        cli({QStringLiteral("--serial"), QStringLiteral("auto"), QStringLiteral("snapshot")},
            {{QStringLiteral("ZELVO_TEST_PORTS"), file}});
    checkSnapshotOutput(r);
}

// Follows one login and the seven reads after it, and checks that the password went to the gateway
// and nowhere else.
TEST_F(CliAgainstGateway, WebSocketSnapshotLogsInThenReadsOnTheSameConnection) {
    const std::string password = plantPassword().toStdString();
    const CliResult r = cli({QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"),
                             plantName(), QStringLiteral("snapshot")},
                            {{QStringLiteral("ZELVO_PASSWORD"), plantPassword()}});
    const ojson snap = checkSnapshotOutput(r);
    // 33 is the login and must come first. The reads have another order than on the serial link
    // and include 30, which the serial snapshot does not ask for.
    EXPECT_EQ(commands("ws", 1), (std::vector<int>{33, 13, 10, 19, 21, 30, 26, 11}));
    // Counts over all connections: 8 in total with 8 on connection 1 leaves none for another.
    EXPECT_EQ(commands("ws").size(), 8u) << "one connection only";
    const ojson login = gateway.requests().front()["request"];
    EXPECT_EQ(keys(login["arg"]), (std::vector<std::string>{"login_name", "login_password"}));
    EXPECT_EQ(login["arg"]["login_name"], plantName().toStdString());
    EXPECT_EQ(login["arg"]["login_password"], password);
    EXPECT_FALSE(contains(r.out, password));
    EXPECT_FALSE(contains(r.err, password));
    EXPECT_EQ(snap["controllers"].size(), gateway.state()["controllers"].size());
    EXPECT_EQ(snap["Jcmd21"]["wlan_psk"], "") << "an empty secret stays empty";
}

// Runs the same snapshot over each link with --trace and reads the trace back line by line, one
// JSON record per line. The outgoing records must give exactly the commands sent, in order.
TEST_F(CliAgainstGateway, TraceHoldsEveryRequestAndReplyWithSecretsMasked) {
    QTemporaryDir dir;
    struct Case {
        // Also names the trace file and must equal the "link" member of each record. The trace
        // says "websocket" where the gateway's own log says "ws".
        const char* link;
        QStringList args;
        // For WebSocket this includes the login, 33, whose password the trace must mask.
        std::vector<int> commands; // in the order they crossed the wire
    };
    const Case cases[] = {
        {"websocket",
         {QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName()},
         {33, 13, 10, 19, 21, 30, 26, 11}},
        {"serial", {QStringLiteral("--serial"), gateway.ptyPath()}, {26, 10, 19, 11, 21, 13}},
    };
    const std::string password = plantPassword().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A file for each link, so that neither run's records mix with the other's.
        const QString path = dir.filePath(QString::fromLatin1(c.link) + ".jsonl");
        const CliResult r =
            cli(c.args + QStringList{QStringLiteral("--trace"), path, QStringLiteral("snapshot")},
                {{QStringLiteral("ZELVO_PASSWORD"), plantPassword()}});
        ASSERT_EQ(r.status, 0) << r.err;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        // Searches the raw file before anything is parsed, so the password is found in whatever
        // record or member it might be.
        EXPECT_FALSE(all.contains(QByteArray::fromStdString(password)));
        std::vector<int> sent;
        int replies = 0;
        for (const QByteArray& line : all.split('\n')) {
            // The line end after the last record leaves an empty piece behind it.
            if (line.isEmpty()) {
                continue;
            }
            const ojson record = ojson::parse(line.toStdString());
            EXPECT_EQ(keys(record),
                      (std::vector<std::string>{"time", "link", "direction", "bytes"}));
            EXPECT_EQ(record["link"], c.link);
            // A copy, because the prefix may have to be cut off below.
            std::string bytes = record["bytes"];
            // Incoming records are only counted; their content is not parsed.
            if (record["direction"] == "in") {
                ++replies;
                continue;
            }
            // Serial request lines carry "js " before the JSON and WebSocket messages do not.
            // Without the prefix both parse alike; a carriage return at the end is plain white
            // space to the parser.
            if (bytes.rfind("js ", 0) == 0) {
                bytes.erase(0, 3);
            }
            const ojson request = ojson::parse(bytes);
            sent.push_back(request["cmd"].get<int>());
            // Applies only to the WebSocket run, as the serial link has no login.
            if (request["cmd"] == 33) {
                EXPECT_EQ(request["arg"]["login_password"], "********");
            }
        }
        EXPECT_EQ(sent, c.commands);
        // A lower limit: at least one incoming record for each command, so 8 over WebSocket and 6
        // over serial.
        EXPECT_GE(replies, int(c.commands.size()));
    }
}

// Sends command 35 twice, with and without --trace-plant-file. The reply on stdout holds the plant
// file both times; only the trace differs.
TEST_F(CliAgainstGateway, TraceMasksThePlantFileUnlessAskedToKeepIt) {
    QTemporaryDir dir;
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "masked");
        const QString path = dir.filePath(keep ? "kept.jsonl" : "masked.jsonl");
        QStringList args{QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("--trace"),
                         path};
        if (keep) {
            args.prepend(QStringLiteral("--trace-plant-file")); // as first word, too
        }
        args << QStringLiteral("send") << QStringLiteral("{\"cmd\":35}");
        const CliResult r = cli(args);
        ASSERT_EQ(r.status, 0) << describe(r);
        // The default makes a missing member an empty string, so the check below reports it with
        // the reply's text instead of an exception.
        const std::string plantFile = argOf(r.out).value("plant_file", std::string());
        ASSERT_FALSE(plantFile.empty()) << r.out;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        // The trace keeps a reply inside a JSON string, so finding the text as it is needs a plant
        // file without characters that JSON escapes.
        EXPECT_EQ(all.contains(QByteArray::fromStdString(plantFile)), keep);
        // Exactly the opposite of the check above: the mask is there when the plant file is not,
        // and the other way round.
        EXPECT_EQ(all.contains("********"), !keep) << all.toStdString();
    }
}

// The port does not exist either. Failing on it would give status 3, so status 2 shows that the
// trace file is tried before the port is opened.
TEST(Cli, TraceToAFileThatCannotBeWrittenIsAUsageError) {
    const CliResult r = cli({QStringLiteral("--serial"), QStringLiteral("/nonexistent-port"),
                             QStringLiteral("--trace"), QStringLiteral("/nonexistent-folder/t"),
                             QStringLiteral("snapshot")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "cannot write the trace")) << r.err;
}

// --- controllers -----------------------------------------------------------------------

TEST_F(CliAgainstGateway, ControllersPrintsTheListAsThePageSeesItOverEitherLink) {
    // The first member is also the link's name in the gateway's log, which the call of
    // commands(name) at the end of the loop uses.
    const std::vector<std::pair<const char*, QStringList>> links = {
        {"serial", {QStringLiteral("--serial"), gateway.ptyPath()}},
        {"ws", {QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName()}},
    };
    for (const auto& [name, connection] : links) {
        SCOPED_TRACE(name);
        // The log would otherwise still hold the first link's requests during the second round.
        gateway.clearRequests();
        const CliResult r = cli(connection + QStringList{QStringLiteral("controllers")},
                                {{QStringLiteral("ZELVO_PASSWORD"), plantPassword()}});
        ASSERT_EQ(r.status, 0) << describe(r);
        const ojson out = ojson::parse(r.out);
        const ojson& rows = out["controllers"];
        ASSERT_EQ(rows.size(), gateway.state()["controllers"].size());
        // The whole row is compared, so an extra member fails as well.
        EXPECT_EQ(rows[0], (ojson{{"group", "internal"},
                                  {"position", 1},
                                  {"ordinal", 1},
                                  {"name", "Main board"},
                                  {"status", "On Line"},
                                  {"serial_number", "ZB-1001"}}));
        // Listed by port group, not in the gateway's order.
        EXPECT_EQ(rows[1]["name"], "Display");
        // The member is left out altogether, not printed empty.
        EXPECT_FALSE(rows[1].contains("serial_number")) << "the display reports none";
        EXPECT_EQ(rows[2]["name"], "Pump A");
        EXPECT_EQ(rows[2]["group"], "com1");
        // Positions count from 1 within a group: Pump A is the third row but the first on com1.
        EXPECT_EQ(rows[2]["position"], 1);
        EXPECT_EQ(rows[3]["status"], "Off Line");
        EXPECT_EQ(rows[8]["status"], "Address conflict?");
        EXPECT_EQ(rows[8]["position"], 2);
        // Custom-capable controllers: bus 1; 192.168.1.10 sent as a signed number; no port.
        EXPECT_EQ(
            rows[10]["custom"],
            (ojson{{"profile", "boiler_v2"}, {"port", "1"}, {"address", 17}, {"enabled", true}}));
        // The port is text in both forms: "1" for a bus in the row before, a dotted address here.
        EXPECT_EQ(rows[11]["custom"]["port"], "192.168.1.10");
        EXPECT_EQ(rows[13]["custom"]["enabled"], false);
        // The ordinal counts through the whole listing and so is the row index plus one, 13 + 1 =
        // 14. It does not start again with each group as the position does.
        EXPECT_EQ(rows[13]["ordinal"], 14);
        EXPECT_FALSE(rows[12].contains("custom")) << "a virtual device";
        // The listing's own read, 11, comes last on both links, whatever was sent before it.
        EXPECT_EQ(commands(name).back(), 11);
    }
}

TEST_F(CliAgainstGateway, ControllersNumberEachRowAsTheSettingsFileDoes) {
    // A row's group and position copied from the listing into a settings file must name the
    // same controller there.
    const QStringList serial{QStringLiteral("--serial"), gateway.ptyPath()};
    // Both runs use the same untouched gateway, so any difference comes from how the two commands
    // number the controllers.
    const CliResult listed = cli(serial + QStringList{QStringLiteral("controllers")});
    ASSERT_EQ(listed.status, 0) << describe(listed);
    const CliResult got =
        cli(serial + QStringList{QStringLiteral("config"), QStringLiteral("get")});
    ASSERT_EQ(got.status, 0) << describe(got);
    const ojson rows = ojson::parse(listed.out)["controllers"];
    const ojson file = ojson::parse(got.out)["controllers"];
    // Together with the search below, this rules out controllers that only the settings file has,
    // as long as no two rows share a group and position.
    ASSERT_EQ(rows.size(), file.size());
    for (const ojson& row : rows) {
        SCOPED_TRACE(row.dump());
        // Group and position together are the key; a position alone occurs in several groups.
        const auto same = std::find_if(file.begin(), file.end(), [&](const ojson& c) {
            return c["group"] == row["group"] && c["position"] == row["position"];
        });
        // Must be fatal: `same` is dereferenced right after.
        ASSERT_NE(same, file.end());
        // Some entries of the settings file keep the name under "info", others directly.
        const ojson& name = same->contains("info") ? (*same)["info"]["name"] : (*same)["name"];
        EXPECT_EQ(name, row["name"]);
    }
}

// --- send ------------------------------------------------------------------------------

TEST_F(CliAgainstGateway, SerialSendFixedRequestPrintsTheReplyLineAsReturned) {
    const CliResult r = cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
                             QStringLiteral("{\"cmd\": 13}")});
    EXPECT_EQ(r.status, 0) << describe(r);
    const auto requests = gateway.requests();
    // Just one request: a plain read such as 13 is sent without the seven reads that go before a
    // request that may change the gateway.
    ASSERT_EQ(requests.size(), 1u);
    // The space typed after the colon is gone, so the fixed form of the request was sent and not
    // the typed text. On the serial link a request starts with "js " and ends with a carriage
    // return.
    EXPECT_EQ(requests[0]["raw"], "js {\"cmd\":13}\r");
    // The reply line, line end included, and nothing else.
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out.substr(r.out.size() - 1), "\n");
    EXPECT_TRUE(argOf(r.out).contains("rtc_value")) << r.out;
    EXPECT_EQ(r.err, "");
}

// The members are typed in an order that sorting would change: rtc_dst would come first. The text
// sent has a space after each colon and comma although none were typed, unlike the fixed form
// {"cmd":13}.
TEST_F(CliAgainstGateway, SendBuiltRequestKeepsTheCommandLinesMemberOrder) {
    const CliResult r =
        cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
             QStringLiteral("{\"cmd\":14,\"arg\":{\"rtc_value\":\"2024-05-06T07:08:09\","
                            "\"rtc_weekday\":1,\"rtc_dst\":0,"
                            "\"sync_clock_with_cloud\":false}}")});
    EXPECT_EQ(r.status, 0) << describe(r);
    const auto requests = gateway.requests();
    EXPECT_EQ(commands("serial"), readsThen(14));
    EXPECT_EQ(requests.back()["raw"],
              "js {\"cmd\": 14, \"arg\": {\"rtc_value\": \"2024-05-06T07:08:09\", "
              "\"rtc_weekday\": 1, \"rtc_dst\": 0, \"sync_clock_with_cloud\": false}}\r");
}

TEST_F(CliAgainstGateway, SendEscapesNonAsciiTheWireWritersWay) {
    const CliResult r =
        cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
             QStringLiteral("{\"cmd\":20,\"arg\":{\"plant_name\":\"caf\u00e9 \\\"q\\\"\"}}")});
    EXPECT_EQ(r.status, 0) << describe(r);
    const auto requests = gateway.requests();
    EXPECT_EQ(commands("serial"), readsThen(20));
    EXPECT_EQ(requests.back()["raw"],
              "js {\"cmd\": 20, \"arg\": {\"plant_name\": \"caf\\u00e9 \\\"q\\\"\"}}\r");
}

// The login and the request use different connections: 33 opens the first, and the second carries
// only command 36, without another login.
TEST_F(CliAgainstGateway, WebSocketSendGoesOnAFreshConnectionAfterTheLogin) {
    const CliResult r = cli({QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"),
                             plantName(), QStringLiteral("send"), QStringLiteral("{\"cmd\":36}")},
                            {{QStringLiteral("ZELVO_PASSWORD"), plantPassword()}});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(commands("ws", 1).front(), 33);
    EXPECT_EQ(commands("ws", 2), (std::vector<int>{36}));
    const auto requests = gateway.requests();
    // Over WebSocket the message is the bare JSON, without the serial link's prefix and carriage
    // return.
    EXPECT_EQ(requests.back()["raw"], "{\"cmd\":36}");
    // One WebSocket message, printed as it came.
    EXPECT_NO_THROW(argOf(r.out)) << r.out;
    EXPECT_FALSE(contains(r.out, plantPassword().toStdString()));
}

// The gateway answers after the read time-out: the late reply is printed, never the echo of
// the request line that the next try sent.
TEST_F(CliAgainstGateway, ReplySlowerThanTheReadTimeOutIsPrintedNotTheEcho) {
    // With waits divided by 3, 1500 ms become 500 ms. The reply due after 600 ms misses the first
    // read by about 100 ms and arrives while the client is already on its next try.
    scenario(QStringLiteral("slow:600@13")); // read time-out 500 ms here
    const CliResult r = cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
                             QStringLiteral("{\"cmd\":13}")});
    EXPECT_EQ(r.status, 0) << describe(r);
    // The request line starts with "js ", so finding that on stdout would mean the echo was taken
    // for the reply.
    EXPECT_FALSE(contains(r.out, "js ")) << r.out;
    EXPECT_TRUE(argOf(r.out).contains("rtc_value")) << r.out;
}

TEST_F(CliAgainstGateway, SerialRetryPrintsFailOnStderrOnly) {
    // Spoils only the first reply to command 13, so the second try succeeds.
    scenario(QStringLiteral("bad-utf8@13x1"));
    const CliResult r = cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
                             QStringLiteral("{\"cmd\":13}")});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_TRUE(contains(r.err, "fail")) << describe(r);
    EXPECT_TRUE(argOf(r.out).contains("rtc_value")) << r.out;
    // The spoiled try and the good one; the client sends the request again rather than only
    // reading again.
    EXPECT_EQ(commands("serial"), (std::vector<int>{13, 13}));
}

// Secrets typed into a request stay out of the process's arguments, where every user of the
// computer could read them: the request comes on standard input.
TEST_F(CliAgainstGateway, SendDashReadsTheRequestFromStandardInput) {
    // The line end at the end belongs to the input, not to the request: `wire` below is the same
    // text without it.
    const QByteArray request =
        R"({"cmd": 20, "arg": {"plant_name": "Home", "plant_password": "s3cret-from-stdin"}})"
        "\n";
    const std::string wire =
        R"({"cmd": 20, "arg": {"plant_name": "Home", "plant_password": "s3cret-from-stdin"}})";
    const CliResult serial = cliWithInput({QStringLiteral("--serial"), gateway.ptyPath(),
                                           QStringLiteral("send"), QStringLiteral("-")},
                                          request);
    EXPECT_EQ(serial.status, 0) << describe(serial);
    EXPECT_EQ(commands("serial"), readsThen(20));
    // The request already has the spacing the client writes, so it is expected unchanged between
    // the prefix and the carriage return.
    EXPECT_EQ(gateway.requests().back()["raw"], "js " + wire + "\r");

    // Over the network the password still comes from the environment, the request from
    // standard input.
    const CliResult ws =
        cliWithInput({QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName(),
                      QStringLiteral("send"), QStringLiteral("-")},
                     request, {{QStringLiteral("ZELVO_PASSWORD"), plantPassword()}});
    EXPECT_EQ(ws.status, 0) << describe(ws);
    EXPECT_EQ(gateway.requests().back()["raw"], wire);
    // Both runs are checked at once. Only stderr is searched, since stdout holds whatever the
    // gateway replied.
    EXPECT_FALSE(contains(serial.err + ws.err, "s3cret")) << serial.err << ws.err;
    EXPECT_FALSE(contains(serial.err + ws.err, "send -")) << "no warning on standard input";
}

// A secret on the command line goes out as asked, with a warning that names the way without.
TEST_F(CliAgainstGateway, SendWarnsOfASecretOnTheCommandLine) {
    struct Case {
        const char* request;
        // False for an empty password as well as for none: there is nothing to give away in
        // either.
        bool warns;
    };
    const Case cases[] = {
        {R"({"cmd":20,"arg":{"plant_name":"Home","plant_password":"pw-on-argv"}})", true},
        {R"({"cmd":20,"arg":{"plant_name":"Home","plant_password":""}})", false},
        {R"({"cmd":20,"arg":{"plant_name":"Home"}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const CliResult r = cli({QStringLiteral("--serial"), gateway.ptyPath(),
                                 QStringLiteral("send"), QString::fromUtf8(c.request)});
        EXPECT_EQ(r.status, 0) << describe(r);
        // Both parts have to be there to count as the warning; a warning that did not name "send
        // -" would fail the first case.
        EXPECT_EQ(contains(r.err, "zelvo-cli: warning: ") && contains(r.err, "\"send -\""), c.warns)
            << r.err;
        EXPECT_FALSE(contains(r.err, "pw-on-argv")) << r.err;
    }
    // Each run adds its seven reads before the 20, so the log is counted for that command rather
    // than compared as a list.
    const std::vector<int> sent = commands("serial");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 20), 3) << "every request was sent";
}

// Everything here is refused with status 2 and a reason of its own, before the link matters: a
// link that fails would give 3.
TEST(Cli, SendDashRefusesWhatIsNotOneRequest) {
    struct Case {
        const char* what;
        QByteArray input;
        const char* reason;
    };
    // The order of the client's checks shows in two cases. 4 MiB and one byte of spaces must be
    // called too large, not empty, so the size is judged first. 100000 open brackets must be
    // refused for their depth, not merely as text that does not parse.
    const std::vector<Case> cases = {
        {"nothing", "", "no JSON given"},
        {"white space only", " \n", "no JSON given"},
        {"not JSON", "{cmd:13}", "does not parse"},
        {"invalid UTF-8", "{\"cmd\":20,\"arg\":{\"plant_name\":\"\xff\"}}", "does not parse"},
        {"two requests", "{\"cmd\":13}\n{\"cmd\":10}\n", "does not parse"},
        {"nested beyond any request", QByteArray(100000, '['), "nested more than 64"},
        {"larger than any request", QByteArray(4 * 1024 * 1024 + 1, ' '), "larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        const CliResult r = cliWithInput({QStringLiteral("--serial"), QStringLiteral("/dev/null"),
                                          QStringLiteral("send"), QStringLiteral("-")},
                                         c.input);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << describe(r);
        EXPECT_TRUE(contains(r.err, c.reason)) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.what;
    }
}

// --- exit statuses ---------------------------------------------------------------------

TEST_F(CliAgainstGateway, RefusedLoginExitsOneWithNothingOnStdout) {
    // Status 1 stands for a refusal by the gateway, as opposed to 2 for wrong usage and 3 for a
    // link that fails.
    const CliResult r =
        cli({QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName(),
             QStringLiteral("snapshot")},
            {{QStringLiteral("ZELVO_PASSWORD"), QStringLiteral("not-the-password")}});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "refused")) << r.err;
    EXPECT_TRUE(contains(r.err, "(wrong plant name or password?)\n")) << r.err;
    EXPECT_FALSE(contains(r.err, "not-the-password"));
    // Nothing follows a refused login.
    EXPECT_EQ(commands("ws"), (std::vector<int>{33}));
}

TEST_F(CliAgainstGateway, RefusedLoginWithoutPlantNamesTheMissingOption) {
    struct Case {
        const char* what;
        bool withPlant;
        // Whether the message should point to --plant. It would mislead someone who gave a plant
        // name and only mistyped the password.
        bool hint;
    };
    // The password is wrong in both rounds, so only the missing option can make the difference.
    for (const Case& c : {Case{"no --plant", false, true}, Case{"wrong password", true, false}}) {
        SCOPED_TRACE(c.what);
        QStringList args{QStringLiteral("--ws"), wsHost()};
        if (c.withPlant)
            args << QStringLiteral("--plant") << plantName();
        const CliResult r = cli(args + QStringList{QStringLiteral("snapshot")},
                                {{QStringLiteral("ZELVO_PASSWORD"), QStringLiteral("wrong")}});
        EXPECT_EQ(r.status, 1) << describe(r);
        EXPECT_TRUE(contains(r.err, "login refused")) << r.err;
        EXPECT_EQ(contains(r.err, "needs --plant NAME and its password"), c.hint) << r.err;
    }
}

TEST_F(CliAgainstGateway, APlantWithoutAPasswordSourceIsAUsageError) {
    // The two cases tell an unset variable from one that is set but empty.
    struct Case {
        const char* what;
        CliEnv env;
        int status;
        // Empty when the client must give up before it sends anything.
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"no ZELVO_PASSWORD, no terminal", {}, 2, {}},
        // An empty password is one the installer gave: it is sent.
        {"an empty ZELVO_PASSWORD",
         {{QStringLiteral("ZELVO_PASSWORD"), QStringLiteral("")}},
         1,
         {33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the requests of one case out of the next one's comparison.
        gateway.clearRequests();
        const CliResult r = cli({QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"),
                                 plantName(), QStringLiteral("config"), QStringLiteral("get")},
                                c.env);
        EXPECT_EQ(r.status, c.status) << describe(r);
        EXPECT_EQ(commands("ws"), c.sent);
        EXPECT_EQ(r.out, "");
        // The message holds the plant's name as the gateway's default state has it, "Demo plant",
        // and goes straight on to the usage text. It must appear for status 2 and must not for the
        // refused login.
        EXPECT_EQ(contains(r.err, "zelvo-cli: no password for plant Demo plant: set "
                                  "ZELVO_PASSWORD or run on a terminal\nusage: "),
                  c.status == 2)
            << r.err;
    }
}

// Every usage line of "zelvo-cli --help" names a sub-command that answers --help with that
// line, exit 0 and nothing sent, also behind a CONNECTION.
TEST_F(CliAgainstGateway, EverySubCommandAnswersHelpWithItsUsage) {
    // The list of sub-commands is taken from the program's own help, so a new one is tested as
    // soon as its usage line exists.
    const CliResult top = cli({QStringLiteral("--help")});
    ASSERT_EQ(top.status, 0);
    std::vector<QString> usages;
    for (const QString& line : QString::fromStdString(top.out).split('\n')) {
        // Only some usage lines start with "usage: "; removing it makes them all start with the
        // program's name.
        const QString usage = line.trimmed().remove(QRegularExpression("^usage: "));
        // The line for --version is left out because it names no sub-command.
        if (usage.startsWith(QStringLiteral("zelvo-cli ")) && !usage.contains("--version"))
            usages.push_back(usage);
    }
    ASSERT_GE(usages.size(), 12u) << top.out;
    // A set, since two usage lines can name the same sub-command: "send JSON" and "send -" both
    // give "send".
    std::set<QString> named;
    for (const QString& usage : usages) {
        // The words that name the sub-command: those in lower case after the program name and
        // CONNECTION ("zelvo-cli CONNECTION config get [...]" is "config get").
        QStringList words = usage.split(' ').mid(1);
        const bool connection = !words.isEmpty() && words.first() == QStringLiteral("CONNECTION");
        if (connection)
            words.removeFirst();
        QStringList name;
        // Stops at the first word that is not all lower case: "fleet backup DIR" gives "fleet
        // backup", and "send -" gives "send".
        for (const QString& w : words) {
            if (!QRegularExpression("^[a-z]+$").match(w).hasMatch())
                break;
            name << w;
        }
        // Fatal, because an empty name would turn the runs below into a plain --help and prove
        // nothing.
        ASSERT_FALSE(name.isEmpty()) << usage.toStdString();
        named.insert(name.join(' '));
        std::vector<QStringList> ways{name + QStringList{QStringLiteral("--help")}};
        // Only sub-commands that take a CONNECTION are also tried behind one, over each link, and
        // the serial one uses the short form -h.
        if (connection) {
            ways.push_back(QStringList{QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"),
                                       plantName()} +
                           name + QStringList{QStringLiteral("--help")});
            ways.push_back(QStringList{QStringLiteral("--serial"), gateway.ptyPath()} + name +
                           QStringList{QStringLiteral("-h")});
        }
        for (const QStringList& args : ways) {
            SCOPED_TRACE(args.join(' ').toStdString());
            gateway.clearRequests();
            // No password is given for the WebSocket form, yet the status must be 0: help is
            // answered before a password is needed.
            const CliResult r = cli(args);
            EXPECT_EQ(r.status, 0) << describe(r);
            // The line itself, first ("usage: ") or beneath it.
            EXPECT_TRUE(contains(r.out, (" " + usage + "\n").toStdString())) << r.out;
            EXPECT_EQ(r.err, "");
            // The gateway is up and reachable, so an empty log shows that the client did not use
            // the connection it was given.
            EXPECT_TRUE(gateway.requests().empty());
        }
    }
    // Without this list a sub-command whose usage line went missing would simply not be tested
    // above.
    for (const char* sub :
         {"ports", "discover", "fleet status", "fleet backup", "fleet apply", "profile build",
          "profile upload", "config get", "config apply", "snapshot", "controllers", "send"})
        EXPECT_TRUE(named.count(QString::fromLatin1(sub))) << sub;
}

// Asks for help at different depths and checks which usage lines appear and which do not, so that
// help stays limited to what was asked about.
TEST(Cli, HelpOfAGroupListsEachOfItsSubCommands) {
    struct Case {
        std::vector<const char*> args;
        // Each is a piece of the output, not necessarily a whole line.
        std::vector<const char*> lines; // in this order
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {{"fleet", "--help"},
         {"usage: zelvo-cli fleet status", "usage: zelvo-cli fleet backup",
          "usage: zelvo-cli fleet apply", "TARGETS: --targets FILE --passwords FILE"},
         {"CONNECTION:"}},
        {{"config", "-h"},
         {"usage: zelvo-cli CONNECTION config get", "usage: zelvo-cli CONNECTION config apply",
          "CONNECTION:"},
         {"snapshot"}},
        // Arguments after the sub-command do not hide it.
        {{"fleet", "backup", "some/dir", "--help"},
         {"usage: zelvo-cli fleet backup DIR", "TARGETS:"},
         {"fleet apply"}},
        {{"--serial", "/dev/null", "--help"},
         {"usage: zelvo-cli CONNECTION snapshot", "usage: zelvo-cli CONNECTION profile upload"},
         {"fleet"}},
    };
    for (const Case& c : cases) {
        QStringList args;
        for (const char* a : c.args)
            args << QString::fromUtf8(a);
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 0) << describe(r);
        // Each search starts where the previous piece was found, so pieces in the wrong order
        // fail. After a piece that is missing the position stays, and the remaining ones are still
        // looked for.
        size_t at = 0;
        for (const char* line : c.lines) {
            const size_t found = r.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << r.out;
            at = found == std::string::npos ? at : found;
        }
        for (const char* text : c.absent)
            EXPECT_FALSE(contains(r.out, text)) << text << "\n" << r.out;
    }
    // A word that names nothing is still an error.
    const CliResult unknown =
        cli({QStringLiteral("fleet"), QStringLiteral("frobnicate"), QStringLiteral("--help")});
    // --help does not turn an unknown word into a success.
    EXPECT_EQ(unknown.status, 2) << describe(unknown);
    EXPECT_TRUE(contains(unknown.err, "unknown fleet sub-command \"frobnicate\"")) << unknown.err;
}

// Only the arguments vary; the expected result is the same for every case and stands in the test
// itself.
struct UsageCase {
    const char* name;
    std::vector<const char*> args;
};

// Serves the same purpose as the one for PortsCase: failures show the case's name.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no gateway, since none of these command lines may get as far as using a link.
class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, ExitsTwoWithTheUsageOnStderr) {
    QStringList args;
    for (const char* a : GetParam().args) {
        args << QString::fromUtf8(a);
    }
    // The variable is set in every case so that a message which printed the environment's password
    // would be noticed.
    const CliResult r =
        cli(args, {{QStringLiteral("ZELVO_PASSWORD"), QStringLiteral("pw-never-shown")}});
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "usage:")) << r.err;
    // Matters most for PasswordOption, where the same text is an argument: the message may name
    // the unknown option but must not repeat its value.
    EXPECT_FALSE(contains(r.err, "pw-never-shown"));
}

// Most cases break one rule only and are otherwise complete, so the refusal can be put down to
// that rule. WsBadPort, for example, has a valid address and sub-command but a port above 65535.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}}, UsageCase{"UnknownCommand", {"frobnicate"}},
        UsageCase{"PortsWithArgument", {"ports", "x"}},
        UsageCase{"NoSubCommand", {"--serial", "/dev/null"}},
        UsageCase{"UnknownSubCommand", {"--serial", "/dev/null", "dump"}},
        UsageCase{"SerialWithoutValue", {"snapshot", "--serial"}},
        UsageCase{"SnapshotWithArgument", {"--serial", "/dev/null", "snapshot", "x"}},
        UsageCase{"SendWithoutJson", {"--serial", "/dev/null", "send"}},
        UsageCase{"SendNotJson", {"--serial", "/dev/null", "send", "{cmd:13}"}},
        UsageCase{"SendNotAnObject", {"--serial", "/dev/null", "send", "[13]"}},
        UsageCase{"SendNoCmd", {"--serial", "/dev/null", "send", "{\"arg\":{}}"}},
        UsageCase{"SendCmdNotANumber", {"--serial", "/dev/null", "send", "{\"cmd\":\"13\"}"}},
        UsageCase{"SendArgNotAnObject",
                  {"--serial", "/dev/null", "send", "{\"cmd\":31,\"arg\":1}"}},
        UsageCase{"SendOtherMember", {"--serial", "/dev/null", "send", "{\"cmd\":13,\"x\":1}"}},
        UsageCase{"BothLinks", {"--serial", "/dev/null", "--ws", "127.0.0.1", "snapshot"}},
        UsageCase{"TwoSerials", {"--serial", "/dev/null", "--serial", "auto", "snapshot"}},
        UsageCase{"PlantWithSerial", {"--serial", "/dev/null", "--plant", "x", "snapshot"}},
        UsageCase{"PlantWithoutLink", {"--plant", "x", "snapshot"}},
        UsageCase{"PlantFileWithoutTrace",
                  {"--serial", "/dev/null", "--trace-plant-file", "snapshot"}},
        UsageCase{"PasswordOption",
                  {"--ws", "127.0.0.1", "--password", "pw-never-shown", "snapshot"}},
        UsageCase{"WsWithPath", {"--ws", "127.0.0.1/other?x=1", "snapshot"}},
        UsageCase{"WsWithUserInfo", {"--ws", "user@127.0.0.1", "snapshot"}},
        UsageCase{"WsBadPort", {"--ws", "127.0.0.1:70000", "snapshot"}},
        UsageCase{"WsEmpty", {"--ws", "", "snapshot"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, HelpAndVersionExitZero) {
    const CliResult help = cli({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0) << describe(help);
    for (const char* line :
         {"zelvo-cli ports", "zelvo-cli CONNECTION snapshot", "zelvo-cli CONNECTION send JSON",
          "zelvo-cli CONNECTION send -", "read the command envelope from standard input",
          "--serial auto", "--ws HOST[:PORT]"}) {
        // Goes through all the pieces even when one is missing, and names the missing one.
        EXPECT_TRUE(contains(help.out, line)) << line << "\n" << help.out;
    }
    const CliResult version = cli({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << describe(version);
    EXPECT_TRUE(contains(version.out, "zelvo-cli")) << version.out;
}

TEST_F(CliAgainstGateway, SerialThatNeverAnswersIsFatalErrorOne) {
    scenario(QStringLiteral("silent"));
    // The smaller waits apply to this run only: the client has to sit through each of its tries,
    // and no reply will ever come that a short wait could miss.
    const CliResult r = cli({QStringLiteral("--serial"), gateway.ptyPath(), QStringLiteral("send"),
                             QStringLiteral("{\"cmd\":13}")},
                            {{QStringLiteral("ZELVO_TIMING_SCALE"), QStringLiteral("50")}});
    // The client gives up by itself with the status for a failed link; nothing is printed on
    // stdout, so a script cannot take part of a reply for a result.
    EXPECT_EQ(r.status, 3) << describe(r);
    EXPECT_TRUE(contains(r.err, "Fatal Error 1")) << r.err;
    EXPECT_TRUE(contains(r.err, "Fatal Error 1\nThe gateway stopped answering on its serial port: "
                                "check the USB cable"))
        << "the line that says what to check follows the fatal text: " << r.err;
    EXPECT_EQ(r.out, "");
    // Three tries, each with the full request line.
    EXPECT_EQ(commands("serial"), (std::vector<int>{13, 13, 13}));
}

// A reply that does not decode ends the command with exit 3, saying which record failed.
TEST_F(CliAgainstGateway, RepliesThatDoNotDecodeExitThree) {
    struct Case {
        // The number after "@" is the command whose reply is spoiled; replies to other commands
        // stay good.
        const char* scenario;
        bool serial;
        const char* command;
        // `controllers` names the list that failed, while `snapshot` reports a fatal error
        // instead.
        const char* said;
    };
    for (const Case& c :
         {Case{"not-json@11", true, "controllers", "the controller list does not decode"},
          Case{"not-json@19", true, "snapshot", "Fatal Error 2"},
          Case{"not-json@21", false, "snapshot", "Fatal Error 2"}}) {
        SCOPED_TRACE(c.scenario);
        // Replaces the previous round's scenario, so only one kind of reply is spoiled at a time.
        scenario(QString::fromLatin1(c.scenario));
        const QString command = QString::fromLatin1(c.command);
        const CliResult r = c.serial ? cli({QStringLiteral("--serial"), gateway.ptyPath(), command})
                                     : cli({QStringLiteral("--ws"), wsHost(),
                                            QStringLiteral("--plant"), plantName(), command},
                                           {{QStringLiteral("ZELVO_PASSWORD"), plantPassword()}});
        EXPECT_EQ(r.status, 3) << describe(r);
        EXPECT_TRUE(contains(r.err, c.said)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// One way a link can fail. The flags say how the test builds the command line, the scenario how
// the gateway misbehaves.
struct LinkFailureCase {
    const char* name;
    const char* scenario; // on the gateway; empty for none
    bool serial;          // else WebSocket
    bool badTarget;       // a port or address where no gateway is
    const char* reason;   // what the line on stderr names
    // How much the waits are shrunk. Only the silent gateway's case waits one out; the others
    // keep the full connect time so that a slow start never reads as a lost connection.
    int timingScale = 1;
};

void PrintTo(const LinkFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface instead of TestWithParam: the latter is itself derived from ::testing::Test,
// which CliAgainstGateway already brings in.
class LinkFailureTest : public CliAgainstGateway,
                        public ::testing::WithParamInterface<LinkFailureCase> {};

// The same harmless `send` of command 13 in every case; what differs is only where it goes and how
// the gateway behaves.
TEST_P(LinkFailureTest, ExitsThreeWithAOneLineReason) {
    const auto& c = GetParam();
    // An empty text leaves the gateway answering normally, for the cases where the target is what
    // is wrong.
    if (*c.scenario) {
        scenario(QString::fromUtf8(c.scenario));
    }
    QStringList args;
    if (c.serial) {
        args << QStringLiteral("--serial")
             << (c.badTarget ? QStringLiteral("/nonexistent/ttyACM0") : gateway.ptyPath());
    } else {
        // A port on 127.0.0.1 where nothing listens: the one we just closed.
        quint16 port = gateway.wsPort();
        if (c.badTarget) {
            gateway.stop();
        }
        args << QStringLiteral("--ws") << QStringLiteral("127.0.0.1:%1").arg(port)
             << QStringLiteral("--plant") << QStringLiteral("x");
    }
    // The plant name and password given over WebSocket are made up. That does not matter, because
    // these cases fail before a login could be judged.
    args << QStringLiteral("send") << QStringLiteral("{\"cmd\":13}");
    const CliResult r =
        cli(args, {{QStringLiteral("ZELVO_PASSWORD"), QStringLiteral("pw")},
                   {QStringLiteral("ZELVO_TIMING_SCALE"), QString::number(c.timingScale)}});
    EXPECT_EQ(r.status, 3) << describe(r);
    EXPECT_EQ(r.out, "");
    // Fatal and needed for the next check: with an empty text, find() gives npos and size() - 1
    // wraps round to the same value, so "one line" would pass with nothing written.
    ASSERT_FALSE(r.err.empty());
    // The first line end must be the last character, which means one complete line and nothing
    // after it.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
}

// The reasons are those a user sees, so each case must fail for its own cause; a general message
// would not do. Only WsNoReplyToLogin sets a divisor, 5, as it has to wait for a time-out.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkFailureTest,
    ::testing::Values(LinkFailureCase{"SerialCannotOpen", "", true, true,
                                      "cannot open the port /nonexistent/ttyACM0: no such port"},
                      LinkFailureCase{"WsCannotConnect", "", false, true, "connection refused"},
                      LinkFailureCase{"WsNoReplyToLogin", "silent", false, false, "time-out", 5},
                      LinkFailureCase{"WsLoginReplyNotJson", "not-json@33", false, false,
                                      "reply not JSON"},
                      LinkFailureCase{"WsConnectionDropped", "drop-connection", false, false,
                                      "connection dropped"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, SerialAutoWithoutAGatewayPortExitsThree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 0403 is a USB vendor id that the client does not look for, so neither port qualifies.
    const QString file = writePortList(dir, "ttyS0\tn/a\t\nttyUSB0\tFTDI\tUSB VID:PID=0403:6001\n");
    const CliResult r =
        cli({QStringLiteral("--serial"), QStringLiteral("auto"), QStringLiteral("snapshot")},
            {{QStringLiteral("ZELVO_TEST_PORTS"), file}});
    // Here a missing gateway is a failure, while `ports` reports the same finding with status 0.
    EXPECT_EQ(r.status, 3) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "no gateway")) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(Cli, SerialAutoWhosePortCannotOpenExitsThreeWithoutTryingTheNext) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both ports match. The second leads to a path that exists, so a client that went on after the
    // first failure would mention ttyACM1.
    const QString file =
        writePortList(dir, "ttyACM0\tGateway\tUSB VID:PID=0483:5740\t/nonexistent/ttyACM0\n"
                           "ttyACM1\tGateway\tUSB VID:PID=0483:5740\t/dev/null\n");
    const CliResult r =
        cli({QStringLiteral("--serial"), QStringLiteral("auto"), QStringLiteral("snapshot")},
            {{QStringLiteral("ZELVO_TEST_PORTS"), file}});
    EXPECT_EQ(r.status, 3) << describe(r);
    EXPECT_TRUE(contains(r.err, "ttyACM0")) << r.err;
    EXPECT_FALSE(contains(r.err, "ttyACM1")) << r.err;
}

// --- the password ----------------------------------------------------------------------

TEST_F(CliAgainstGateway, PasswordIsNeverInTheProcessArguments) {
    // Slow replies keep the client running long enough to look at it.
    scenario(QStringLiteral("slow:300"));
    // Started by hand rather than through cli(), because the process has to be looked at while it
    // runs.
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    // Each of the eight replies takes 300 ms, which leaves over two seconds for reading the
    // arguments. The divisor of 1 keeps the client's waits at full length, so the slow replies are
    // not taken for missing ones.
    startCli(p,
             {QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName(),
              QStringLiteral("snapshot")},
             environment({{QStringLiteral("ZELVO_PASSWORD"), plantPassword()},
                          {QStringLiteral("ZELVO_TIMING_SCALE"), QStringLiteral("1")}}));
    // Right after the start the kernel may still show the forking parent's arguments:
    // read until the client's own appear (bounded), checking every reading.
    const QString cmdlinePath = QStringLiteral("/proc/%1/cmdline").arg(p.processId());
    QByteArray args;
    QElapsedTimer waited;
    waited.start();
    // "--ws" serves as the sign that the client's own arguments are being read. The time limit
    // keeps a client that never shows them from hanging the test.
    while (!args.contains("--ws") && waited.elapsed() < kCliRunTimeoutMs) {
        QFile cmdline(cmdlinePath);
        if (cmdline.open(QIODevice::ReadOnly))
            args = cmdline.readAll();
        // Inside the loop so that each reading is checked, not just the last.
        EXPECT_FALSE(args.contains(plantPassword().toUtf8()));
        if (!args.contains("--ws"))
            QThread::msleep(5);
    }
    // Tells a loop that found the arguments from one that ran out of time; in the latter case the
    // checks above would have proved nothing.
    EXPECT_TRUE(args.contains("--ws")) << "read the wrong process";
    const CliResult r = finishCli(p);
    // The run must also have succeeded, so the password was really in use while the arguments were
    // read.
    checkSnapshotOutput(r);
    EXPECT_FALSE(contains(r.out + r.err, plantPassword().toStdString()));
}

// Opens a pseudo-terminal pair; returns the master and the slave's path.
int openTerminal(QString& slavePath) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can be opened only after both grantpt and unlockpt. On failure the result is -1
    // and `slavePath` is left as it was.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return -1;
    }
    // ptsname returns a buffer that its next call overwrites, so the name is copied at once.
    slavePath = QString::fromLocal8Bit(ptsname(master));
    // The caller owns the descriptor and closes it when done with the terminal.
    return master;
}

// Waits for the client's password prompt on its standard error, then types `password` and
// Enter on the terminal.
::testing::AssertionResult typeAtThePasswordPrompt(QProcess& p, int master,
                                                   const QString& password) {
    // Typing has to wait for the prompt: before that the terminal still echoes, and the password
    // would show.
    QElapsedTimer t;
    t.start();
    QByteArray err;
    // The text is collected over several reads, since the prompt may arrive in pieces. What is
    // read here is taken from the process's buffer and can no longer be read from it later.
    while (!err.contains("Password: ") && t.elapsed() < kCliRunTimeoutMs) {
        // Returns after 100 ms at the latest, so the time limit is looked at regularly even when
        // the client writes nothing.
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    if (!err.contains("Password: "))
        return ::testing::AssertionFailure() << "no prompt; standard error: " << err.toStdString();
    // The line end plays the Enter key; a terminal that reads line by line passes nothing on
    // before it.
    const QByteArray typed = password.toUtf8() + "\n";
    if (write(master, typed.constData(), typed.size()) != typed.size())
        return ::testing::AssertionFailure() << "cannot type on the terminal";
    return ::testing::AssertionSuccess();
}

// Everything the terminal has shown so far (non-blocking reads of the master until none is
// left). Once the client has read a typed line, its echo, if any, is there already.
QByteArray shownSoFar(int master) {
    QByteArray shown;
    // The flags are kept so that the descriptor can be put back as it was. Without O_NONBLOCK the
    // last read would wait for output that may never come.
    const int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    char buf[256];
    // Ends at the first read that yields nothing, whether because nothing is left or because the
    // other side has been closed.
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        shown.append(buf, n);
    fcntl(master, F_SETFL, flags);
    return shown;
}

TEST_F(CliAgainstGateway, PasswordPromptOnATerminalDoesNotEcho) {
    QString slave;
    const int master = openTerminal(slave);
    ASSERT_GE(master, 0);
    QProcess p;
    // With a terminal as standard input and no password in the environment, the client has to ask.
    p.setStandardInputFile(slave);
    startCli(p,
             {QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName(),
              QStringLiteral("snapshot")},
             environment({}));
    // The prompt comes once echo is off.
    ASSERT_TRUE(typeAtThePasswordPrompt(p, master, plantPassword()));
    // The client has ended by now, so an echo of the typed line would already be waiting at the
    // master.
    const CliResult r = finishCli(p);
    checkSnapshotOutput(r);
    // The only check that sees an echo: it appears on the terminal, not in the client's output
    // streams, which the next line covers.
    EXPECT_FALSE(shownSoFar(master).contains(plantPassword().toUtf8()));
    EXPECT_FALSE(contains(r.out + r.err, plantPassword().toStdString()));
    // Echo is back on afterwards.
    const int fd = open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // The slave is opened again to read its settings. The master has stayed open all the while,
    // since closing it would hang up the terminal and its settings with it.
    ASSERT_GE(fd, 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(fd, &mode), 0);
    // Were it still off, whoever uses the terminal next would type blind.
    EXPECT_TRUE(mode.c_lflag & ECHO);
    close(fd);
    close(master);
}

// A request typed on the terminal and ended with Ctrl-D, then the password at the prompt on
// the same terminal.
TEST_F(CliAgainstGateway, SendDashOnATerminalStillAsksForThePassword) {
    QString slave;
    const int master = openTerminal(slave);
    ASSERT_GE(master, 0);
    QProcess p;
    p.setStandardInputFile(slave);
    startCli(p,
             {QStringLiteral("--ws"), wsHost(), QStringLiteral("--plant"), plantName(),
              QStringLiteral("send"), QStringLiteral("-")},
             environment({}));
    // Ctrl-D ends the input only at the start of a line, which is why it follows the line end. It
    // ends one read, not the terminal, so the password can be typed on it afterwards.
    const QByteArray typed = "{\"cmd\":36}\n\x04"; // Ctrl-D ends the input
    // This may happen before the client reads anything; the terminal keeps the text until it does.
    ASSERT_EQ(write(master, typed.constData(), typed.size()), typed.size());
    ASSERT_TRUE(typeAtThePasswordPrompt(p, master, plantPassword()));
    const CliResult r = finishCli(p);
    close(master);
    EXPECT_EQ(r.status, 0) << describe(r);
    // On the second connection, after the login on the first, so both the request and the password
    // were read from the one terminal.
    EXPECT_EQ(commands("ws", 2), (std::vector<int>{36}));
    EXPECT_NO_THROW(argOf(r.out)) << r.out;
}

// Without --plant there is no password to ask for, so the client tries the login with both members
// empty. With --plant and no password it would stop with status 2 and send nothing.
TEST_F(CliAgainstGateway, NoPasswordAndNoTerminalLogsInWithAnEmptyPassword) {
    const CliResult r = cli({QStringLiteral("--ws"), wsHost(), QStringLiteral("snapshot")});
    EXPECT_EQ(r.status, 1) << describe(r);
    const auto requests = gateway.requests();
    // Fatal, because the first request is read next.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["request"]["arg"]["login_name"], "");
    EXPECT_EQ(requests[0]["request"]["arg"]["login_password"], "");
}

} // namespace

int main(int argc, char** argv) {
    // Qt classes used here, such as QProcess, expect an application object, so the tests need
    // their own main. It is created first and outlives every test.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Non-zero when a test failed, so that whatever started the program sees the failure.
    return RUN_ALL_TESTS();
}
