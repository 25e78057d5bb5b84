// The Modbus record read against the simulated gateway: a record, a gateway without Modbus
// settings, and a read without a usable reply, which is a failure and not "none".
#include "../gateway_suite.h"
#include "zelvo/settings/modbus.h"

#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

class ModbusReadTest : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() { startSuite(sim::Options(), Open::ByPath); }

    void SetUp() override {
        zelvo::testing::GatewaySuite::SetUp();
        if (HasFatalFailure())
            return;
        s_gateway->clearScenario();
        s_gateway->setState(sim::SimulatedGateway::defaultState());
        s_gateway->clearRequests();
    }

    static size_t reads() { return s_gateway->requests().size(); }
};

TEST_F(ModbusReadTest, ARecordOrNoneOrTheLinksFailure) {
    struct Case {
        const char* what;
        const char* scenario; // empty: none
        bool withModbus;
        const char* outcome; // "record", "none" or the failure's text
        size_t reads;
    };
    const Case cases[] = {
        {"a record at once", "", true, "record", 1},
        {"a record at the third try", "not-json@36x2", true, "record", 3},
        {"no Modbus settings", "", false, "none", 3},
        {"no usable reply", "not-json@36", true,
         "the Modbus record read (command 36) got a reply it cannot use (reply not JSON)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ojson state = sim::SimulatedGateway::defaultState();
        if (!c.withModbus)
            state.erase("modbus");
        s_gateway->setState(state);
        s_gateway->clearScenario();
        if (*c.scenario)
            scenarios({c.scenario});
        s_gateway->clearRequests();

        const Result<ModbusRecord> read = readModbusRecord(*s_link);
        const std::string outcome = !read   ? read.error().toText().toStdString()
                                    : *read ? "record"
                                            : "none";
        EXPECT_EQ(outcome, c.outcome);
        if (!read) {
            EXPECT_EQ(read.error().link, LinkFailure::NotJson);
            EXPECT_EQ(read.error().command, 36);
        }
        if (read && *read) {
            EXPECT_EQ((**read)["modbus_tcp"], state["modbus"]["modbus_tcp"]);
        }
        EXPECT_EQ(reads(), c.reads);
    }
}

} // namespace
} // namespace zelvo::settings
