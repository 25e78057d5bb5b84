/*
 * Gives each test its own started gateway, which a test may replace by calling startGateway again
 * with other options.
 */
#pragma once
#include "peers.h"

#include <gtest/gtest.h>
#include <memory>

namespace zelvo::sim::testing {

// One simulated gateway per test, with a short restart.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override { startGateway(); }

    void startGateway(Options options = {}, int restartMs = 300) {
        // The old gateway is gone before the new one is built, so its pty path and URL must not be
        // kept.
        m_gateway.reset();
        // The parameter wins over a restartMs set in the options.
        options.restartMs = restartMs;
        m_gateway = std::make_unique<SimulatedGateway>(options);
        const Result<> started = m_gateway->start();
        ASSERT_TRUE(started) << started.error().toStdString();
    }

    SimulatedGateway& gateway() { return *m_gateway; }

    ojson ws(const QByteArray& json) {
        WsPeer peer;
        if (!peer.open(gateway().wsUrl())) {
            return ojson(ojson::value_t::discarded);
        }
        return peer.ask(json);
    }

    std::unique_ptr<SimulatedGateway> m_gateway;
};

} // namespace zelvo::sim::testing
