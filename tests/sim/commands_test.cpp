// The simulated gateway's commands over its pseudo-terminal: each write is read back.
#include "fixture.h"

#include <QCryptographicHash>

#include <atomic>
#include <memory>

namespace zelvo::sim::testing {
namespace {

class CommandsTest : public GatewayTest {
protected:
    void SetUp() override {
        // The base sets up first, because openPty() needs the gateway's pseudo-terminal path.
        GatewayTest::SetUp();
        openPty();
    }
    void openPty() {
        m_pty = std::make_unique<PtyPeer>(gateway().ptyPath());
        // A failed ASSERT leaves only this function. A caller that must not go on has to check for
        // it, as the clock test does.
        ASSERT_TRUE(m_pty->ok());
    }
    ojson ask(const ojson& request) {
        return m_pty->askJson(QByteArray::fromStdString(request.dump()));
    }
    // 99 marks a reply without a response member, so a record or an auth_status reply cannot pass
    // for success, which is 0.
    int status(const ojson& request) {
        const ojson reply = ask(request);
        return reply.contains("response") ? reply["response"].get<int>() : 99;
    }
    // Returns a copy of the reply's arg. When the reply has none, the result is null, so a test
    // that expects a failure uses ask() and looks at the whole reply.
    ojson record(int cmd) { return ask(ojson{{"cmd", cmd}})["arg"]; }
    // The reference points into m_state, which the next call replaces. A test that compares before
    // and after has to copy the entry into an ojson of its own.
    const ojson& controller(size_t i) {
        m_state = gateway().state();
        return m_state["controllers"][i];
    }
    // The controller write request as the tool builds it.
    static ojson write12(int index, int count, ojson entry) {
        return ojson{{"cmd", 12},
                     {"arg",
                      {{"chunk_num", count},
                       {"chunk_index", index},
                       {"controllers", ojson::array({std::move(entry)})}}}};
    }
    // port is 64 bits wide because an IPv4 number such as 3232235786 does not fit a signed 32-bit
    // int. zero_packet is always true here, so each ordinary write also asks for the packet
    // counters to be cleared.
    static ojson entry12(const std::string& name, bool online, int ble, int erase, int addr,
                         int64_t port) {
        return ojson{{"unit_name", name},   {"serial_number", "S-1"}, {"online", online},
                     {"zero_packet", true}, {"BleAdd", ble},          {"EraseSection", erase},
                     {"device_addr", addr}, {"com_port", port}};
    }
    // Gives the index in the gateway's own list, or -1 when no controller has that name. It reads
    // the present state, so a controller that was renamed is no longer found under its old name.
    int indexOf(const std::string& name) {
        const ojson list = gateway().state()["controllers"];
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]["unit_name"] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int count() { return static_cast<int>(gateway().state()["controllers"].size()); }

