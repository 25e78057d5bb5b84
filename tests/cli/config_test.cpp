// zelvo-cli CONNECTION config get / config apply, run as a child process against the simulated
// gateway on its pseudo-terminal.
#include "cli_runner.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using ojson = nlohmann::ordered_json;
using zelvo::sim::SimulatedGateway;
using namespace zelvo::testing;

// Runs zelvo-cli against a SimulatedGateway and compares its output and exit code with the
// requests the gateway logged and the state it ends in. ConfigCli starts the gateway; get reads
// the settings as JSON, apply stores a text in a file, clears the request log and runs config
// apply on it. writes and writeCommands filter that log by the numbers below, so they tell about
// the runs since the last clearing. The plant, cloud and plant file writes (20, 27, 34) are not in
// this set; a test that needs them reads the log itself.
const std::set<int> kWrites = {12, 14, 22, 31, 37};

class ConfigCli : public ::testing::Test {
protected:
    static zelvo::sim::Options options() {
        zelvo::sim::Options o;
        // The client reaches the gateway through its pseudo-terminal here, so the websocket side
        // is not needed.
        o.websocket = false;
        o.restartMs = 1;
        return o;
    }
    void SetUp() override {
        const auto started = gateway.start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // gateway that did not start.
        ASSERT_TRUE(started) << started.error().toStdString();
        ASSERT_TRUE(dir.isValid());
    }

    // Variables in env are applied last and win over those of cliEnvironment; RecordsCli swaps the
    // state folder this way.
    CliResult cli(const QStringList& args, const CliEnv& env = {}) {
        // Waits divided by 10: the line reads that get nothing while the port is prepared give up
        // after 150 ms; a reply still has ample time.
        const CliResult r =
            runCli(QStringList{QStringLiteral("--serial"), gateway.ptyPath()} + args,
                   cliEnvironment(QStringLiteral("10"), env));
        // A restart keeps the gateway away for a moment; the next run waits for it.
        EXPECT_TRUE(gateway.waitUntilBack(std::chrono::seconds(10)));
        return r;
    }
    ojson get() {
        const CliResult r = cli({QStringLiteral("config"), QStringLiteral("get")});
        EXPECT_EQ(r.status, 0) << r.err;
        // With exceptions switched off, output that is not JSON gives a discarded value, which
        // fails the callers' is_object check instead of throwing.
        return ojson::parse(r.out, nullptr, false);
    }
    QString file(const std::string& text) {
        // The counter gives a new name on each call, so a later file does not overwrite an earlier
        // one of the same test.
        const QString path = dir.filePath(QStringLiteral("settings%1.json").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(text));
        // f goes out of scope on return, which closes the file and writes out its buffer before
        // the client opens it.
        return path;
    }
    CliResult apply(const std::string& text, bool dryRun = false) {
        QStringList args{QStringLiteral("config"), QStringLiteral("apply"), file(text)};
        if (dryRun)
            args << QStringLiteral("--dry-run");
        // Cleared just before the run, so that the reads and writes of earlier runs in the test
        // are not counted.
        gateway.clearRequests();
        return cli(args);
    }
    // The raw write requests received, with the clock's own time left out.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const ojson& entry : gateway.requests()) {
            const ojson& request = entry["request"];
            // A request without "cmd" counts as 0, which is not in kWrites; one that was no JSON
            // object is passed over before value is called on it.
            if (!request.is_object() || !kWrites.count(request.value("cmd", 0)))
                continue;
            // The clock write carries the time of the run, so two equal runs would differ in it.
            // The rest of its argument is still compared.
            if (request["cmd"] == 14) {
                ojson arg = request["arg"];
                arg.erase("rtc_value");
                arg.erase("rtc_weekday");
                out.push_back("14 " + arg.dump());
            } else {
                // The raw text shows a difference in member order or number format that comparing
                // parsed values could hide.
                out.push_back(entry["raw"].get<std::string>());
            }
        }
        return out;
    }
    // Lists the command numbers in the order received, so a test can check the sequence of steps
    // as well as their number.
    std::vector<int> writeCommands() const {
        std::vector<int> out;
        for (const ojson& entry : gateway.requests())
            if (entry["request"].is_object() && kWrites.count(entry["request"].value("cmd", 0)))
                out.push_back(entry["request"]["cmd"].get<int>());
        return out;
    }

    // GoogleTest builds a new fixture for each test, so a state or scenario set in one does not
    // carry over to the next.
    SimulatedGateway gateway{options()};
    QTemporaryDir dir;

