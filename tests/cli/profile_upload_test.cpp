// zelvo-cli CONNECTION profile upload, run as a child process against the simulated gateway on
// its pseudo-terminal: what the gateway received, where a transfer stops, the row checks and
// the progress line on a terminal.
#include "cli_runner.h"
#include "profile_support.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ojson = nlohmann::ordered_json;
using zelvo::sim::SimulatedGateway;
using namespace zelvo::testing;

// Runs `profile upload` in a child process against a simulated gateway held by the test, then
// compares what the client printed with what the gateway recorded. The fixture starts a new
// gateway for each test; upload() clears the request log and runs the client, after which
// chunkDests() tells which chunks went out and receivedTables() which tables arrived whole. The
// log and the received tables are separate: the tables belong to the gateway's state and stay
// until setState() replaces it. The expected exit statuses are 0 for success, 1 for a refusal by
// the workbook check, the row check or the device, 2 for wrong arguments and 3 for a chunk without
// a usable reply.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dataFile(const char* name) {
    return QStringLiteral(ZELVO_TEST_DATA "/") + QLatin1String(name);
}

// googletest builds this fixture anew for each test, so state, scenarios and files do not carry
// over between tests. Within one test they do, and a test that uploads twice has to reset what it
// checks.
class ProfileUploadCli : public ::testing::Test {
protected:
    static zelvo::sim::Options options() {
        zelvo::sim::Options o; // a pty and a WebSocket endpoint on 127.0.0.1
        return o;
    }
    // A fatal failure here makes googletest skip the test body, so the tests can rely on a started
    // gateway and a valid directory.
    void SetUp() override {
        const auto started = gateway.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        ASSERT_TRUE(dir.isValid());
    }