    std::unique_ptr<PtyPeer> m_pty;
    ojson m_state;
};

TEST_F(CommandsTest, PlantWriteIsReadBack) {
    const ojson plant = record(19);
    // Password and id are sent back as they were read, so that only the other members change.
    // vendor_id is left out on purpose.
    const ojson request{{"cmd", 20},
                        {"arg",
                         {{"plant_name", "North"},
                          {"plant_password", plant["plant_password"]},
                          {"plant_cat", "Cheese"},
                          {"plant_part_num", "SN-9"},
                          {"plant_id", plant["plant_id"]},
                          {"unit_name", "Cellar"}}}};
    EXPECT_EQ(status(request), 0);
    const ojson after = record(19);
    EXPECT_EQ(after["plant_name"], "North");
    EXPECT_EQ(after["plant_cat"], "Cheese");
    EXPECT_EQ(after["unit_name"], "Cellar");
    EXPECT_EQ(after["plant_id"], plant["plant_id"]);
    EXPECT_EQ(after["vendor_id"], plant["vendor_id"]) << "absent vendor_id keeps the stored one";

    // An empty plant id asks the gateway for a new one.
    ojson renamed = request;
    renamed["arg"]["plant_id"] = "";
    EXPECT_EQ(status(renamed), 0);
    const std::string id = record(19)["plant_id"];
    // The new id must be neither empty, as it was sent, nor the one stored before.
    EXPECT_NE(id, "");
    EXPECT_NE(id, plant["plant_id"]);
}

TEST_F(CommandsTest, ClockWriteSetsARunningClock) {
    // The gateway's clock runs with time the test moves on by hand.
    auto uptime = std::make_shared<std::atomic<qint64>>(0);
    // The function shares ownership of the counter, so the counter lives as long as the gateway
    // may call it; the atomic allows a read while the test moves the time on.
    Options options;
    options.uptime = [uptime] { return std::chrono::milliseconds(uptime->load()); };
    // The peer from SetUp belongs to the gateway that is about to be replaced, so it is closed
    // first and a new one opened on the new path.
    m_pty.reset();
    startGateway(options);
    // Without this check a failed open would let the test go on with a peer that does not work.
    ASSERT_NO_FATAL_FAILURE(openPty());
    const ojson request{{"cmd", 14},
                        {"arg",
                         {{"rtc_value", "2030-01-02T03:04:05"},
                          {"rtc_weekday", 2},
                          {"rtc_dst", 3},
                          {"time_zone", -270},
                          {"sync_clock_with_cloud", false}}}};
    EXPECT_EQ(status(request), 0);
    const ojson clock = record(13);
    EXPECT_EQ(clock["rtc_dst"], 3);
    EXPECT_EQ(clock["time_zone"], -270);
    EXPECT_EQ(clock["sync_clock_with_cloud"], false);
    // The uptime has not moved since the write, so the value comes back to the second.
    EXPECT_EQ(clock["rtc_value"], "2030-01-02T03:04:05");
    // The clock runs from when it was set.
    *uptime += 1500;
    // 1.5 seconds after 03:04:05 is 03:04:06.5, shown without the fraction.
    EXPECT_EQ(record(13)["rtc_value"], "2030-01-02T03:04:06");
    *uptime += 3600 * 1000;
    // The half second is still there: one more hour gives 04:04:06.5, again shown as 06.
    EXPECT_EQ(record(13)["rtc_value"], "2030-01-02T04:04:06");

    ojson bad = request;
    bad["arg"]["rtc_value"] = "02.01.2030 03:04";
    // Only the ISO form used above is taken; a date written day first is answered with -1.
    EXPECT_EQ(status(bad), -1);
}

TEST_F(CommandsTest, NetworkWriteIsReadBack) {
    // Kept from before the write, which sends an empty wlan_bssid.
    const std::string mac = record(21)["wlan_bssid"];
    ojson request{{"cmd", 22},
                  {"arg",
                   {{"wlan_essid", ""},
                    {"wlan_bssid", ""},
                    {"wlan_psk", ""},
                    {"dhcp_enable", false},
                    {"ip_addr", "10.1.2.3"},
                    {"subnet_mask", "255.255.0.0"},
                    {"gateway", "10.1.0.1"},
                    {"dns", ojson::array({"10.1.0.1", "10.1.0.2"})},
                    {"name_server_enable", true}}}};
    EXPECT_EQ(status(request), 0);
    const ojson net = record(21);
    // The write names this member dhcp_enable, the record dhcp_enabled.
    EXPECT_EQ(net["dhcp_enabled"], false);
    EXPECT_EQ(net["ip_addr"], "10.1.2.3");
    EXPECT_EQ(net["dns"], ojson::array({"10.1.0.1", "10.1.0.2"}));
    EXPECT_EQ(net["wlan_bssid"], mac) << "the MAC address stays";

    // An address of three parts is refused while DHCP is off.
    request["arg"]["ip_addr"] = "10.1.2";
    EXPECT_EQ(status(request), -1);
    // With DHCP on, the same bad address no longer makes the write fail, and it is not stored
    // either: the record still shows 10.1.2.3.
    request["arg"]["dhcp_enable"] = true;
    EXPECT_EQ(status(request), 0);
    EXPECT_EQ(record(21)["dhcp_enabled"], true);
    EXPECT_EQ(record(21)["ip_addr"], "10.1.2.3");
}

TEST_F(CommandsTest, CloudWriteIsReadBack) {
    // Command 27 writes and 26 reads. The switches mix 1 and true; the ones read back below were
    // sent as booleans.
    const ojson request{{"cmd", 27},
                        {"arg",
                         {{"cloud_enabled", 1},
                          {"use_default_broker", false},
                          {"custom_broker", "mqtt.example"},
                          {"mqtt_send_haccp", 1},
                          {"mqtt_send_all_reg", true},
                          {"mqtt_send_alive", 1},
                          {"mqtt_send_first_connection", 1},
                          {"mqtt_send_reconnected", true}}}};
    EXPECT_EQ(status(request), 0);
    const ojson cloud = record(26);
    EXPECT_EQ(cloud["use_default_broker"], false);
    EXPECT_EQ(cloud["custom_broker"], "mqtt.example");
    EXPECT_EQ(cloud["mqtt_send_all_reg"], true);
}

TEST_F(CommandsTest, ModbusWriteIsReadBack) {
    const ojson before = record(36);
    // The per-port arrays start from the gateway's own, so their lengths fit, and only the baud
    // rate of the second port differs.
    ojson ports = before["ports_rtu"];
    ports["baud_rate"][1] = 4800;
    const ojson request{
        {"cmd", 37},
        {"arg",
         {{"tcp_enable", 0},
          {"operation_mode", 0},
          {"boot_delay", 1700},
          {"modbus_rtu",
           {{"port", 0},
            {"baud_rate", 1200},
            {"parity", 1},
            {"stop_bits", 20},
            {"timeout", 3000},
            {"idle_time", 255}}},
          {"ports_rtu", ports},
          {"modbus_tcp", {{"port", 5020}, {"conn_timeout", 600}, {"exception_on_timeout", 1}}}}}};
    EXPECT_EQ(status(request), 0);
    const ojson after = record(36);
    EXPECT_EQ(after["boot_delay"], 1700);
    EXPECT_EQ(after["modbus_rtu"]["baud_rate"], 1200);
    // The write carries no available_ports, and the stored list must survive it.
    EXPECT_EQ(after["modbus_rtu"]["available_ports"], before["modbus_rtu"]["available_ports"]);
    EXPECT_EQ(after["ports_rtu"]["baud_rate"][1], 4800);
    EXPECT_EQ(after["modbus_tcp"]["port"], 5020);

    ojson broken = request;
    // One parity value no longer matches the other per-port arrays, and the whole write is
    // refused.
    broken["arg"]["ports_rtu"]["parity"] = ojson::array({1});
    EXPECT_EQ(status(broken), -1);
}

// A gateway that confirms a write yet keeps one old value: the reply is as usual, and only its
// state (what `dump` prints) shows what it really holds.
TEST_F(CommandsTest, KeepOldAnswersAsUsualButKeepsTheMember) {
    const ojson defaults = SimulatedGateway::defaultState();
    ojson plant = defaults["plant"];
    // The request is made from the stored section, less the member that the plant write above
    // leaves out as well.
    plant.erase("vendor_id");
    plant["unit_name"] = "Cellar";
    plant["plant_cat"] = "Cheese";
    // Written out by hand because the request and the stored section name the DHCP switch
    // differently.
    ojson network{{"dhcp_enable", false},
                  {"ip_addr", "10.1.2.3"},
                  {"subnet_mask", "255.255.0.0"},
                  {"gateway", "10.1.0.1"},
                  {"dns", {"10.1.0.1", "10.1.0.2"}}};
    ojson modbus = defaults["modbus"];
    // The per-port arrays hold a baud_rate of their own; without them the request has only the one
    // in modbus_rtu.
    modbus.erase("ports_rtu");
    modbus["boot_delay"] = 1700;
    modbus["modbus_rtu"]["baud_rate"] = 1200;
    // A scenario names the member to keep and, after the @, the command it applies to.
    const struct {
        const char* scenario;
        ojson request;
        const char* section;
        const char* kept;    // the member that keeps its old value
        const char* changed; // a member of the same write that does change
    } cases[] = {
        {"keep-old:unit_name@20", {{"cmd", 20}, {"arg", plant}}, "plant", "unit_name", "plant_cat"},
        {"keep-old:dns@22", {{"cmd", 22}, {"arg", network}}, "network", "dns", "ip_addr"},
        {"keep-old:baud_rate@37",
         {{"cmd", 37}, {"arg", modbus}},
         "modbus",
         "baud_rate",
         "boot_delay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Each case starts from the defaults again, so the comparison with defaults is not
        // disturbed by what an earlier case wrote.
        gateway().setState(defaults);
        gateway().setScenario(*parseScenario(QString::fromLatin1(c.scenario)));
        EXPECT_EQ(status(c.request), 0);
        const ojson after = gateway().state()[c.section];
        const ojson& before = defaults[c.section];
        // Shows that the write did take effect. Without it, a gateway that ignored the whole
        // request would pass as well.
        EXPECT_NE(after[c.changed], before[c.changed]);
        // baud_rate lies one level deeper than the kept members of the other two sections.
        if (std::string(c.section) == "modbus") {
            EXPECT_EQ(after["modbus_rtu"][c.kept], before["modbus_rtu"][c.kept]);
        } else {
            EXPECT_EQ(after[c.kept], before[c.kept]);
        }
    }
}

TEST_F(CommandsTest, GatewayWithoutModbusAnswersAFailure) {
    ojson state = gateway().state();
    state.erase("modbus");
    gateway().setState(state);
    // Read with ask() rather than record(), which would drop the response code and return only
    // null.
    const ojson reply = ask(ojson{{"cmd", 36}});
    EXPECT_FALSE(reply.contains("arg"));
    EXPECT_EQ(reply["response"], -1);
}

TEST_F(CommandsTest, PlantFileUploadNeedsNameAndPassword) {
    const ojson plant = record(19);
    // The length is given because the bytes are not plain text: 2 control bytes, 5 letters and
    // 0xFF make 8.
    const QByteArray file("\x01\x02plant\xff", 8);
    ojson request{{"cmd", 34},
                  {"arg",
                   {{"plant_name", plant["plant_name"]},
                    {"plant_password", "wrong"},
                    {"plant_file", file.toBase64().toStdString()}}}};
    // The whole reply is compared, so a refused upload must answer with auth_status alone and no
    // response member.
    EXPECT_EQ(ask(request), (ojson{{"cmd", 34}, {"arg", {{"auth_status", 1}}}}));
    request["arg"]["plant_password"] = plant["plant_password"];
    request["arg"]["plant_file"] = "***";
    // The password is right this time, so the 1 comes from the file text alone.
    EXPECT_EQ(ask(request)["arg"]["auth_status"], 1) << "not Base64";
    request["arg"]["plant_file"] = file.toBase64().toStdString();
    EXPECT_EQ(ask(request)["arg"]["auth_status"], 0);
    // Command 35 returns the stored file, and the same Base64 text shows that no byte was lost.
    EXPECT_EQ(record(35)["plant_file"], file.toBase64().toStdString());
}

TEST_F(CommandsTest, LoginChecksNameAndPassword) {
    const ojson plant = record(19);
    // The fields are JSON values and not strings so that a case can send numbers, which must fail
    // like a wrong password.
    struct Case {
        ojson name, password;
        int expected;
    } cases[] = {
        {plant["plant_name"], plant["plant_password"], 0},
        {plant["plant_name"], "nope", 1},
        {"Other", plant["plant_password"], 1},
        {"", "", 1},
        {1, 2, 1},
    };
    for (const auto& c : cases) {
        const ojson reply = ask(
            ojson{{"cmd", 33}, {"arg", {{"login_name", c.name}, {"login_password", c.password}}}});
        EXPECT_EQ(reply["arg"]["auth_status"], c.expected) << c.name << " " << c.password;
    }
}

TEST_F(CommandsTest, ControllerWriteByKind) {
    const int n = count();
    // All three positions are looked up before the first write, since the writes below rename
    // these controllers.
    const int virt = indexOf("Virtual meter");
    const int custom = indexOf("Custom RTU");
    const int bus = indexOf("Pump A");
    // A bus controller: name and serial code; port and address stay.
    const ojson busBefore = controller(static_cast<size_t>(bus));
    // The request also carries port 0 and address 0, which a bus controller must not take over.
    EXPECT_EQ(status(write12(bus + 1, n, entry12("Pump 1", false, 0, 0, 0, 0))), 0);
    const ojson busAfter = controller(static_cast<size_t>(bus));
    EXPECT_EQ(busAfter["unit_name"], "Pump 1");
    EXPECT_EQ(busAfter["serial_number"], "S-1");
    EXPECT_EQ(busAfter["com_port"], busBefore["com_port"]);
    EXPECT_EQ(busAfter["device_addr"], busBefore["device_addr"]);
    // The entry's zero_packet cleared the counter.
    EXPECT_EQ(busAfter["packet_recv"], 0) << "zero_packet";

    // A virtual device: `online` switches it.
    EXPECT_EQ(status(write12(virt + 1, n, entry12("V", false, 0, 0, 0, 0))), 0);
    EXPECT_EQ(controller(static_cast<size_t>(virt))["online"], false);
    // The request carried com_port 0, yet a virtual device stays at 255.
    EXPECT_EQ(controller(static_cast<size_t>(virt))["com_port"], 255);

    // A custom device moves to an IPv4 address, kept as the gateway's signed number.
    EXPECT_EQ(status(write12(custom + 1, n, entry12("C", false, 9, 0, 9, 3232235786LL))), 0);
    // 3232235786 does not fit a signed 32-bit number and is held as 3232235786 - 4294967296 =
    // -1062731510.
    EXPECT_EQ(controller(static_cast<size_t>(custom))["com_port"], -1062731510);
    EXPECT_EQ(controller(static_cast<size_t>(custom))["device_addr"], 9);
    EXPECT_EQ(status(write12(custom + 1, n, entry12("C", false, 4, 0, 4, 12))), 0);
    EXPECT_EQ(controller(static_cast<size_t>(custom))["com_port"], 12);
    // ... and is switched off.
    EXPECT_EQ(status(write12(custom + 1, n, entry12("C", false, 0, 0, 0, 0))), 0);
    // BleAdd, address and port all 0 switch the device off, and the stored port becomes 255 and
    // not 0.
    EXPECT_EQ(controller(static_cast<size_t>(custom))["com_port"], 255);

    // Out of range positions fail.
    EXPECT_EQ(status(write12(0, n, entry12("X", false, 0, 0, 0, 0))), -1);
    // Raising the count along with the index does not help: the index is held against the
    // controllers the gateway really has.
    EXPECT_EQ(status(write12(n + 1, n + 1, entry12("X", false, 0, 0, 0, 0))), -1);
    EXPECT_EQ(status(write12(1, n, entry12("X", false, 0, 7, 0, 0))), -1) << "unknown section";
}

TEST_F(CommandsTest, AutoaddressBringsTheFreePositionOnLine) {
    const int n = count();
    const int first = indexOf("Pump A"); // position 0 of Com 1, on line
    const int free = indexOf("Pump B");  // position 1 of Com 1, off line
    // The test means something only while this position is still free.
    ASSERT_EQ(controller(static_cast<size_t>(free))["online"], false);
    const ojson e = controller(static_cast<size_t>(first));
    // As the tool sends it: com_port of Com 1 plus 10, BleAdd = first free position + 1.
    EXPECT_EQ(status(write12(first + 1, n,
                             entry12(e["unit_name"].get<std::string>(), false, 2, 0, 1, 11))),
              0);
    // The request names the controller that is on line, but the change lands on the free one of
    // the same port: BleAdd 2 becomes its address.
    const ojson target = controller(static_cast<size_t>(free));
    EXPECT_EQ(target["online"], true);
    EXPECT_EQ(target["device_addr"], 2);
    // That position is taken now.
    EXPECT_EQ(status(write12(first + 1, n,
                             entry12(e["unit_name"].get<std::string>(), false, 2, 0, 1, 11))),
              -1);
}

TEST_F(CommandsTest, EraseSections) {
    const int n = count();
    const int custom = indexOf("Custom TCP");
    // 10: plant data.
    EXPECT_EQ(status(write12(1, n, entry12("Main board", false, 0, 10, 1, 10))), 0);
    // Section 10 clears the plant's texts and also the stored plant file, which has a command of
    // its own.
    const ojson plant = record(19);
    EXPECT_EQ(plant["plant_name"], "");
    EXPECT_EQ(plant["plant_password"], "");
    EXPECT_EQ(plant["vendor_id"], "");
    EXPECT_EQ(record(35)["plant_file"], "");
    EXPECT_EQ(controller(0)["unit_name"], "Main board") << "controllers untouched";
    // 11: device configuration.
    EXPECT_EQ(status(write12(custom + 1, n, entry12("x", false, 0, 11, 3, 3232235786LL))), 0);
    // The device keeps its place in the list; its name and profile are emptied, and the name sent
    // in the request is not stored.
    EXPECT_EQ(controller(static_cast<size_t>(custom))["unit_name"], "");
    EXPECT_EQ(controller(static_cast<size_t>(custom))["Profile"], "");
    // 13: data recording.
    EXPECT_EQ(status(write12(1, n, entry12("x", false, 0, 13, 1, 10))), 0);
    EXPECT_EQ(controller(0)["log_records"], 0);
    // The request carried the name "x", but an erase request does not rename the controller.
    EXPECT_EQ(controller(0)["unit_name"], "Main board");
}

// ---------------------------------------------------------------- command 38

class TransferTest : public CommandsTest {
protected:
    static QByteArray table(int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i) {
            // Starts 3, 10, 17 and repeats only after 256 bytes. Chunks of 200 bytes therefore
            // differ, the second starting with 123, and a swapped or repeated chunk would show in
            // the result. The same size always gives the same bytes.
            bytes.append(static_cast<char>((i * 7 + 3) & 0xFF));
        }
        return bytes;
    }
    static std::string checksum(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64().toStdString();
    }
    // Cuts a table into the requests that carry it. Every chunk holds the checksum of the whole
    // table, not of its own bytes, which lets a test pass in a wrong sum.
    static std::vector<ojson> chunks(const QByteArray& bytes, const std::string& dest, int addr,
                                     const std::string& sum) {
        std::vector<ojson> out;
        // Rounds up: 450 bytes give 649 / 200 = 3 chunks, 400 give 2, and 6 give 1. An empty table
        // gives none.
        const int num = static_cast<int>((bytes.size() + 199) / 200);
        // chunk_index counts from 1. mid() stops at the end of the data, so the third chunk of 450
        // bytes holds the last 50.
        for (int i = 0; i < num; ++i) {
            out.push_back(ojson{{"cmd", 38},
                                {"arg",
                                 {{"chunk_num", num},
                                  {"chunk_index", i + 1},
                                  {"Dest", dest},
                                  {"name", "pump.xlsx"},
                                  {"device_addr", addr},
                                  {"data", bytes.mid(i * 200, 200).toBase64().toStdString()},
                                  {"checksum", sum}}}});
        }
        return out;
    }
    // The running position of a controller: port groups 0..4 in order.
    int ordinalOf(const std::string& name) {
        const ojson list = gateway().state()["controllers"];
        int ordinal = 0;
        // One pass per group while the count runs on, so the position follows the port group first
        // and the order in the list second. It starts at 1.
        for (int g = 0; g <= 4; ++g) {
            for (const auto& e : list) {
                const int64_t p = e["com_port"].get<int64_t>();
                // An IPv4 port may be held as a negative number, so the lower bound matters: it
                // belongs to group 4 like 255.
                if ((p >= 0 && p <= 3 ? p : 4) == g) {
                    ++ordinal;
                    if (e["unit_name"] == name) {
                        return ordinal;
                    }
                }
            }
        }
        return -1;
    }
};

TEST_F(TransferTest, TablesAreReassembledPerDestination) {
    const QByteArray profile = table(450);
    const QByteArray language = table(6);
    const int addr = ordinalOf("Custom TCP");
    const auto p = chunks(profile, "Profile", addr, checksum(profile));
    const auto l = chunks(language, "Language", addr, checksum(language));
    // The chunks are indexed below, so their number has to be right first.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(status(p[0]), 0);
    EXPECT_EQ(status(p[1]), 0);
    EXPECT_EQ(status(p[1]), 0) << "the same chunk again is acknowledged once more";
    EXPECT_EQ(status(l[0]), 0) << "another destination runs on its own";
    EXPECT_EQ(status(p[2]), 0);

    const ojson tables = gateway().state()["received_tables"];
    // The repeated chunk must not be appended twice or make a second table: one entry per
    // destination.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]["Dest"], "Language");
    EXPECT_EQ(tables[1]["Dest"], "Profile");
    EXPECT_EQ(tables[1]["name"], "pump.xlsx");
    EXPECT_EQ(tables[1]["device_addr"], addr);
    // Name, length and checksum, to compare with what was sent.
    EXPECT_EQ(tables[1]["size"], 450);
    EXPECT_EQ(tables[1]["checksum"], checksum(profile));
    EXPECT_EQ(tables[0]["size"], 6);
    EXPECT_EQ(tables[0]["checksum"], checksum(language));
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(tables[1]["data"])), profile);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(tables[0]["data"])), language);
    // The finished profile is entered at the controller under the file's name without its ending,
    // so "pump.xlsx" becomes "pump".
    EXPECT_EQ(controller(static_cast<size_t>(indexOf("Custom TCP")))["Profile"], "pump");
}