private:
    int m_files = 0;
};

// Applies an empty document first and takes its writes and output as the measure. Applying the
// document that config get printed must then send the same requests and print the same text.
TEST_F(ConfigCli, ApplyOfGetsOwnOutputWritesExactlyTheUntouchedSettings) {
    const ojson doc = get();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["controllers"].size(), 14u);
    // Index 10 is the eleventh entry of the flat list, while "position" counts from 1 inside its
    // group.
    EXPECT_EQ(doc["controllers"][10],
              ojson::parse(R"({"group": "devices", "position": 2, "name": "Custom RTU",
                 "serial_number": "", "custom": true, "address": 17, "port": "1"})"));
    EXPECT_EQ(doc["modbus"]["rtu"].size(), 3u);
    EXPECT_EQ(doc["clock"]["time_zone"], "UTC+01:00");

    // An empty document changes nothing, yet the client still sends the complete sequence with the
    // values it has read.
    const CliResult untouched = apply("{}");
    ASSERT_EQ(untouched.status, 0) << untouched.err;
    const std::vector<std::string> expected = writes();
    // Fourteen times command 12, one for a controller, then 37, 14, 22 and 31 last: 18 writes in
    // all.
    std::vector<int> order(14, 12);
    order.insert(order.end(), {37, 14, 22, 31});
    EXPECT_EQ(writeCommands(), order);
    EXPECT_NE(untouched.out.find("Controllers: no change\nModbus: no change\n"), std::string::npos)
        << untouched.out;
    // Takes the last line: the search starts before the final newline, finds the line break ahead
    // of it and steps one past. With a single line, npos + 1 wraps to 0 and the whole text is
    // taken.
    EXPECT_EQ(untouched.out.substr(untouched.out.rfind('\n', untouched.out.size() - 2) + 1),
              "Application restart!\n");

    const CliResult own = apply(doc.dump());
    EXPECT_EQ(own.status, 0) << own.err;
    // apply has cleared the log in between, so writes() holds the second run alone and expected
    // the first.
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(own.out, untouched.out);
}

TEST_F(ConfigCli, AnEditedNameReachesItsControllersWrite) {
    ojson doc = get();
    doc["controllers"][3]["name"] = "Pump 2"; // com1, position 2: list index 3
    doc["controllers"][3]["serial_number"] = "PB-2";
    const CliResult r = apply(doc.dump());
    EXPECT_EQ(r.status, 0) << r.err;
    // The review names the controller by its old name and shows both changed members as old → new.
    EXPECT_NE(
        r.out.find(R"(Com 1 Addr. 2 "Pump B": name "Pump B" → "Pump 2", serial code "" → "PB-2")"),
        std::string::npos)
        << r.out;
    bool found = false;
    for (const ojson& entry : gateway.requests()) {
        const ojson& request = entry["request"];
        // chunk_index counts from 1, so the controller at list index 3 travels in chunk 4.
        if (request.is_object() && request["cmd"] == 12 && request["arg"]["chunk_index"] == 4) {
            EXPECT_EQ(request["arg"]["controllers"][0]["unit_name"], "Pump 2");
            EXPECT_EQ(request["arg"]["controllers"][0]["serial_number"], "PB-2");
            found = true;
        }
    }
    // Without this the test would pass if no request had matched and the checks in the loop had
    // not run.
    EXPECT_TRUE(found);
    EXPECT_EQ(gateway.state()["controllers"][3]["unit_name"], "Pump 2");
}

