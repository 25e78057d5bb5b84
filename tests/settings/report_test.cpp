// The commissioning report's document, built from the simulated gateway's records: every
// section with the gateway's values, and never a secret.
#include "../gateway_suite.h"
#include "settings/sequences/report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvo::settings {
namespace {

// Builds the commissioning report from a simulated gateway's state and checks its sections, rows
// and tables, the absence of secrets and the wording for missing or shifted data. A test hands a
// state to the fixture, which sets it, reads a snapshot over the suite's shared link and builds
// the report at this fixed time. Small lookups by section title and caption then fetch the values
// to compare. The last test also alters a copy of the snapshot and builds the report from it
// directly.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 0));

class ReportTest : public zelvo::testing::GatewaySuite {
protected:
    // The snapshot read first waits out two lines the gateway never sends: briefly.
    static void SetUpTestSuite() {
        startSuite(sim::Options{}, Open::ByPath, std::chrono::milliseconds(20));
    }

    // The state has to be set before the read, as the report is made from what the link holds
    // after it. EXPECT is used because the fatal ASSERT forms can't be used in a function that
    // returns a value.
    ReportDocument reportOf(const ojson& state) {
        s_gateway->setState(state);
        EXPECT_EQ(s_link->ReadDeviceUSB(), LinkFailure::None);
        return gatewayReport(*s_link, kNow);
    }

