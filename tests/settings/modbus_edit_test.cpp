// The Modbus edit without a window: port switches, the settings to write, a restore, later reads.
#include "settings/groups/modbus_edit.h"

#include <functional>
#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

// A gateway with three RTU ports, the first of them current.
ojson threePorts() {
    // The arrays in ports_rtu run in parallel: entry i of each belongs to entry i of
    // available_ports. "port" in modbus_rtu is such an index, not a port number, so 0 means the
    // port listed as 1, and its values repeat the first entry of each array. The three baud rates
    // differ, so a baud rate alone tells which port a test is looking at.
    return ojson::parse(R"({"tcp_enable": 1, "operation_mode": 2, "boot_delay": 30,
        "modbus_rtu": {"port": 0, "baud_rate": 19200, "parity": 2, "stop_bits": 10,
                       "timeout": 500, "idle_time": 10, "available_ports": [1, 2, 3]},
        "ports_rtu": {"available_ports": [1, 2, 3], "baud_rate": [19200, 9600, 38400],
                      "parity": [2, 0, 1], "stop_bits": [10, 10, 20],
                      "timeout": [500, 1000, 300], "idle_time": [10, 20, 5]},
        "modbus_tcp": {"port": 502, "conn_timeout": 60, "exception_on_timeout": 0}})");
}

ojson withRecord(const std::function<void(ojson&)>& change) {
    ojson record = threePorts();
    change(record);
    return record;
}

// What the page holds when nothing was typed: the record's values, the shown port's in `rtu`.
ModbusSettings untouched(const ModbusEdit& edit) {
    ModbusSettings s = edit.recordValues();
    // After a switch the shown port need not be the current one, so the port fields are taken from
    // shownValues() and not from the record's values.
    s.rtu = edit.shownValues();
    return s;
}