TEST_F(ConfigCli, DryRunPrintsTheReviewAndWritesNothing) {
    const CliResult r =
        apply(R"({"network": {"dhcp": true}, "modbus": {"tcp": {"port": 1502}}})", true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Modbus Listening port: 502 → 1502\n"), std::string::npos) << r.out;
    // Switching to DHCP is shown as one change from the complete static setup, not address by
    // address.
    EXPECT_NE(r.out.find("IP address: Static 192.168.1.50, netmask 255.255.255.0, gateway "
                         "192.168.1.1, Dns 192.168.1.1, 9.9.9.9 → Dynamic (DHCP)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Application restart!"), std::string::npos);
    EXPECT_TRUE(r.out.ends_with("\nDry run: nothing was written to the gateway.\n")) << r.out;
    // The printed sentence alone proves little; the log shows that no command of kWrites reached
    // the gateway.
    EXPECT_TRUE(writeCommands().empty());
}

// One refused settings file. The name becomes the end of the test's name, and message is the part
// of standard error that must appear.
struct BadFile {
    const char* name;
    const char* text;
    const char* message; // on stderr
};

// Adds a parameter to the fixture, so a case gets its own gateway and folder while the plain
// ConfigCli tests stay without one.
class ConfigBadFile : public ConfigCli, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ConfigBadFile, RefusedNamingTheMemberAndNothingWritten) {
    const CliResult r = apply(GetParam().text);
    // 1 stands for a file that was read and refused. Wrong use of the options ends with 2, as the
    // test on secrets shows.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(writeCommands().empty());
    EXPECT_EQ(r.out, "");
}

// Indexes in the messages count from 0: "network.dns[1]" is the second address, "1.1.1", which has
// three parts. The timeout 99 lies just below its range of 100 to 3000. The function at the end
// supplies the test names, so a case name must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigBadFile,
    ::testing::Values(
        BadFile{"NotJson", "{\"controllers\": [", "not JSON"},
        BadFile{"UnknownPosition", R"({"controllers": [{"group": "com2", "position": 3}]})",
                "controllers[0].position: the gateway has no controller 3 in com2"},
        BadFile{"UnknownGroup", R"({"controllers": [{"group": "com4", "position": 1}]})",
                "controllers[0].group:"},
        BadFile{"InvalidAddress", R"({"network": {"ip_addr": "0.0.0.0"}})",
                "network.ip_addr: not a valid IPv4 address"},
        BadFile{"InvalidDns", R"({"network": {"dns": ["1.1.1.1", "1.1.1"]}})",
                "network.dns[1]: not a valid IPv4 address"},
        BadFile{"CustomPortNeitherBusNorAddress",
                R"({"controllers": [{"group": "devices", "position": 2, "port": "7"}]})",
                "controllers[0].port: must be a bus number 0 to 3 or a valid IPv4 address"},
        BadFile{"NotCustomCapable",
                R"({"controllers": [{"group": "com1", "position": 1, "custom": true}]})",
                "controllers[0].custom: not a controller that can be a custom device"},
        BadFile{"UnknownMember", R"({"modbus": {"tcp": {"prot": 502}}})",
                "modbus.tcp.prot: unknown member"},
        BadFile{"OutOfRange", R"({"modbus": {"rtu": [{"port": "com2", "timeout": 99}]}})",
                "modbus.rtu[0].timeout: must be from 100 to 3000"},
        BadFile{"RawBridgeWithoutTcp",
                R"({"modbus": {"tcp_enable": false, "operation_mode": "Raw bridge"}})",
                "modbus.operation_mode: Raw bridge needs tcp_enable true"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigCli, AStopOrAnUnconfirmedWriteFailsNamingTheStep) {
    struct Case {
        const char* scenario;
        const char* message;
    };
    // "response:-1@37" answers the Modbus write with a refusal. "not-json@22" garbles the reply,
    // so the client cannot tell whether the write was carried out and calls it not confirmed.
    // "response:-1@12x1" affects one controller write, which must be enough to stop the run.
    const Case cases[] = {
        {"response:-1@37",
         "Error writing modbus parameters: Modbus write (command 37) refused by the gateway"},
        {"not-json@22",
         "Error writing device configuration: network write (command 22) not confirmed"},
        {"response:-1@12x1", "controller write (command 12) for controller 1 refused"},
    };
    for (const Case& c : cases) {
        // The result is dereferenced without a check, so a case's scenario has to be a text that
        // parseScenario accepts.
        gateway.setScenario(*zelvo::sim::parseScenario(QString::fromLatin1(c.scenario)));
        const CliResult r = apply("{}");
        EXPECT_EQ(r.status, 1) << c.scenario;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Application restart!"), std::string::npos);
        // Command 31 closes a complete run; after a failed step the last write must be a different
        // one.
        EXPECT_EQ(writeCommands().back() == 31, false);
        gateway.clearScenario();
    }
}

TEST_F(ConfigCli, WithoutModbusSettingsDoneAndNoRestart) {
    ojson state = SimulatedGateway::defaultState();
    // Without this section the simulated gateway refuses command 37 as well.
    state.erase("modbus");
    gateway.setState(state);
    const ojson doc = get();
    EXPECT_FALSE(doc.contains("modbus"));
    // A file that sets Modbus values for such a gateway is refused, not applied without them.
    const CliResult refused = apply(R"({"modbus": {"boot_delay": 5}})");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("modbus: the gateway has no Modbus settings"), std::string::npos);
    const CliResult r = apply(doc.dump());
    EXPECT_EQ(r.status, 0) << r.err;
    // "Done!" and its newline are 6 characters. It stands where a run with Modbus settings prints
    // "Application restart!".
    EXPECT_EQ(r.out.substr(r.out.size() - 6), "Done!\n");
    // The same order as in a complete run but without 37 and 31, which leaves 16 writes.
    std::vector<int> order(14, 12);
    order.insert(order.end(), {14, 22});
    EXPECT_EQ(writeCommands(), order);
}

