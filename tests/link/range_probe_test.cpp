// The address search's probes against peers on loopback addresses: simulated gateways on
// several 127.0.0.x addresses sharing one port, listeners that are not gateways, and addresses
// where nothing listens. Silent (dropped) addresses are tested in a network namespace.
#include "../probe_peers.h"
#include "zelvo/link/range_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <gtest/gtest.h>

#include <map>

namespace zelvo {
namespace {

using testing::PlainPeer;
using testing::ProbePeers;

quint32 loopback(int host) {
    return 0x7F000000u | static_cast<quint32>(host);
}

// Runs `prober` until it finishes (bounded) and collects its results by address.
std::map<QString, ProbeState> run(RangeProber& prober, int* finishedCount = nullptr) {
    std::map<QString, ProbeState> seen;
    int finished = 0;
    QObject::connect(&prober, &RangeProber::probed, [&](const ProbeResult& r) {
        EXPECT_EQ(seen.count(r.addressText()), 0u) << "reported twice";
        seen[r.addressText()] = r.state;
    });
    QObject::connect(&prober, &RangeProber::finished, [&] { ++finished; });
    prober.start();
    QElapsedTimer clock;
    clock.start();
    while (finished == 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(finished, 1);
    if (finishedCount) {
        *finishedCount = finished;
    }
    return seen;
}

TEST(RangeProbe, TellsGatewaysFromOtherListenersAndFromNothing) {
    // .2 .3 .6 gateways, .4 a web server that is none, .5 .7 .8 where nothing listens, .9 a
    // listener that answers the handshake and tells what came after it.
    ProbePeers peers({2, 3, 6}, {{PlainPeer::Kind::Web, 4}, {PlainPeer::Kind::Handshake, 9}});
    ASSERT_TRUE(peers.started());
    std::vector<quint32> addresses;
    for (int host = 2; host <= 9; ++host) {
        addresses.push_back(loopback(host));
    }
    ProbeSettings settings;
    settings.port = peers.port();
    // Never waited out here: every peer answers or refuses at once.
    settings.timeout = std::chrono::seconds(20);
    RangeProber prober(addresses, settings);
    const auto seen = run(prober);

    const std::map<QString, ProbeState> expected = {
        {peers.address(2), ProbeState::Gateway},    {peers.address(3), ProbeState::Gateway},
        {peers.address(4), ProbeState::NotGateway}, {peers.address(5), ProbeState::NoAnswer},
        {peers.address(6), ProbeState::Gateway},    {peers.address(7), ProbeState::NoAnswer},
        {peers.address(8), ProbeState::NoAnswer},   {peers.address(9), ProbeState::Gateway},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(prober.done(), 8u);
    EXPECT_EQ(prober.gateways(), 4u);
    EXPECT_FALSE(prober.running());
    EXPECT_FALSE(prober.stopped());
    // A probe logs in to nothing and asks nothing: no gateway saw a single request, and after
    // the handshake only the close frame went out (masked, status 1000).
    EXPECT_EQ(peers.requestsSeen(), 0u);
    QElapsedTimer clock;
    clock.start();
    while (peers.plain(1).closedAfterHandshake() == 0 && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(peers.plain(1).closedAfterHandshake(), 1);
    EXPECT_EQ(peers.plain(1).bytesAfterHandshake(), 8) << "header, mask, status: 2 + 4 + 2";
}

TEST(RangeProbe, AHandshakeLeftUnansweredIsNotAGateway) {
    ProbePeers peers({}, {{PlainPeer::Kind::Mute, 2}});
    ASSERT_TRUE(peers.started());
    ProbeSettings settings;
    settings.port = peers.port();
    settings.timeout = std::chrono::milliseconds(500);
    RangeProber prober({loopback(2)}, settings);
    const auto seen = run(prober);
    EXPECT_EQ(seen.at(peers.address(2)), ProbeState::NotGateway);
}

// Mute listeners at 127.0.0.20 and on: every probe waits for its handshake's answer.
struct MutePeers {
    explicit MutePeers(int count) {
        for (int host = 20; host < 20 + count; ++host) {
            plain.push_back({PlainPeer::Kind::Mute, host});
            addresses.push_back(loopback(host));
        }
        peers = std::make_unique<ProbePeers>(std::vector<int>{}, plain);
    }
    // Connections the listeners have taken so far (never more than were made).
    int accepted() const {
        int n = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            n += peers->plain(i).accepted();
        }
        return n;
    }
    std::vector<ProbePeers::Plain> plain;
    std::vector<quint32> addresses;
    std::unique_ptr<ProbePeers> peers;
};

TEST(RangeProbe, AtMostJobsProbesInFlight) {
    MutePeers mute(6);
    ASSERT_TRUE(mute.peers->started());
    ProbeSettings settings;
    settings.port = mute.peers->port();
    settings.jobs = 2;
    settings.timeout = std::chrono::milliseconds(300);
    RangeProber prober(mute.addresses, settings);
    // When result k comes, k - 1 earlier results have each let one more probe start.
    int results = 0;
    QObject::connect(&prober, &RangeProber::probed, [&](const ProbeResult& r) {
        ++results;
        EXPECT_LE(mute.accepted(), results - 1 + settings.jobs) << "result " << results;
        EXPECT_NE(r.state, ProbeState::Gateway);
    });
    int finished = 0;
    QObject::connect(&prober, &RangeProber::finished, [&] { ++finished; });
    prober.start();
    QElapsedTimer clock;
    clock.start();
    while (finished == 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(results, 6);
}

TEST(RangeProbe, StopDropsTheProbesInFlightAndFinishesOnce) {
    MutePeers mute(4);
    ASSERT_TRUE(mute.peers->started());
    ProbeSettings settings;
    settings.port = mute.peers->port();
    settings.jobs = 2;
    settings.timeout = std::chrono::minutes(5); // unanswered until stopped
    RangeProber prober(mute.addresses, settings);
    int results = 0;
    int finished = 0;
    QObject::connect(&prober, &RangeProber::probed, [&](const ProbeResult&) { ++results; });
    QObject::connect(&prober, &RangeProber::finished, [&] { ++finished; });
    prober.start();
    QElapsedTimer clock;
    clock.start();
    while (mute.accepted() < 2 && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(mute.accepted(), 2);
    EXPECT_TRUE(prober.running());

    prober.stop();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(prober.stopped());
    EXPECT_FALSE(prober.running());
    prober.stop();
    prober.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1) << "finished once; a stopped search does not start again";
    EXPECT_EQ(results, 0);
    EXPECT_EQ(prober.done(), 0u);
}

TEST(RangeProbe, AnEmptyListFinishesAtOnce) {
    RangeProber prober({}, ProbeSettings{});
    int finished = 0;
    QObject::connect(&prober, &RangeProber::finished, [&] { ++finished; });
    prober.start();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(prober.running());
}

} // namespace
} // namespace zelvo