    // Returns a pointer into `r`, so the report has to outlive it. A missing title is recorded as
    // a failure and gives null, which the callers check before use.
    static const ReportSection* section(const ReportDocument& r, const char* title) {
        for (const ReportSection& s : r.sections)
            if (s.title == QLatin1String(title))
                return &s;
        ADD_FAILURE() << "no section " << title;
        return nullptr;
    }
    // The first row with the caption wins. A missing row gives a marker text instead of a failure,
    // so a test can also expect that a row is absent; a missing section gives the same marker but
    // fails as well, through `section`.
    static QString value(const ReportDocument& r, const char* title, const char* caption) {
        if (const ReportSection* s = section(r, title))
            for (const ReportRow& row : s->rows)
                if (row.caption == QLatin1String(caption))
                    return row.value;
        return QStringLiteral("(no row)");
    }
    // Every text of the document, to look for what must never be in it.
    static QStringList allTexts(const ReportDocument& r) {
        // Flattens headings, captions, notes and table cells into one list, so that the secrets
        // test searches labels as well as values.
        QStringList out{r.title, r.plantName, r.deviceName};
        for (const ReportSection& s : r.sections) {
            out << s.title << s.note;
            for (const ReportRow& row : s.rows)
                out << row.caption << row.value;
            for (const ReportTable& t : s.tables) {
                out << t.title << t.header;
                for (const QStringList& cells : t.rows)
                    out << cells;
            }
        }
        return out;
    }
};

TEST_F(ReportTest, EverySectionHoldsTheGatewaysValues) {
    const ReportDocument r = reportOf(sim::SimulatedGateway::defaultState());
    const struct {
        const char* section;
        const char* caption;
        const char* value;
    } rows[] = {
        {"Gateway", "Plant Name", "Demo plant"},
        {"Gateway", "Plant Category", "Dairy"},
        {"Gateway", "Device Name", "Boiler room"},
        {"Gateway", "Serial Code", "SN-0001"},
        {"Gateway", "Plant ID", "P-7F3A9C21"},
        {"Gateway", "Device ID", "0A1B2C3D4E5F60718293A4B"},
        {"Gateway", "Firmware build", "1.9.4-r2231"},
        {"Gateway", "MAC address", "3C:71:BF:12:34:56"},
        {"Gateway", "Last reset", "2024-03-05T06:12:44"},
        {"Gateway", "Internet status", "Connected to Zelvo"},
        {"Cloud", "Default brocker", "on"},
        {"Cloud", "Sync server data", "off"},
        {"Network", "DHCP", "off"},
        {"Network", "IP address", "192.168.1.50"},
        {"Network", "Netmask", "255.255.255.0"},
        {"Network", "Gateway", "192.168.1.1"},
        {"Network", "Dns 1", "192.168.1.1"},
        {"Network", "Dns 2", "9.9.9.9"},
        {"Network", "Current IP address", "192.168.1.50"},
        {"Modbus", "Enable modbus-tcp", "Yes"},
        {"Modbus", "Operation mode", "Cloud"},
        {"Modbus", "Delay after boot", "30"},
        {"Modbus", "Listening port", "502"},
        {"Modbus", "Connection Timeout", "60"},
        {"Modbus", "Exception on timeout", "False"},
        {"Date and time", "Daylight saving", "Eu"},
        {"Date and time", "Time zone", "UTC+01:00"},
        {"Date and time", "Sync with cloud", "on"},
        {"Date and time", "Computer time", "2024-03-05 14:07:00"},
        {"Controllers", "Controllers listed", "14"},
        {"Controllers", "On line", "10"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(value(r, row.section, row.caption), QString::fromUtf8(row.value))
            << row.section << " / " << row.caption;
    EXPECT_EQ(r.plantName, "Demo plant");
    EXPECT_EQ(r.deviceName, "Boiler room");

    const ReportSection* modbus = section(r, "Modbus");
    ASSERT_TRUE(modbus);
    // Fatal, as the lines below index into the table; a wrong count would otherwise read past the
    // end.
    ASSERT_EQ(modbus->tables.size(), 1u);
    EXPECT_EQ(modbus->tables[0].header,
              QStringList({"Port", "Baud rate", "Parity", "Stop bits", "Timeout", "Idle time"}));
    ASSERT_EQ(modbus->tables[0].rows.size(), 3u);
    // Rows follow the port order, so index 2 is the third port, Com 3.
    EXPECT_EQ(modbus->tables[0].rows[2], QStringList({"Com 3", "38400", "Odd", "2", "300", "5"}));

    const ReportSection* controllers = section(r, "Controllers");
    ASSERT_TRUE(controllers);
    QStringList groups;
    for (const ReportTable& t : controllers->tables)
        groups << t.title;
    // The order of the titles matters beyond this check: the lines below take Com 1 as table 1 and
    // the custom devices as table 4.
    EXPECT_EQ(groups, QStringList({"Internal", "Com 1", "Com 2", "Com 3", "Devices"}));
    // Com 1, position 1: Pump A; the custom devices carry their profile.
    EXPECT_EQ(controllers->tables[1].rows[0], QStringList({"1", "1", "Pump A", "PA-77", "On Line",
                                                           "C1-000201", "2.3.7", "", "1520/1518"}));
    bool profile = false;
    // Looks for the device by its name in column 2 and its profile in column 7 of the same row, so
    // the test doesn't depend on where the device stands in the list.
    for (const QStringList& row : controllers->tables[4].rows)
        profile = profile || (row[2] == "Custom RTU" && row[7] == "boiler_v2");
    EXPECT_TRUE(profile);
    EXPECT_EQ(r.signatureLines.size(), 5u);
}

TEST_F(ReportTest, NeverHoldsASecret) {
    ojson state = sim::SimulatedGateway::defaultState();
    // A recognisable key is put in the state first, for its absence from the report proves nothing
    // unless the gateway holds it.
    state["network"]["wlan_psk"] = "wifi-key-9876";
    const QString plantFile = QString::fromStdString(state["plant_file"].get<std::string>());
    const ReportDocument r = reportOf(state);
    for (const QString& text : allTexts(r)) {
        EXPECT_FALSE(text.contains(QLatin1String("demo1234"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("wifi-key-9876"))) << text.toStdString();
        // The first 12 characters are enough to find the plant file even if a text held just a
        // shortened piece of it.
        EXPECT_FALSE(text.contains(plantFile.left(12))) << text.toStdString();
        // A comparison of the whole text, so it rules out a row or column captioned Password
        // without refusing a longer sentence that contains the word.
        EXPECT_NE(text, QLatin1String("Password"));
        // A masked value would still show that a secret had been listed, so asterisks are refused
        // too.
        EXPECT_FALSE(text.contains(QLatin1String("***")));
    }
}

TEST_F(ReportTest, DhcpNoModbusAndAClockThatRunsBehind) {
    ojson state = sim::SimulatedGateway::defaultState();
    state["network"]["dhcp_enabled"] = true;
    state["network"]["ip_addr"] = "10.0.0.23";
    state.erase("modbus");
    const ReportDocument r = reportOf(state);
    EXPECT_EQ(value(r, "Network", "DHCP"), "on");
    EXPECT_EQ(value(r, "Network", "Netmask"), "(no row)") << "DHCP gives the addresses";
    // The address in use is still reported under DHCP and comes from the gateway's `ip_addr`; it
    // is the configured values that have no row.
    EXPECT_EQ(value(r, "Network", "Current IP address"), "10.0.0.23");
    const ReportSection* modbus = section(r, "Modbus");
    ASSERT_TRUE(modbus);
    // With no Modbus record the section stays in the report with a note in place of its rows, so a
    // reader sees that it was considered.
    EXPECT_EQ(modbus->note, "The gateway has no Modbus settings.");
    EXPECT_TRUE(modbus->rows.empty());

    // The gateway's clock against the computer's, from the offset taken at the snapshot.
    DeviceSnapshot snap = s_link->snapshot();
    // The offset is gateway time minus computer time in seconds, so a negative one means behind:
    // 3725 s is 3600 + 2 × 60 + 5, that is 1 h 02 min 05 s. Zero has a wording of its own.
    for (const auto& [delta, text] : std::vector<std::pair<qint64, const char*>>{
             {0, "none"},
             {-3725, "the gateway is 1 h 02 min 05 s behind the computer"},
             {42, "the gateway is 42 s ahead of the computer"}}) {
        snap.deltatime = delta;
        const ReportDocument c = buildReport(snap, std::nullopt, kNow);
        EXPECT_EQ(value(c, "Date and time", "Difference"), QString::fromUtf8(text));
        // The gateway's time is the report's time plus the offset: 14:07:00 less 3725 s gives
        // 13:04:55, and plus 42 s gives 14:07:42.
        EXPECT_EQ(value(c, "Date and time", "Gateway time"),
                  kNow.addSecs(delta).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

} // namespace
} // namespace zelvo::settings