// A Modbus read that gets no usable reply is no "gateway without Modbus settings": the backup is
// not made and the restore writes nothing.
TEST_F(ConfigCli, AModbusReadWithoutAUsableReplyFailsGetAndApply) {
    // No repeat count is given, so the fault outlasts the client's three tries.
    gateway.setScenario(*zelvo::sim::parseScenario(QStringLiteral("not-json@36")));
    for (const bool secrets : {false, true}) {
        SCOPED_TRACE(secrets ? "with secrets" : "without");
        const QString out = dir.filePath(QStringLiteral("backup.json"));
        QStringList args{QStringLiteral("config"), QStringLiteral("get"), QStringLiteral("-o"),
                         out};
        if (secrets)
            args << QStringLiteral("--include-secrets");
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("the gateway's Modbus settings (command 36) could not be read in 3 "
                             "tries: reply not JSON"),
                  std::string::npos)
            << r.err;
        // The output path must not exist after a failed read, or an incomplete backup could pass
        // for a good one.
        EXPECT_FALSE(QFile::exists(out));
        // Hidden files are listed too, to catch a temporary file left behind. The count of 0 holds
        // because file() has not been called yet: it writes into the same folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
            << "no file, not even a partial one";
    }
    const CliResult printed = cli({QStringLiteral("config"), QStringLiteral("get")});
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.out, "");

    // Apply has to read the Modbus settings before it writes, so the failed read stops it ahead of
    // the first write.
    const CliResult applied = apply("{}");
    EXPECT_EQ(applied.status, 1);
    EXPECT_NE(applied.err.find("(command 36) could not be read in 3 tries: reply not JSON; "
                               "nothing was written"),
              std::string::npos)
        << applied.err;
    EXPECT_EQ(applied.out, ""); // no review either
    EXPECT_TRUE(writeCommands().empty());
}