    // Runs zelvo-cli on the gateway's pty; `stderrPath`, when given, receives standard error.
    CliResult cli(const QStringList& args, const QString& stderrPath = {},
                  const QStringList& connection = {}) {
        // Waits divided by 10: the 0.1 s pause between chunks becomes 10 ms, and the line reads
        // that get nothing while the port is prepared give up after 150 ms.
        const QString password =
            QString::fromStdString(gateway.state()["plant"]["plant_password"].get<std::string>());
        // A given `connection` replaces the --serial pair rather than adding to it, and goes ahead
        // of the command. The password is read from the gateway's current state and passed through
        // the environment, so it is the same for serial and network runs.
        return runCli(
            (connection.isEmpty() ? QStringList{"--serial", gateway.ptyPath()} : connection) + args,
            cliEnvironment(QStringLiteral("10"), {{QStringLiteral("ZELVO_PASSWORD"), password}}),
            stderrPath);
    }
    // Clearing the log first makes chunkDests() describe this run alone. Received tables are left
    // as they are.
    CliResult upload(const QString& workbook, const QString& row,
                     const QStringList& connection = {}) {
        gateway.clearRequests();
        return cli({"profile", "upload", workbook, "--row", row}, {}, connection);
    }
    // The port and plant name are read from the running gateway, so this may be called only after
    // SetUp() has started it.
    QStringList network() const {
        return {"--ws", QStringLiteral("127.0.0.1:%1").arg(gateway.wsPort()), "--plant",
                QString::fromStdString(gateway.state()["plant"]["plant_name"].get<std::string>())};
    }
    // Running ordinals of the rows `controllers` shows as possible custom devices.
    std::vector<int> customOrdinals() {
        // Uses the client's own list, over the pty, so the ordinals are the numbers a user would
        // pass to --row.
        const CliResult r = cli({"controllers"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<int> out;
        // Exceptions are off for the parse, so bad output gives a discarded value; value() on the
        // next line then throws and the test fails there. A document without "controllers" gives
        // an empty list, which callers catch with a size check or at().
        const ojson doc = ojson::parse(r.out, nullptr, false);
        for (const ojson& row : doc.value("controllers", ojson::array()))
            if (row.contains("custom"))
                out.push_back(row["ordinal"].get<int>());
        return out;
    }
    // The Dest of every command 38 request, in order.
    std::vector<std::string> chunkDests() const {
        std::vector<std::string> out;
        for (const ojson& entry : gateway.requests()) {
            const ojson& r = entry["request"];
            // value() throws on anything but an object, hence the test before it; a request
            // without "cmd" counts as 0 and is skipped. A table sent in three chunks appears three
            // times in the result.
            if (r.is_object() && r.value("cmd", 0) == 38)
                out.push_back(r["arg"]["Dest"].get<std::string>());
        }
        return out;
    }
    // A table is listed here once all its chunks were accepted: the stop cases expect none after
    // two of three Profile chunks and one after all three.
    ojson receivedTables() const { return gateway.state()["received_tables"]; }
    void scenarios(const std::vector<const char*>& texts) {
        std::vector<zelvo::sim::Scenario> list;
        // Each text must be a valid scenario, as the parse result is dereferenced at once.
        for (const char* t : texts)
            list.push_back(*zelvo::sim::parseScenario(QString::fromLatin1(t)));
        gateway.setScenarios(list);
    }

    SimulatedGateway gateway{options()};
    QTemporaryDir dir;
};

TEST_F(ProfileUploadCli, ExampleWorkbookReachesEachRowWithItsOwnOrdinal) {
    const std::vector<int> ordinals = customOrdinals();
    ASSERT_GE(ordinals.size(), 2u);
    const QByteArray profile = readFile(dataFile("example-profile.profile.bin"));
    const QByteArray language = readFile(dataFile("example-profile.language.bin"));
    // The sizes are pinned because the chunk counts below follow from them. With 200 bytes to a
    // chunk, 440 bytes go as 200 + 200 + 40 and 326 bytes as 200 + 126, which makes three and two.
    ASSERT_EQ(profile.size(), 440);
    ASSERT_EQ(language.size(), 326);
    // Two different rows are needed to show that the ordinal follows --row; a fixed device_addr
    // could pass for one of them.
    for (const int ordinal : {ordinals[0], ordinals[1]}) {
        SCOPED_TRACE(ordinal);
        // Drops the tables the previous row received; otherwise the count of two below would not
        // hold in the second pass.
        gateway.setState(SimulatedGateway::defaultState());
        const CliResult r = upload(dataFile("example-profile.xlsx"), QString::number(ordinal));
        EXPECT_EQ(r.status, 0) << r.err;
        // Standard error is a pipe here: no progress line, nothing at all.
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Done!\n"), std::string::npos) << r.out;
        EXPECT_EQ(chunkDests(), (std::vector<std::string>{"Profile", "Profile", "Profile",
                                                          "Language", "Language"}));
        const ojson received = receivedTables();
        ASSERT_EQ(received.size(), 2u);
        const QByteArray tables[] = {profile, language};
        const char* dests[] = {"Profile", "Language"};
        // Index 0 must be the profile: it is sent in full before the language table starts. Both
        // entries carry the workbook's file name, and the gateway keeps the joined chunks as
        // base64, so comparing "data" checks every byte and the order of the chunks.
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(received[i]["Dest"], dests[i]);
            EXPECT_EQ(received[i]["name"], "example-profile.xlsx");
            EXPECT_EQ(received[i]["device_addr"], ordinal);
            EXPECT_EQ(received[i]["size"], tables[i].size());
            EXPECT_EQ(received[i]["data"], tables[i].toBase64().toStdString());
        }
    }
}

// One way for a transfer to stop. Scenarios are used up in order: in "response:0@38x1",
// "not-json@38x1" the first command 38 gets response 0 and the second a reply that is not JSON.
// The client then stops with status 3, two Profile chunks are in the log and no table is complete.
// A reply that is readable but refuses the chunk gives status 1 instead.
struct StopCase {
    // Becomes the end of the test's name, so it may hold just letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    std::vector<const char*> scenarios;
    int status;
    const char* message;
    const char* detail;             // the line beneath it
    std::vector<std::string> dests; // chunks that went out
    size_t tablesReceived;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which
// ProfileUploadCli already brings; TestWithParam would bring another.
class StopTest : public ProfileUploadCli, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, NeverReportsSuccess) {
    const StopCase& c = GetParam();
    // Asked before the scenarios are set, so the `controllers` run meets an undisturbed gateway.
    const int row = customOrdinals().at(0);
    scenarios(c.scenarios);
    const CliResult r = upload(dataFile("example-profile.xlsx"), QString::number(row));
    EXPECT_EQ(r.status, c.status);
    // The whole of standard error is compared, so a further message or a stray progress line would
    // fail the test.
    EXPECT_EQ(r.err, std::string("zelvo-cli: ") + c.message + "\n  " + c.detail + "\n");
    EXPECT_EQ(r.out.find("Done!"), std::string::npos);
    // The last entry is the chunk that failed. An exact match shows that it was not sent again and
    // that nothing followed it.
    EXPECT_EQ(chunkDests(), c.dests);
    EXPECT_EQ(receivedTables().size(), c.tablesReceived);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StopTest,
    ::testing::Values(StopCase{"FirstChunkRefused",
                               {"response:1@38x1"},
                               1,
                               "Message error from device",
                               R"(Profile table, chunk 1 of 3, reply: {"cmd":38,"response":1})",
                               {"Profile"},
                               0},
                      StopCase{
                          "ReplyNotJson",
                          {"response:0@38x1", "not-json@38x1"},
                          3,
                          "Device timeout",
                          "Profile table, chunk 2 of 3, reply: ERROR 500: internal gateway error",
                          {"Profile", "Profile"},
                          0},
                      // The profile stays delivered; nothing is taken back.
                      StopCase{"LanguageRefused",
                               {"response:0@38x3", "response:-1@38x1"},
                               1,
                               "Message error from device",
                               R"(Language table, chunk 1 of 2, reply: {"cmd":38,"response":-1})",
                               {"Profile", "Profile", "Profile", "Language"},
                               1}),
    [](const auto& info) { return std::string(info.param.name); });

// Over the network every chunk is an exchange of its own connection; a connection dropped
// before the reply is a chunk without reply.
TEST_F(ProfileUploadCli, OverTheNetwork) {
    // at() throws when there are fewer than two custom rows, which fails the test instead of
    // reading past the end.
    const int row = customOrdinals().at(1);
    const CliResult r = upload(dataFile("example-profile.xlsx"), QString::number(row), network());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(receivedTables().size(), 2u);
    EXPECT_EQ(receivedTables()[1]["device_addr"], row);
    EXPECT_EQ(receivedTables()[1]["data"],
              readFile(dataFile("example-profile.language.bin")).toBase64().toStdString());

    // The first upload left two tables in the state, so without this reset the final check for no
    // tables could not hold.
    gateway.setState(SimulatedGateway::defaultState());
    scenarios({"response:0@38x1", "drop-connection@38x1"});
    const CliResult dropped =
        upload(dataFile("example-profile.xlsx"), QString::number(row), network());
    EXPECT_EQ(dropped.status, 3);
    // rfind() with position 0 is a starts-with test; the detail line after it is left open.
    EXPECT_EQ(dropped.err.rfind("zelvo-cli: Device timeout\n", 0), 0u) << dropped.err;
    // The first chunk was accepted and the second lost its connection. Two entries mean that the
    // client neither repeated the lost chunk nor went on to the third.
    EXPECT_EQ(chunkDests(), (std::vector<std::string>{"Profile", "Profile"}));
    EXPECT_TRUE(receivedTables().empty());
}

TEST_F(ProfileUploadCli, BrokenWorkbookPrintsWhatProfileBuildPrintsAndSendsNothing) {
    ProfileBook book = smallBook();
    book.setDevice("Baud rate", 115200);
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    ASSERT_TRUE(writeFile(path, writeXlsx(book.sheets)));
    // Row 1 is the main board, which takes no profile, but the error expected is the workbook's:
    // the workbook is checked before the row is looked up.
    const CliResult r = upload(path, QStringLiteral("1"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Sheet \"Device\", row 2, column \"Value\" (\"Baud rate\"): 115200 does "
                         "not fit"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(gateway.requests().empty()); // the gateway was not even reached

    // `profile build` needs no gateway, so it is started directly. It gets the same absolute path,
    // since the two error texts are compared in full and may name the file.
    QProcess build;
    build.setWorkingDirectory(dir.path());
    build.start(QStringLiteral(ZELVO_CLI_PATH), {"profile", "build", path});
    ASSERT_TRUE(build.waitForFinished(kCliRunTimeoutMs));
    EXPECT_EQ(r.err, build.readAllStandardError().toStdString());
}

TEST_F(ProfileUploadCli, RowMustNameAControllerThatTakesAProfile) {
    // `args` follow the word "profile". Status 2 means refused on the arguments alone, status 1
    // refused after the gateway's controller list was read.
    struct Case {
        QStringList args;
        int status;
        const char* text;
    };
    const QString wb = dataFile("example-profile.xlsx");
    // "--row=" has a value, though an empty one, and is reported as a bad number, while a bare
    // "--row" at the end is reported as lacking one. 99999999999 is a whole number but does not
    // fit in 32 bits, and it must be refused rather than wrapped to some other row.
    const Case cases[] = {
        {{"upload", wb, "--row", "0"}, 2, "--row must be a whole number from 1"},
        {{"upload", wb, "--row", "-3"}, 2, "--row must be a whole number from 1"},
        {{"upload", wb, "--row", "2.5"}, 2, "--row must be a whole number from 1"},
        {{"upload", wb, "--row", "x"}, 2, "--row must be a whole number from 1"},
        {{"upload", wb, "--row="}, 2, "--row must be a whole number from 1"},
        {{"upload", wb, "--row", "99999999999"}, 2, "--row must be a whole number from 1"},
        {{"upload", wb, "--row"}, 2, "--row needs a number"},
        {{"upload", wb}, 2, "no --row given"},
        {{"upload", "--row", "1"}, 2, "no workbook given"},
        {{"upload", wb, wb, "--row", "1"}, 2, "more than one workbook"},
        {{"upload", wb, "--row", "1", "--fast"}, 2, "unknown option"},
        {{"build", wb}, 2, "unknown profile sub-command"},
        // Past the end of the list, and a row that is no custom device (the first one).
        {{"upload", wb, "--row", "15"}, 1, "no controller 15: the gateway lists 14"},
        {{"upload", wb, "--row=1"}, 1, "controller 1 (Main board) cannot be a custom device"},
    };
    // Without a CONNECTION the gateway is not reached at all.
    {
        // Started directly because cli() puts a connection in front of the arguments.
        QProcess p;
        p.start(QStringLiteral(ZELVO_CLI_PATH), {"profile", "upload", wb, "--row", "1"});
        ASSERT_TRUE(p.waitForFinished(kCliRunTimeoutMs));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardError().contains("profile upload needs a CONNECTION"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        gateway.clearRequests();
        const CliResult r = cli(QStringList{"profile"} + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
        // The usage text belongs to wrong arguments; for a row the gateway's list rules out it is
        // not asked for.
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: zelvo-cli CONNECTION profile upload WORKBOOK --row N"),
                      std::string::npos);
        }
        // Checks for chunks rather than for an empty log, because the status 1 cases do have to
        // ask the gateway for its controllers.
        EXPECT_TRUE(chunkDests().empty());
    }
}

// The rows the window offers "Load" on: a disabled virtual device takes a profile even though
// the gateway reports none for it; an enabled one does not.
TEST_F(ProfileUploadCli, RowsAsTheWindowOffersLoad) {
    const QString wb = dataFile("example-profile.xlsx");
    // Ordinal 13 is "Virtual probe" (emulated, off line, no `Profile`), 10 "Virtual meter"
    // (emulated, on line).
    const CliResult probe = upload(wb, QStringLiteral("13"));
    EXPECT_EQ(probe.status, 0) << probe.err;
    // Matching both lines as one string ties the success message to the row that was asked for.
    EXPECT_NE(probe.out.find("to controller 13\nDone!\n"), std::string::npos) << probe.out;
    ASSERT_EQ(receivedTables().size(), 2u);
    EXPECT_EQ(receivedTables()[0]["device_addr"], 13);

    // upload() clears the log again, so the chunk check below concerns this run. The probe's two
    // tables are still in the state, which is why they are not counted here.
    const CliResult meter = upload(wb, QStringLiteral("10"));
    EXPECT_EQ(meter.status, 1);
    EXPECT_NE(meter.err.find("controller 10 (Virtual meter) cannot be a custom device"),
              std::string::npos)
        << meter.err;
    EXPECT_TRUE(chunkDests().empty());
}

// Standard error on a pseudo-terminal of the test's own: one line per table, rewritten in
// place after every chunk.
TEST_F(ProfileUploadCli, ProgressLineOnATerminal) {
    // The test keeps the master side and the client gets the other side as its standard error.
    // O_NOCTTY keeps the new terminal from becoming the test's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // grantpt() and unlockpt() have to come before the other side is opened; without the unlock
    // that open fails.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname() returns a static buffer, so the name is copied straight away.
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    const int row = customOrdinals().at(0);
    gateway.clearRequests();
    const CliResult r =
        cli({"profile", "upload", dataFile("example-profile.xlsx"), "--row", QString::number(row)},
            slave);
    EXPECT_EQ(r.status, 0);
    // Collects the raw bytes, so the exact redraws can be compared. Each update starts with a
    // carriage return and overwrites the one before; for 440 bytes they read 0, 200, 400 and 440.
    // The line end comes after a table's last chunk, which leaves one finished line per table.
    std::string tty;
    char buffer[4096];
    pollfd fd{master, POLLIN, 0};
    // The client has ended, so its output is already waiting and a timeout of 0 is enough. The
    // loop stops when nothing is left or when a hang-up is reported without data.
    while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        // On Linux, reading the master after the other side was closed can fail with EIO; that
        // counts as the end of the output.
        if (n <= 0)
            break;
        tty.append(buffer, size_t(n));
    }
    ::close(master);
    // The terminal turns each line end into CR LF.
    EXPECT_EQ(tty, "\rProfile: chunk 0 of 3, 0 of 440 bytes"
                   "\rProfile: chunk 1 of 3, 200 of 440 bytes"
                   "\rProfile: chunk 2 of 3, 400 of 440 bytes"
                   "\rProfile: chunk 3 of 3, 440 of 440 bytes\r\n"
                   "\rLanguage: chunk 0 of 2, 0 of 326 bytes"
                   "\rLanguage: chunk 1 of 2, 200 of 326 bytes"
                   "\rLanguage: chunk 2 of 2, 326 of 326 bytes\r\n");
}

} // namespace

// Qt's process, socket and event classes need an application object, so it is created before the
// tests run and outlives them all.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
