// zelvo-cli discover --range, run as a child process against simulated gateways on several
// 127.0.0.x addresses sharing one port, a web server that is not a gateway and addresses where
// nothing listens.
#include "../probe_peers.h"
#include "cli_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>

namespace {

using ojson = nlohmann::ordered_json;
using namespace zelvo::testing;

// The value handed to cliEnvironment for each run in these tests. With 1 the waits keep their full
// length, where the fleet tests pass 20 to divide them.
const QString kTimingScale = QStringLiteral("1");

// Each test gets a fixture object of its own, so the peers, their shared port and their request
// counter start afresh. discover() supplies the arguments that aim the child process at them, and
// a test adds just the options it is about.
class DiscoverRange : public ::testing::Test {
protected:
    // .2 and .5 gateways, .3 a web server, .4 and .6 nothing.
    DiscoverRange() : peers({5, 2}, {{PlainPeer::Kind::Web, 3}}) {}
    // The constructor cannot stop a test with ASSERT_*, so whether the peers came up is checked
    // here. A fatal failure in SetUp keeps the test body from probing a port that no peer holds.
    void SetUp() override { ASSERT_TRUE(peers.started()); }

    CliResult discover(QStringList extra) {
        // Every peer answers or refuses at once: the time-out is never waited out.
        QStringList args = {QStringLiteral("discover"),
                            QStringLiteral("--range"),
                            QStringLiteral("127.0.0.2-127.0.0.6"),
                            QStringLiteral("--port"),
                            QString::number(peers.port()),
                            QStringLiteral("--timeout=20000")};
        // The extra options go after the fixed ones and must not repeat --range, because a second
        // one is refused with status 2.
        return runCli(args + extra, cliEnvironment(kTimingScale));
    }