// A backup of gateway A with its secrets, restored onto gateway B that has the same controllers
// under other names: afterwards B holds A's settings, member by member, for everything the tool
// writes.
TEST_F(ConfigCli, BackupOfOneGatewayRestoresOntoAnother) {
    // A's settings are moved away from the defaults because B starts from the same ones: a value
    // equal on both sides would pass without having been restored.
    ojson a = SimulatedGateway::defaultState();
    a["plant"]["plant_cat"] = "Cheese";
    a["plant"]["unit_name"] = "Cellar";
    a["plant"]["plant_part_num"] = "SN-A";
    a["cloud"]["use_default_broker"] = false;
    a["cloud"]["custom_broker"] = "mqtt.a.example";
    a["cloud"]["mqtt_send_all_reg"] = true;
    a["plant_file"] = QByteArray("plant file of A").toBase64().toStdString();
    a["network"]["ip_addr"] = "192.168.7.20";
    a["network"]["dns"] = ojson::array({"192.168.7.1", "1.1.1.1"});
    a["modbus"]["boot_delay"] = 40;
    a["modbus"]["modbus_tcp"]["port"] = 1502;
    // One timeout for a port. The 700 set below repeats the first of them, which keeps the two
    // records in agreement.
    a["modbus"]["ports_rtu"]["timeout"] = ojson::array({700, 800, 900});
    a["modbus"]["modbus_rtu"]["timeout"] = 700; // the current port's, also in its own record
    a["clock"]["rtc_dst"] = 2;
    a["clock"]["time_zone"] = 120;
    a["clock"]["sync_clock_with_cloud"] = false;
    a["controllers"][2]["online"] = false; // the virtual meter disabled
    gateway.setState(a);

    ojson b = SimulatedGateway::defaultState();
    for (ojson& c : b["controllers"]) {
        // B's names and serial numbers on the other buses are made different, so the comparison at
        // the end shows that A's were written.
        if (c["com_port"] != 0) { // the internal bus's names are the gateway's own
            c["unit_name"] = "B " + c["unit_name"].get<std::string>();
            c["serial_number"] = "B-SN";
        }
        c["device_id"] = "B-" + c["device_id"].get<std::string>();
    }
    // Bus 0 is left out of the renaming above. This name differs from A's and must survive the
    // restore.
    b["controllers"][0]["unit_name"] = "B main board";
    // These identity and hardware values differ from A's, so a restore that copied too much would
    // be caught by the checks at the end.
    b["plant"]["plant_id"] = "P-B";
    b["plant"]["curr_controller_id"] = "B0000000000000000000000";
    b["network"]["wlan_bssid"] = "3C:71:BF:00:00:0B";
    b["system"]["build"] = "1.9.5";
    // The second gateway has its own pseudo-terminal. cli() is tied to the fixture's gateway, so
    // the restore below calls runCli with other.ptyPath().
    SimulatedGateway other{options()};
    const auto started = other.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    other.setState(b);

    const QString backup = dir.filePath(QStringLiteral("gateway-a.json"));
    const CliResult got = cli({QStringLiteral("config"), QStringLiteral("get"),
                               QStringLiteral("--include-secrets"), QStringLiteral("-o"), backup});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, ""); // the secrets went to the file only
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
    // The mask drops the file type bits. 0600 lets the owner alone read the file, which holds the
    // plant's password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const CliResult restored = runCli({QStringLiteral("--serial"), other.ptyPath(),
                                       QStringLiteral("config"), QStringLiteral("apply"), backup},
                                      cliEnvironment(QStringLiteral("10")));
    // runCli does not wait for the restart as cli() does. B must be back before its state is read.
    ASSERT_TRUE(other.waitUntilBack(std::chrono::seconds(10)));
    ASSERT_EQ(restored.status, 0) << restored.err << restored.out;
    EXPECT_EQ(restored.out.find("demo1234"), std::string::npos); // no secret printed

    const ojson after = other.state();
    // Read again from the gateway, so B is compared with what A really holds and not with the
    // edited copy above.
    a = gateway.state();
    for (const char* key :
         {"plant_name", "plant_password", "plant_cat", "unit_name", "plant_part_num", "vendor_id"})
        EXPECT_EQ(after["plant"][key], a["plant"][key]) << key;
    EXPECT_EQ(after["plant_file"], a["plant_file"]);
    EXPECT_EQ(after["cloud"], a["cloud"]);
    for (const char* key : {"dhcp_enabled", "ip_addr", "subnet_mask", "gateway", "dns"})
        EXPECT_EQ(after["network"][key], a["network"][key]) << key;
    // Compared as a whole, so the port lists, the current port's record and the TCP settings have
    // to agree together.
    EXPECT_EQ(after["modbus"], a["modbus"]);
    for (const char* key : {"rtc_dst", "time_zone", "sync_clock_with_cloud"})
        EXPECT_EQ(after["clock"][key], a["clock"][key]) << key;
    ASSERT_EQ(after["controllers"].size(), a["controllers"].size());
    for (size_t i = 0; i < a["controllers"].size(); ++i) {
        const ojson& want = a["controllers"][i];
        const ojson& have = after["controllers"][i];
        SCOPED_TRACE(want["unit_name"].get<std::string>());
        if (want["com_port"] != 0) {
            EXPECT_EQ(have["unit_name"], want["unit_name"]);
            EXPECT_EQ(have.value("serial_number", ""), want.value("serial_number", ""));
        }
        EXPECT_EQ(have["emulated"], want["emulated"]);
        // For an emulated controller "online" is a setting, switched off for index 2 above; for
        // the others it is not compared.
        if (want["emulated"] == true) {
            EXPECT_EQ(have["online"], want["online"]);
        }
        // Bus and address are compared where the entry has a "Profile" member.
        if (want.contains("Profile")) {
            for (const char* key : {"com_port", "device_addr"})
                EXPECT_EQ(have[key], want[key]) << key;
        }
    }

    // Intentionally not copied: what identifies B or is B's hardware and live state.
    EXPECT_EQ(after["plant"]["plant_id"], "P-B"); // same plant name and password: B keeps its id
    EXPECT_EQ(after["plant"]["curr_controller_id"], "B0000000000000000000000");
    EXPECT_EQ(after["network"]["wlan_bssid"], "3C:71:BF:00:00:0B");
    EXPECT_EQ(after["system"]["build"], "1.9.5");
    EXPECT_EQ(after["controllers"][0]["unit_name"], "B main board"); // the internal bus's names
    EXPECT_EQ(after["controllers"][1]["device_id"], "B-C1-000201");
    // The time is the one part of A's clock that must not arrive; the other three clock members
    // were compared above.
    EXPECT_NE(after["clock"]["rtc_value"], a["clock"]["rtc_value"]); // B takes the computer's time
}