TEST_F(TransferTest, FaultyTransfersAreRefused) {
    const QByteArray bytes = table(400);
    const auto good = chunks(bytes, "Profile", 1, checksum(bytes));
    // The right bytes with the checksum of a table one byte longer.
    const auto badSum = chunks(bytes, "Profile", 1, checksum(table(401)));
    auto code = [](TransferStatus s) { return static_cast<int>(s); };

    // The first chunk is accepted because the sum can only be checked once the last one is in.
    EXPECT_EQ(status(badSum[0]), 0);
    EXPECT_EQ(status(badSum[1]), code(TransferStatus::BadChecksum));

    // The failed transfer above is over, so a second chunk has nothing to continue.
    EXPECT_EQ(status(good[1]), code(TransferStatus::OutOfOrder)) << "second chunk first";
    EXPECT_EQ(status(good[0]), 0);
    ojson other = good[1];
    other["arg"]["device_addr"] = 2;
    EXPECT_EQ(status(other), code(TransferStatus::OutOfOrder)) << "target changed mid-table";
    EXPECT_EQ(status(good[1]), code(TransferStatus::OutOfOrder)) << "the transfer was dropped";

    // A first chunk opens a new transfer after the dropped one.
    EXPECT_EQ(status(good[0]), 0);
    ojson shortChunk = good[1];
    shortChunk["arg"]["chunk_num"] = 3;
    EXPECT_EQ(status(shortChunk), code(TransferStatus::OutOfOrder)) << "chunk count changed";

    // 300 bytes make two chunks, so the first has to be a full 200. It is cut to 100, while the
    // chunk count still says that more follows.
    ojson small = chunks(table(300), "Profile", 1, checksum(table(300)))[0];
    small["arg"]["data"] = table(100).toBase64().toStdString();
    EXPECT_EQ(status(small), code(TransferStatus::BadChunkSize));

    ojson badDest = good[0];
    badDest["arg"]["Dest"] = "Firmware";
    EXPECT_EQ(status(badDest), code(TransferStatus::BadRequest));
    ojson badData = good[0];
    badData["arg"]["data"] = "%%%";
    EXPECT_EQ(status(badData), code(TransferStatus::BadRequest));

    // None of the refused transfers may leave a table behind, not even in part.
    EXPECT_TRUE(gateway().state()["received_tables"].empty());
    // The same chunks in order now succeed, so the refusals have not blocked the destination.
    for (const ojson& c : good) {
        EXPECT_EQ(status(c), 0);
    }
    EXPECT_EQ(gateway().state()["received_tables"].size(), 1u);
}

} // namespace
} // namespace zelvo::sim::testing