// A switch first checks and stores what was typed into the port being left, then hands back the
// chosen port's values. In the first case 4800 typed at port 0 turns the rates into 4800, 9600,
// 38400, and 9600 is shown for port 1. A refusal stops before either step, so the shown port stays
// 0.
TEST(ModbusEdit, PortSwitchStoresTheShownPortOrRefusesItsValue) {
    struct Case {
        const char* what;
        std::function<void(ojson&)> record;
        int to;
        std::function<void(RtuEntry&)> typed; // into the port shown before the switch
        QString refused;                      // the field named; empty: none
        std::optional<long long> shownBaud;   // the baud rate to show; none: the fields stay
        std::optional<int> shownAfter;
        ojson baudRates; // ports_rtu's after the switch
    };
    const auto none = [](ojson&) {};
    // Positions count from zero, so with three ports 3 is the first that is no port. That switch
    // succeeds but returns no values, and the page stays where it was.
    const Case cases[] = {
        {"valid values are stored, the chosen port's shown",
         none,
         1,
         [](RtuEntry& e) { e.values.baudRate = 4800; },
         {},
         9600,
         1,
         {4800, 9600, 38400}},
        {"a baud rate no menu offers is the gateway's own and stored",
         none,
         2,
         [](RtuEntry& e) { e.values.baudRate = 57600; },
         {},
         38400,
         2,
         {57600, 9600, 38400}},
        {"a time-out out of range is refused",
         none,
         1,
         [](RtuEntry& e) {
             // The baud rate is acceptable and the time-out is one below the lowest allowed, 100.
             // The expected rates still start with 19200, which proves that a refused entry is not
             // stored in part.
             e.values.baudRate = 4800;
             e.values.timeout = 99;
         },
         "timeout",
         std::nullopt,
         0,
         {19200, 9600, 38400}},
        {"an idle time that is no number is refused",
         none,
         2,
         [](RtuEntry& e) { e.unreadable << "idle_time"; },
         "idle_time",
         std::nullopt,
         0,
         {19200, 9600, 38400}},
        {"without per-port arrays the fields stay, unchecked",
         [](ojson& r) { r.erase("ports_rtu"); },
         2,
         [](RtuEntry& e) { e.values.timeout = 99; },
         {},
         std::nullopt,
         0,
         nullptr},
        {"a current port outside the list: nothing shown, nothing stored",
         [](ojson& r) { r["modbus_rtu"]["port"] = 7; },
         1,
         [](RtuEntry& e) { e.values.baudRate = 4800; },
         {},
         9600,
         1,
         {19200, 9600, 38400}},
        {"a position that is no port",
         none,
         3,
         [](RtuEntry&) {},
         {},
         std::nullopt,
         0,
         {19200, 9600, 38400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusEdit edit;
        edit.read(withRecord(c.record));
        RtuEntry entry{edit.shownValues(), {}};
        c.typed(entry);
        // Two layers are told apart here: an error means a typed value was refused, while success
        // with an empty optional means the fields on the page stay as they are.
        const Result<std::optional<RtuValues>> shown = edit.switchPort(c.to, entry);
        if (!c.refused.isEmpty()) {
            ASSERT_FALSE(shown);
            EXPECT_EQ(shown.error().member, c.refused);
        } else {
            ASSERT_TRUE(shown) << shown.error().toText().toStdString();
            const std::optional<long long> baud =
                *shown ? std::optional<long long>((*shown)->baudRate) : std::nullopt;
            EXPECT_EQ(baud, c.shownBaud);
        }
        EXPECT_EQ(edit.shownPort(), c.shownAfter);
        // The defaults turn a missing ports_rtu into null, which is what the case without per-port
        // arrays expects.
        EXPECT_EQ(edit.record().value("ports_rtu", ojson::object()).value("baud_rate", ojson()),
                  c.baudRates);
    }
}

// "modbus_rtu" always carries the gateway's current port; the port shown goes into the arrays
// without a switch back, and asking leaves the edit as it is.
TEST(ModbusEdit, SettingsToWrite) {
    struct Case {
        const char* what;
        std::function<void(ojson&)> record;
        std::optional<int> switchTo;
        long long typedBaud; // into the port shown last
        long long sentBaud;  // in modbus_rtu
        ojson sentBaudRates; // in ports_rtu; null: none sent
    };
    const auto none = [](ojson&) {};
    // With port 2 current and port 0 shown, typing 2400 changes the first array entry, while
    // modbus_rtu still sends port 2's 38400. Without arrays, or with a current port outside the
    // list, there is no array entry to take the typed value, so it goes into modbus_rtu.
    const Case cases[] = {
        {"the current port, edited", none, std::nullopt, 4800, 4800, {4800, 9600, 38400}},
        {"another port shown and edited", none, 1, 4800, 19200, {19200, 4800, 38400}},
        {"the current port not first",
         [](ojson& r) { r["modbus_rtu"]["port"] = 2; },
         0,
         2400,
         38400,
         {2400, 9600, 38400}},
        {"without per-port arrays the fields are the current port's",
         [](ojson& r) { r.erase("ports_rtu"); }, 2, 4800, 4800, nullptr},
        {"a current port outside the list",
         [](ojson& r) { r["modbus_rtu"]["port"] = 7; },
         std::nullopt,
         4800,
         4800,
         {19200, 9600, 38400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusEdit edit;
        edit.read(withRecord(c.record));
        if (c.switchTo) {
            // The shown values are passed back unchanged, so this switch moves the shown port
            // without editing a rate.
            ASSERT_TRUE(edit.switchPort(*c.switchTo, {edit.shownValues(), {}}));
        }
        const std::optional<int> shown = edit.shownPort();
        // Copied after the switch, which may itself move the shown port and rewrite the arrays, so
        // a later difference can come only from settings().
        const ojson before = edit.record();
        ModbusSettings onPage = untouched(edit);
        onPage.rtu.baudRate = c.typedBaud;
        onPage.bootDelay = 45;

        const ModbusSettings s = edit.settings(onPage);
        EXPECT_EQ(s.rtu.baudRate, c.sentBaud);
        EXPECT_EQ(s.bootDelay, 45);
        EXPECT_EQ(s.portsRtu ? s.portsRtu->value("baud_rate", ojson()) : ojson(), c.sentBaudRates);
        EXPECT_EQ(edit.shownPort(), shown);
        EXPECT_EQ(edit.record(), before);
    }
}

TEST(ModbusEdit, OperationModeFollowsTheTcpSwitchAndAnOddSwitchReadsAsOff) {
    ModbusEdit edit;
    edit.read(withRecord([](ojson& r) {
        r["tcp_enable"] = 5;
        r["operation_mode"] = 1;
    }));
    // The switch value 5 is neither on nor off. The working record turns it into 0, while
    // gatewayRecord() keeps what the gateway really sent.
    EXPECT_EQ(edit.record()["tcp_enable"], 0);
    EXPECT_EQ(edit.gatewayRecord()["tcp_enable"], 5);
    EXPECT_EQ(edit.recordValues().tcpEnable, 0);
    EXPECT_EQ(edit.operationModeFor(1), kRawBridgeMode);
    EXPECT_EQ(edit.operationModeFor(0), kCloudMode);
    // The record's operation_mode of 1 is not written back; the mode is derived from the TCP
    // switch, which reads as off here.
    EXPECT_EQ(edit.settings(untouched(edit)).operationMode, kCloudMode);
}

// A later read keeps the ports listed first and the per-port values edited so far, while the
// gateway lists the same ports.
TEST(ModbusEdit, ALaterReadKeepsThePortsAndTheirEditedValues) {
    struct Case {
        const char* what;
        ojson availablePorts; // ports_rtu's in the second read
        ojson baudRates;      // the record's after it
    };
    const Case cases[] = {
        {"the same ports", {1, 2, 3}, {4800, 9600, 38400}},
        {"other ports", {1, 2}, {19200, 9600, 38400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusEdit edit;
        edit.read(threePorts());
        RtuEntry typed{edit.shownValues(), {}};
        typed.values.baudRate = 4800;
        // The typed 4800 reaches the per-port arrays through this switch, so it has to come before
        // the second read. That read brings 19200 again, so a 4800 afterwards can only be the kept
        // edit.
        ASSERT_TRUE(edit.switchPort(1, typed));
        edit.read(withRecord([&](ojson& r) {
            r["ports_rtu"]["available_ports"] = c.availablePorts;
            r["modbus_rtu"]["available_ports"] = {4};
            r["boot_delay"] = 31;
        }));
        EXPECT_EQ(edit.record()["ports_rtu"]["baud_rate"], c.baudRates);
        EXPECT_EQ(edit.record()["boot_delay"], 31);
        EXPECT_EQ(edit.portNames(), (QStringList{"com1", "com2", "com3"}));
        // The second read still gives 0 as the current port, yet the page stays on the port the
        // user chose. This holds even when the port list changed and the edited rates were
        // dropped.
        EXPECT_EQ(edit.shownPort(), 1);
    }
}

TEST(ModbusEdit, ARestoreIsLaidOverTheRecordAndWrittenAsTaken) {
    ojson record = threePorts();
    record["modbus_rtu"]["port"] = 1;
    ModbusSettings restore = modbusFromRecord(record);
    restore.bootDelay = 99;
    // Port 1 is current, so this rate matches the second entry of the array set next. The restore
    // thereby agrees with itself about the current port.
    restore.rtu.baudRate = 1200;
    (*restore.portsRtu)["baud_rate"] = {2400, 1200, 4800};

    ModbusEdit edit;
    EXPECT_FALSE(edit.hasRecord());
    // There is no read() before this: taking the restore is enough to give the edit a record. The
    // gateway's record is handed over as well and stays unmodified beside the restored values.
    edit.takeRestore(restore, record);
    EXPECT_TRUE(edit.hasRecord());
    EXPECT_EQ(edit.gatewayRecord(), record);
    EXPECT_EQ(edit.portNames(), (QStringList{"com1", "com2", "com3"}));
    EXPECT_EQ(edit.shownPort(), 1);
    EXPECT_EQ(edit.shownValues().baudRate, 1200);

    ModbusSettings onPage = untouched(edit);
    onPage.bootDelay = restore.bootDelay;
    const ModbusSettings s = edit.settings(onPage);
    // Comparing the finished commands covers whatever configureModbus() writes, not just the
    // members changed above.
    EXPECT_EQ(configureModbus(s).toStdString(), configureModbus(restore).toStdString());
}

} // namespace
} // namespace zelvo::settings