TEST_F(ConfigCli, SecretsOnlyWhenAskedAndNeverOnTheTerminal) {
    const ojson doc = get();
    // Without --include-secrets the password and the plant file are left out, while the name and
    // the plant id are still shown.
    EXPECT_FALSE(doc["plant"].contains("password"));
    EXPECT_FALSE(doc.contains("plant_file"));
    EXPECT_EQ(doc["plant"]["name"], "Demo plant");
    EXPECT_EQ(doc["plant"]["info"]["plant_id"], "P-7F3A9C21");
    EXPECT_EQ(doc["cloud"], ojson::parse(R"({"default_broker": true, "custom_broker": "",
                                              "send_all_registers": false})"));
    EXPECT_TRUE(doc["controllers"][0].contains("info"));

    const CliResult printed =
        cli({QStringLiteral("config"), QStringLiteral("get"), QStringLiteral("--include-secrets")});
    // Asking for secrets without an output file is a usage error, so nothing is printed, not even
    // the harmless part.
    EXPECT_EQ(printed.status, 2);
    EXPECT_EQ(printed.out, "");

    const QString plain = dir.filePath(QStringLiteral("plain.json"));
    ASSERT_EQ(
        cli({QStringLiteral("config"), QStringLiteral("get"), QStringLiteral("-o"), plain}).status,
        0);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file written with -o holds the same document as standard output.
    EXPECT_EQ(ojson::parse(f.readAll().toStdString()), doc);
}

