// The Modbus record read over the network: a record, the gateway's word that it keeps none,
// or a read that got no usable reply; and what a backup and a restore make of each.
#include "../gateway_suite.h"
#include "zelvo/link/address.h"
#include "settings/documents/settings_file.h"
#include "settings/sequences/config_apply.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace zelvo::settings {
namespace {

// Fixture for the read over the network link. The gateway and the link are shared by the suite, so
// SetUp puts back the default state and logs in again before each test.
class ModbusReadTest : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() {
        Timing timing;
        // A gateway that does not answer is given up after this long.
        timing.wsReplyTimeout = std::chrono::milliseconds(200);
        startNetworkSuite(sim::Options(), timing);
    }

    void SetUp() override {
        GatewaySuite::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so it is
        // checked here before s_gateway and s_link are used.
        if (HasFatalFailure())
            return;
        s_gateway->clearScenario();
        s_gateway->setState(sim::SimulatedGateway::defaultState());
        const auto uri = gatewayUri(QStringLiteral("127.0.0.1:%1").arg(s_gateway->wsPort()));
        ASSERT_TRUE(uri);
        ASSERT_EQ(s_link->login(*uri, QStringLiteral("Demo plant"), QStringLiteral("demo1234")),
                  LinkFailure::None);
        ASSERT_EQ(s_link->ReadDevice(), LinkFailure::None);
        // Login and the device read leave requests of their own in the log; dropping them lets
        // commands() show just what the test sent.
        s_gateway->clearRequests();
    }
    void TearDown() override {
        s_gateway->clearScenario();
        GatewaySuite::TearDown();
    }

    // The commands the gateway received since the last clear.
    static std::vector<int> commands() {
        std::vector<int> out;
        for (const ojson& entry : s_gateway->requests()) {
            const ojson& r = entry["request"];
            // A request that is not an object, or has no cmd, counts as -1, so it still shows up
            // when the list is compared.
            out.push_back(r.is_object() ? r.value("cmd", -1) : -1);
        }
        return out;
    }
};

// What the read is to give: a record, none, or a failure.
struct ReadCase {
    const char* what;
    std::vector<const char*> scenarios;
    bool withModbus = true; // whether the gateway keeps Modbus settings
    enum class Gives { Record, None, Failure } gives = Gives::Record;
    LinkFailure failure = LinkFailure::None;
    // How many times command 36 must go out before the read gives its answer.
    size_t tries = 1;
};

// The read tries up to three times and stops at the first record. Without a record, one JSON reply
// among the tries is enough for None; a failure needs three tries that all gave no JSON. With
// "silent@36x2" then "response:-1@36", two time-outs and one JSON reply make None.
TEST_F(ModbusReadTest, AReplyWithoutARecordIsNoneOnlyWhenItIsJson) {
    using Gives = ReadCase::Gives;
    const ReadCase cases[] = {
        {"a record", {}, true, Gives::Record, LinkFailure::None, 1},
        {"a record at the third try", {"not-json@36x2"}, true, Gives::Record, LinkFailure::None, 3},
        {"no Modbus settings", {}, false, Gives::None, LinkFailure::None, 3},
        {"a status reply", {"response:-1@36"}, true, Gives::None, LinkFailure::None, 3},
        {"JSON without a status", {"no-status@36"}, true, Gives::None, LinkFailure::None, 3},
        {"one JSON answer among time-outs",
         {"silent@36x2", "response:-1@36"},
         true,
         Gives::None,
         LinkFailure::None,
         3},
        {"silent", {"silent@36"}, true, Gives::Failure, LinkFailure::TimeOut, 3},
        {"dropped",
         {"drop-connection@36"},
         true,
         Gives::Failure,
         LinkFailure::ConnectionDropped,
         3},
        {"not JSON", {"not-json@36"}, true, Gives::Failure, LinkFailure::NotJson, 3},
        {"an empty line", {"short-reply@36"}, true, Gives::Failure, LinkFailure::NotJson, 3},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ojson state = sim::SimulatedGateway::defaultState();
        if (!c.withModbus)
            state.erase("modbus");
        s_gateway->setState(state);
        scenarios(c.scenarios);
        s_gateway->clearRequests();
        const Result<ModbusRecord> read = readModbusRecord(*s_link);
        // Built with parentheses: c.tries copies of 36, so 3 gives {36, 36, 36}. Braces would give
        // a list of the two numbers. Another command in between fails the check too.
        EXPECT_EQ(commands(), std::vector<int>(c.tries, 36));
        switch (c.gives) {
        case Gives::Record:
            // The outer value says whether the read worked, the inner one whether there is a
            // record; both must hold before the double dereference below.
            ASSERT_TRUE(read && *read);
            EXPECT_EQ(**read, state["modbus"]);
            break;
        case Gives::None:
            ASSERT_TRUE(read);
            EXPECT_FALSE(*read);
            break;
        case Gives::Failure:
            EXPECT_FALSE(read);
            EXPECT_EQ(read.error().link, c.failure);
            EXPECT_EQ(read.error().command, 36);
            break;
        }
    }
}

// A backup that left the section out after a time-out would look like one from a gateway without
// Modbus settings, so the whole document fails instead.
TEST_F(ModbusReadTest, ABackupOfAGatewaySilentOnTheModbusReadIsNotMade) {
    scenarios({"silent@36"});
    const Result<ojson> doc = gatewayDocument(*s_link, false);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().toText(), modbusNotRead(LinkFailure::TimeOut));
    EXPECT_EQ(doc.error().link, LinkFailure::TimeOut);

    // Without Modbus settings the backup is made, with no Modbus section.
    s_gateway->clearScenario();
    ojson state = sim::SimulatedGateway::defaultState();
    state.erase("modbus");
    s_gateway->setState(state);
    const Result<ojson> none = gatewayDocument(*s_link, false);
    ASSERT_TRUE(none) << none.error().toText().toStdString();
    EXPECT_FALSE(none->contains("modbus"));
    EXPECT_TRUE(none->contains("network"));
}

// The file changes nothing but the clock, yet the Modbus settings are read first, and three failed
// tries end the restore.
TEST_F(ModbusReadTest, ARestoreStopsBeforeWritingWhenTheModbusReadFails) {
    for (const char* scenario : {"silent@36", "not-json@36", "drop-connection@36"}) {
        SCOPED_TRACE(scenario);
        scenarios({scenario});
        s_gateway->clearRequests();
        bool reviewed = false;
        SettingsApplyHooks hooks;
        hooks.reviewed = [&reviewed](const QStringList&) { reviewed = true; };
        const SettingsApplyResult result = applySettingsFile(
            *s_link, ojson::parse(R"({"clock": {"daylight_saving": "Off"}})"), false, hooks);
        EXPECT_TRUE(result.notRead.startsWith(QStringLiteral("the gateway's Modbus settings")))
            << result.notRead.toStdString();
        EXPECT_FALSE(result.applied);
        // The stop comes before the reviewed hook, so the hook is not told of changes that will
        // not be made.
        EXPECT_FALSE(reviewed);
        EXPECT_EQ(commands(), (std::vector<int>{36, 36, 36})); // nothing written
    }
}

} // namespace
} // namespace zelvo::settings