    ProbePeers peers;
};

TEST_F(DiscoverRange, PrintsGatewaysOrOnRequestEveryAddress) {
    const std::string p = ":" + std::to_string(peers.port());
    struct Case {
        QStringList options;
        std::string out;
    };
    // The fixture lists gateway 5 before gateway 2, yet .2 is expected first: the output follows
    // the addresses, not the order in which peers were set up. The port differs from run to run,
    // so the texts are built around it.
    const Case cases[] = {
        {{}, "127.0.0.2" + p + "\n127.0.0.5" + p + "\n"},
        {{QStringLiteral("--all")},
         "127.0.0.2" + p + "\tgateway\n" + "127.0.0.3" + p + "\tanswers but is not a gateway\n" +
             "127.0.0.4" + p + "\tno answer\n" + "127.0.0.5" + p + "\tgateway\n" + "127.0.0.6" + p +
             "\tno answer\n"},
        // One probe at a time finds the same.
        {{QStringLiteral("--jobs=1")}, "127.0.0.2" + p + "\n127.0.0.5" + p + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliResult r = discover(c.options);
        // Addresses that are silent or not gateways are ordinary findings and leave the status at
        // 0, with nothing on stderr.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    // The counter runs on across the three cases, so one check after the loop covers them
    // together.
    EXPECT_EQ(peers.requestsSeen(), 0u) << "a probe sends no login and no command";
}

TEST_F(DiscoverRange, JsonIsOneArrayInAddressOrder) {
    const QString p = QStringLiteral(":%1").arg(peers.port());
    const CliResult gateways = discover({QStringLiteral("--json")});
    EXPECT_EQ(gateways.status, 0) << gateways.err;
    // With exceptions switched off, text that is not JSON gives a discarded value. The is_array()
    // check then fails and shows the raw output instead of the test ending in a throw.
    const ojson found = ojson::parse(gateways.out, nullptr, false);
    ASSERT_TRUE(found.is_array()) << gateways.out;
    EXPECT_EQ(found, ojson::parse(R"([{"address":"127.0.0.2)" + p.toStdString() +
                                  R"(","state":"gateway"},{"address":"127.0.0.5)" +
                                  p.toStdString() + R"(","state":"gateway"}])"));

    const CliResult all = discover({QStringLiteral("--json"), QStringLiteral("--all")});
    const ojson every = ojson::parse(all.out, nullptr, false);
    ASSERT_TRUE(every.is_array()) << all.out;
    // The size has to be certain before the loop, since indexing a const JSON array past its end
    // is undefined.
    ASSERT_EQ(every.size(), 5u);
    const char* states[] = {"gateway", "answers but is not a gateway", "no answer", "gateway",
                            "no answer"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(every[i]["address"],
                  QStringLiteral("127.0.0.%1").arg(i + 2).toStdString() + p.toStdString());
        EXPECT_EQ(every[i]["state"], states[i]);
    }
}

TEST(DiscoverRangeRefused, RangesOutsideTheLimitsAreRefusedBeforeAnyProbe) {
    struct Case {
        QStringList args;
        int status;
        std::string says;
    };
    // The counts leave out the network and broadcast addresses: a /8 holds 16,777,216 - 2 =
    // 16,777,214 and a /21 holds 2,048 - 2 = 2,046. --force lifts the limit of 1,024 but not that
    // of 65,536, hence its place in the first case. The later cases use a valid /32, so that the
    // other option is the one at fault.
    const Case cases[] = {
        {{"--range", "10.0.0.0/8", "--force"},
         2,
         "the range holds 16,777,214 addresses; at most 65,536 are ever searched"},
        {{"--range", "192.168.0.0/21"},
         2,
         "the range holds 2,046 addresses, more than 1,024: add --force to search it"},
        {{"--range", "192.0.2.0/30"},
         2,
         "the range reaches 192.0.2.1, outside the private, link-local and loopback ranges: add "
         "--force to search it"},
        {{"--range", "192.168.1.0/33"}, 2, "\"192.168.1.0/33\" is not an address range"},
        {{"--range"}, 2, "--range needs a value"},
        {{"--range", "127.0.0.2/32", "--port", "0"}, 2, "--port wants a whole number"},
        {{"--range", "127.0.0.2/32", "--jobs", "0"}, 2, "--jobs wants a whole number"},
        {{"--range", "127.0.0.2/32", "--timeout", "x"}, 2, "--timeout wants a whole number"},
        {{"--range", "127.0.0.2/32", "--range", "127.0.0.3/32"}, 2, "--range given twice"},
        {{"--range", "127.0.0.2/32", "--seconds", "3"}, 2, "unknown argument \"--seconds\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = runCli(QStringList{"discover"} + c.args, cliEnvironment(kTimingScale));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A password only ever goes to a gateway the installer named or chose: no fleet command
    // takes a range.
    const CliResult fleet = runCli({"fleet", "status", "--range", "127.0.0.0/30", "--passwords",
                                    "/dev/null", "--plant", "P", "--discover", "1"},
                                   cliEnvironment(kTimingScale));
    EXPECT_EQ(fleet.status, 2);
    EXPECT_NE(fleet.err.find("unknown argument \"--range\""), std::string::npos) << fleet.err;
}

TEST(DiscoverRangeInterrupted, CtrlCStopsAndPrintsWhatWasFound) {
    // .2 takes the connection and never answers; .3 answers the handshake. The line for .3 is
    // held until .2 is done, which only Ctrl-C ends.
    ProbePeers peers({}, {{PlainPeer::Kind::Mute, 2}, {PlainPeer::Kind::Handshake, 3}});
    ASSERT_TRUE(peers.started());
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    startCli(p,
             {"discover", "--range", "127.0.0.2-127.0.0.3", "--port", QString::number(peers.port()),
              "--timeout", "600000"},
             cliEnvironment(kTimingScale));
    // The probe of .3 is over once its close frame came and the client left.
    QElapsedTimer waited;
    waited.start();
    // plain() counts in the order of the constructor's list, so 1 is the peer at .3 and 0 the one
    // at .2. Waiting for both makes the signal arrive with one probe finished and the other under
    // way, which the "1 of 2" below depends on.
    while ((peers.plain(1).closedAfterHandshake() == 0 || peers.plain(0).accepted() == 0) &&
           waited.elapsed() < kCliRunTimeoutMs) {
        QThread::msleep(2);
    }
    ASSERT_EQ(peers.plain(1).closedAfterHandshake(), 1);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    const CliResult r = finishCli(p);
    // An interrupted search ends with status 1 but still prints the line it was holding back for
    // .3.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, peers.address(3).toStdString() + "\n");
    EXPECT_NE(r.err.find("interrupted: 1 of 2 addresses probed"), std::string::npos) << r.err;
}

} // namespace

int main(int argc, char** argv) {
    // Qt's process and event handling expects an application object, so it is created before the
    // first test and outlives the last.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