// The file's plant is not the one the gateway holds: the plant write gives it that plant, the
// upload follows with its name and password, and a gateway that refuses the file all the same
// stops the restore there with what to do.
TEST_F(ConfigCli, RestoreStopsAtARefusedPlantFileAndSaysSo) {
    ojson doc = get();
    // get() left the password out, so this adds one that differs from the plant the gateway holds.
    doc["plant"]["password"] = "not the password";
    doc["plant_file"] = QByteArray("some plant").toBase64().toStdString();
    const CliResult dry = apply(doc.dump(), true);
    EXPECT_EQ(dry.status, 0) << dry.err;
    // "some plant" is 10 characters long: the size shown is that of the decoded bytes, not of the
    // longer Base64 text.
    EXPECT_NE(dry.out.find("Plant file: upload 10 bytes for plant \"Demo plant\"\n"),
              std::string::npos)
        << dry.out;
    // The review says that the password changes but must not show it, neither here nor in the
    // error further down.
    EXPECT_NE(dry.out.find("Password: changed\n"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("not the password"), std::string::npos);
    EXPECT_TRUE(writeCommands().empty());

    // Answers the upload with 1, the refusal cmd34 itself gives. Set after the dry run, so that
    // the review is made without a fault.
    gateway.setScenario(*zelvo::sim::parseScenario(QStringLiteral("response:1@34")));
    const CliResult r = apply(doc.dump());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Wrong password or name: the gateway refused the plant file for plant "
                         "\"Demo plant\": plant file upload (command 34) refused by the gateway "
                         "(wrong plant name or password), auth_status 1. Check that the plant "
                         "file is the one of plant \"Demo plant\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("not the password"), std::string::npos);
    // The plant steps come ahead of the commands in kWrites, so a stop here leaves clock, network,
    // Modbus and controllers unwritten.
    EXPECT_TRUE(writeCommands().empty());
    std::vector<int> plantSteps;
    for (const ojson& entry : gateway.requests()) {
        const int cmd = entry["request"].value("cmd", 0);
        if (cmd == 20 || cmd == 27 || cmd == 34)
            plantSteps.push_back(cmd);
        if (cmd == 34) {
            // The upload carries the password from the file, which command 20 has just given to
            // the gateway; the old one would no longer match.
            EXPECT_EQ(entry["request"]["arg"]["plant_password"], "not the password");
        }
    }
    // One plant write and one upload: the refused upload is not tried again and no cloud write
    // follows it.
    EXPECT_EQ(plantSteps, (std::vector<int>{20, 34}));
}

TEST_F(ConfigCli, AFileNestedBeyondTheReadersBoundIsRefused) {
    // 100 arrays inside the outer object make 101 levels, above the bound of 64. The brackets are
    // balanced, so the depth is the one thing wrong with the text.
    const std::string deep = "{\"plant\": " + std::string(100, '[') + std::string(100, ']') + "}";
    const CliResult r = apply(deep);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not JSON: nested more than 64 levels deep"), std::string::npos) << r.err;
    // The log is empty of reads as well: the file is turned down before the gateway is asked for
    // anything.
    EXPECT_TRUE(gateway.requests().empty());
}

// --- the records kept before the first write ---------------------------------------------------

class RecordsCli : public ConfigCli {
protected:
    void SetUp() override {
        // Called by name because this override replaces it; without the call no gateway would be
        // started.
        ConfigCli::SetUp();
        ASSERT_TRUE(state.isValid());
    }
    // A run whose state folder is this test's own.
    CliResult run(const QStringList& args) {
        gateway.clearRequests();
        // get() and apply() still use the folder shared by the whole test program, so records()
        // sees what run() caused and nothing else.
        return cli(args, {{QStringLiteral("XDG_STATE_HOME"), state.path()}});
    }
    QString folder() const {
        return state.filePath(QStringLiteral("zelvo-setup/gateways/3C-71-BF-12-34-56"));
    }
    // The names begin with date and time, so sorting by name puts the oldest record first.
    QStringList records() const {
        return QDir(folder()).entryList({QStringLiteral("*-as-found.json")}, QDir::Files,
                                        QDir::Name);
    }
    ojson record(const QString& name) const {
        QFile f(QDir(folder()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return ojson::parse(f.readAll().toStdString(), nullptr, false);
    }
    // Counts a command over the whole log, reads such as 36 included, which writeCommands leaves
    // out.
    int count(int command) const {
        int n = 0;
        for (const ojson& entry : gateway.requests())
            if (entry["request"].is_object() && entry["request"].value("cmd", -1) == command)
                ++n;
        return n;
    }

    QTemporaryDir state;
};

// One record a run, before its first write, holding what `config get` gives; `config apply` of
// it puts the gateway back member for member.
TEST_F(RecordsCli, ConfigApplyKeepsOneRecordThatRestoresTheGateway) {
    // Read before the change; both the record and the restored gateway are compared with this
    // document at the end.
    const ojson found = get();
    ASSERT_TRUE(found.is_object());

    ojson edits = ojson::parse(R"({"plant": {"device_name": "Cellar", "category": "Cheese"},
        "network": {"dns": ["1.0.0.1", "9.9.9.9"]}, "clock": {"time_zone": "UTC+03:00"}})");
    // The entry is copied whole because group and position tell the client which controller is
    // meant; the name is then changed.
    edits["controllers"] = ojson::array({found["controllers"][10]});
    edits["controllers"][0]["name"] = "Renamed RTU";
    edits["modbus"] = ojson{{"tcp", found["modbus"]["tcp"]}};
    edits["modbus"]["tcp"]["port"] = 1502;
    const CliResult changed =
        run({QStringLiteral("config"), QStringLiteral("apply"), file(edits.dump())});
    ASSERT_EQ(changed.status, 0) << changed.err << changed.out;
    EXPECT_EQ(changed.err.find("warning"), std::string::npos) << changed.err;
    EXPECT_EQ(count(36), 1) << "the record takes the Modbus read the apply makes anyway";
    const QStringList kept = records();
    ASSERT_EQ(kept.size(), 1) << "one record for the run's many writes";
    // Eight digits, a T and six digits, as in 20240131T094500-as-found.json.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{8}T\d{6}-as-found\.json$)"))
                    .match(kept.first())
                    .hasMatch())
        << kept.first().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(folder()).filePath(kept.first())).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    // The folder is closed to others as well, 0700, since the owner needs the execute bit to enter
    // it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ojson asFound = record(kept.first());
    ASSERT_TRUE(asFound.is_object());
    EXPECT_TRUE(asFound.contains("recorded_at"));
    EXPECT_TRUE(asFound.contains("plant_password_hash"));
    const ojson changedDoc = get();
    EXPECT_EQ(changedDoc["plant"]["device_name"], "Cellar");
    // Makes sure the gateway really changed, or the restore below would prove nothing.
    EXPECT_NE(changedDoc, found);

    // The record as it is, applied: the gateway holds what it held.
    const CliResult restored = run(
        {QStringLiteral("config"), QStringLiteral("apply"), QDir(folder()).filePath(kept.first())});
    ASSERT_EQ(restored.status, 0) << restored.err << restored.out;
    EXPECT_EQ(records().size(), 2) << "the restore is a run of its own";
    // config get does not print these two members. They were still in the file that was applied,
    // so apply has to accept them, and they are taken out only for the comparison.
    asFound.erase("recorded_at");
    asFound.erase("plant_password_hash");
    EXPECT_EQ(get(), found);
    EXPECT_EQ(asFound, found);
}

