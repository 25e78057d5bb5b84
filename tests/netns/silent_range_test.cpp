// The address search against addresses that never answer: inside a private network namespace
// (see run-in-netns.sh), 10.99.0.0/24 is routed into the loopback interface, where no address
// takes it, so every connection attempt there goes unanswered until the probe's time-out.
#include "../probe_peers.h"
#include "zelvo/link/range_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <gtest/gtest.h>

#include <map>

namespace zelvo {
namespace {

// Routes 10.99.0.0/24 nowhere, only in a namespace of the test's own (nothing but loopback).
bool dropSilentBlock(QString* why) {
    // Checked before anything is changed: the route below would alter the machine's own network,
    // so loopback must be the only interface.
    const auto interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.size() != 1 ||
        !interfaces.front().flags().testFlag(QNetworkInterface::IsLoopBack)) {
        *why = QStringLiteral("not in a private network namespace (run through run-in-netns.sh)");
        return false;
    }
    // "replace" also succeeds when the route is already there, so both tests can call this in one
    // namespace. A program that cannot be started gives a negative status and is reported as a
    // failure too.
    const int status =
        QProcess::execute(QStringLiteral("ip"), {QStringLiteral("route"), QStringLiteral("replace"),
                                                 QStringLiteral("10.99.0.0/24"),
                                                 QStringLiteral("dev"), QStringLiteral("lo")});
    if (status != 0) {
        *why = QStringLiteral("ip route replace failed (%1)").arg(status);
        return false;
    }
    return true;
}

// 0x0A is 10 and 0x63 is 99, so silent(3) is 0x0A630003, or 10.99.0.3. The host must fit the last
// byte.
quint32 silent(int host) {
    return 0x0A630000u | static_cast<quint32>(host); // 10.99.0.host
}

TEST(SilentRange, UnansweredAddressesAreNoAnswerBesideAGateway) {
    QString why;
    if (!dropSilentBlock(&why)) {
        GTEST_SKIP() << why.toStdString();
    }
    testing::ProbePeers peers({2}, {});
    ASSERT_TRUE(peers.started());
    std::vector<quint32> addresses = {0x7F000002u};
    for (int host = 1; host <= 6; ++host) {
        addresses.push_back(silent(host));
    }
    ProbeSettings settings;
    settings.port = peers.port();
    // More jobs than the seven addresses, so none waits for another's time-out and the run takes
    // about one time-out, not six.
    settings.jobs = 8;
    // Waited out by every silent address, once (they all run at the same time).
    settings.timeout = std::chrono::milliseconds(1000);
    RangeProber prober(addresses, settings);
    std::map<QString, ProbeState> seen;
    QObject::connect(&prober, &RangeProber::probed,
                     [&](const ProbeResult& r) { seen[r.addressText()] = r.state; });
    bool finished = false;
    QObject::connect(&prober, &RangeProber::finished, [&] { finished = true; });
    prober.start();
    QElapsedTimer clock;
    clock.start();
    // Results arrive through the event loop. The 30 seconds only keep a prober that never finishes
    // from hanging the test.
    while (!finished && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_TRUE(finished);
    // One gateway and six silent addresses. It is an ASSERT because at() below throws for a
    // missing key.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen.at(peers.address(2)), ProbeState::Gateway);
    for (int host = 1; host <= 6; ++host) {
        EXPECT_EQ(seen.at(QStringLiteral("10.99.0.%1:%2").arg(host).arg(peers.port())),
                  ProbeState::NoAnswer)
            << host;
    }
}

#ifdef ZELVO_CLI_PATH
// A /29 block has eight addresses; without the first (.0) and the last (.7), six are probed, .1 to
// .6. With --all they are listed as unanswered in address order, and the summary goes to standard
// error. Finding no gateway still ends with exit code 0.
TEST(SilentRange, CommandLineListsThemWithAll) {
    QString why;
    if (!dropSilentBlock(&why)) {
        GTEST_SKIP() << why.toStdString();
    }
    QProcess p;
    p.setProgram(QStringLiteral(ZELVO_CLI_PATH));
    p.setArguments({QStringLiteral("discover"), QStringLiteral("--range"),
                    QStringLiteral("10.99.0.0/29"), QStringLiteral("--all"),
                    QStringLiteral("--timeout"), QStringLiteral("100")});
    p.start();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QStringLiteral("10.99.0.1\tno answer\n10.99.0.2\tno answer\n10.99.0.3\tno answer\n"
                             "10.99.0.4\tno answer\n10.99.0.5\tno answer\n10.99.0.6\tno answer\n"));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              QStringLiteral("zelvo-cli: no gateway answered on port 80 in 10.99.0.0/29 (6 "
                             "addresses)\n"));
}
#endif

} // namespace
} // namespace zelvo
