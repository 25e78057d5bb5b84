#pragma once
// One simulated gateway and one link to it for a whole test suite: on a pseudo-terminal with the
// serial port opened, or on its WebSocket endpoint. The gateway answers at once, so the waits
// are shrunk; a fatal link fault is collected rather
// than ending the program, and a test that leaves one behind fails.
#include "zelvo/link/link.h"
#include "zelvo/link/ports.h"
#include "zelvo/sim/gateway.h"

#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace zelvo::testing {

class GatewaySuite : public ::testing::Test {
protected:
    // How the link finds the port: as the window does, from a port list that shows it as the
    // gateway's, or straight by its path.
    enum class Open { AsTheWindow, ByPath };

    // Call from SetUpTestSuite. The gateway has no WebSocket endpoint. `silence`, when given,
    // is how long the link waits for a line the gateway might send unasked.
    static void startSuite(sim::Options options, Open open,
                           std::optional<std::chrono::milliseconds> silence = {}) {
        options.websocket = false;
        Timing timing;
        timing.serialReadTimeout = std::chrono::milliseconds(400);
        timing.serialPause = std::chrono::milliseconds(1);
        if (silence)
            timing.serialSilence = *silence;
        startGatewayAndLink(options, timing);
        if (::testing::Test::HasFatalFailure())
            return;
        if (open == Open::AsTheWindow) {
            const FixedPortEnumerator ports(
                {{QStringLiteral("ttyACM0"), QString(), QStringLiteral("USB VID:PID=0483:5740"),
                  s_gateway->ptyPath()}});
            ASSERT_FALSE(s_link->InitSerial(ports).failed());
        } else {
            ASSERT_FALSE(s_link->openSerialPath(s_gateway->ptyPath()).failed());
        }
    }
    // Call from SetUpTestSuite: the gateway on its WebSocket endpoint only, and a link that is
    // not logged in yet.
    static void startNetworkSuite(sim::Options options, const Timing& timing) {
        options.serial = false;
        options.websocket = true;
        startGatewayAndLink(options, timing);
    }
    static void TearDownTestSuite() {
        s_link.reset();
        s_gateway.reset();
    }

    // A derived SetUp calls this first and stops on HasFatalFailure().
    void SetUp() override {
        ASSERT_TRUE(s_link);
        s_fatal.clear();
    }
    void TearDown() override { EXPECT_TRUE(s_fatal.empty()); }

    static void scenarios(const std::vector<const char*>& texts) {
        std::vector<sim::Scenario> list;
        for (const char* t : texts)
            list.push_back(*sim::parseScenario(QString::fromLatin1(t)));
        s_gateway->setScenarios(list);
    }

    static void startGatewayAndLink(const sim::Options& options, const Timing& timing) {
        s_gateway = std::make_unique<sim::SimulatedGateway>(options);
        const auto started = s_gateway->start();
        ASSERT_TRUE(started) << started.error().toStdString();
        s_link = std::make_unique<Link>(timing);
        s_link->setFatalHandler([](FatalFault f) { s_fatal.push_back(toText(f)); });
        s_link->setConsole([](const QString&) {});
    }

    static inline std::unique_ptr<sim::SimulatedGateway> s_gateway;
    static inline std::unique_ptr<Link> s_link;
    static inline std::vector<QString> s_fatal;
};

} // namespace zelvo::testing