TEST_F(RecordsCli, SendKeepsARecordOnlyBeforeAWrite) {
    const CliResult read = run({QStringLiteral("send"), QStringLiteral("{\"cmd\":19}")});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(records().isEmpty()) << "a fixed read writes nothing";
    // Command 36 is read for a record, so a count of 0 shows that none was even begun.
    EXPECT_EQ(count(36), 0);

    const CliResult write =
        run({QStringLiteral("send"),
             QStringLiteral(R"({"cmd":31,"arg":{"emulate_hard_reset":true}})")});
    // Command 31 asks for a restart and changes no setting, yet it counts as a write and a record
    // is kept before it.
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.err.find("warning"), std::string::npos) << write.err;
    ASSERT_EQ(records().size(), 1);
}

// A state folder that cannot be made: one line on standard error naming it, and the writes go
// ahead.
TEST_F(RecordsCli, ARecordThatCannotBeKeptIsOneLineAndTheWriteGoesAhead) {
    // A plain file stands where the state folder should be, so no folder can be made below it,
    // whatever rights the tester has.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    gateway.clearRequests();
    // Calls cli directly because run would put its own state folder in place of the blocker.
    const CliResult r = cli({QStringLiteral("config"), QStringLiteral("apply"),
                             file(R"({"plant": {"device_name": "Cellar"}})")},
                            {{QStringLiteral("XDG_STATE_HOME"), blocker}});
    ASSERT_EQ(r.status, 0) << r.err;
    // One newline means one line: the warning is not repeated for the later writes of the run.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("zelvo-cli: warning: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(blocker.toStdString()), std::string::npos) << r.err;
    // The new name in the gateway's state shows that the write was carried out in spite of the
    // warning.
    EXPECT_EQ(gateway.state()["plant"]["unit_name"], "Cellar");
}

} // namespace

int main(int argc, char** argv) {
    // Made before the tests run, so that the child processes and the simulated gateway have an
    // application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
