// zelvo-cli fleet, run as a child process against a fleet of simulated gateways on 127.0.0.1
// ports, one target on a closed port and one with a wrong password among them.
#include "cli_runner.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using ojson = nlohmann::ordered_json;
using zelvo::sim::SimulatedGateway;
using namespace zelvo::testing;

// The targets file holds one line more than this, for the closed port. Many checks below spell out
// the resulting five entries and their positions, so a change here means going through them too.
constexpr int kGateways = 4;
// Waits divided by 20: a silent gateway is given up after half a second.
const QString kTimingScale = QStringLiteral("20");

// A 127.0.0.1 port nothing listens on: taken from the system, then let go.
quint16 closedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The port has to be read before close(), because a server that is not listening reports port
    // 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Each test gets four running gateways and the two files that name them; fleet() runs the command
// against them, and commands() and state() then show what reached each gateway. Two numberings
// meet here: gateway k is gateways[k - 1], but in a report the closed port takes index 2, so
// gateways 1, 2, 3 and 4 are entries 0, 1, 3 and 4.
class FleetCli : public ::testing::Test {
protected:
    // The gateways are started before the files are written, because the targets file needs the
    // ports they were given.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int k = 1; k <= kGateways; ++k) {
            zelvo::sim::Options o;
            o.serial = false;
            // A successful apply ends in a restart, which fleet() waits out for each gateway, so
            // it is kept as short as possible.
            o.restartMs = 1;
            auto gateway = std::make_unique<SimulatedGateway>(o);
            const auto started = gateway->start();
            ASSERT_TRUE(started) << started.error().toStdString();
            gateway->setState(zelvo::sim::fleetMemberState(gateway->state(), k));
            gateways.push_back(std::move(gateway));
        }
        // Targets in this order: gateway 1, gateway 2, a closed port, gateway 3 (whose password
        // is wrong in the passwords file), gateway 4.
        QString targets = QStringLiteral("# the fleet\n\n");
        QString passwords;
        for (int k = 1; k <= kGateways; ++k) {
            const auto member = zelvo::sim::fleetMember(k);
            // A tab parts address and plant, since plant names such as "Plant 1" contain a space
            // themselves.
            targets += QStringLiteral("127.0.0.1:%1\t%2\n")
                           .arg(gateways[k - 1]->wsPort())
                           .arg(member.plant);
            // The closed port borrows a plant that has a password. A plant without one would have
            // the whole command refused before any connection was tried.
            if (k == 2)
                targets += QStringLiteral("127.0.0.1:%1\tPlant 1\n").arg(closedPort());
            passwords += member.plant + QLatin1Char('\t') +
                         (k == 3 ? QStringLiteral("not-the-password") : member.password) +
                         QLatin1Char('\n');
        }
        targetsPath = write(QStringLiteral("targets"), targets);
        // The mode is 0600 because a passwords file that group or others may read is refused with
        // exit 2.
        passwordsPath = write(QStringLiteral("passwords"), passwords, 0600);
    }

    // Writing a name again replaces the file at the same path, so a test can swap the targets
    // after SetUp while targetArgs() stays valid. The mode is set by chmod afterwards and so does
    // not depend on the umask.
    QString write(const QString& name, const QString& text, mode_t mode = 0644) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    QStringList targetArgs() const {
        return {QStringLiteral("--targets"), targetsPath, QStringLiteral("--passwords"),
                passwordsPath};
    }

    // Runs the command to its end, then gives each gateway up to ten seconds to be back from a
    // restart. Without that wait a following run or a look at the state could meet a gateway that
    // is still down. The variables in env are added to the child's environment.
    CliResult fleet(const QStringList& args, const CliEnv& env = {}) {
        const CliResult r =
            runCli(QStringList{QStringLiteral("fleet")} + args, cliEnvironment(kTimingScale, env));
        for (const auto& g : gateways)
            EXPECT_TRUE(g->waitUntilBack(std::chrono::seconds(10)));
        return r;
    }

    // The commands each gateway received, in order.
    std::vector<std::vector<int>> commands() const {
        // Each gateway gets a list even when it received nothing, so commands()[i] belongs to
        // gateways[i]. Entries whose request is not an object are passed over, and an object
        // without "cmd" counts as 0.
        std::vector<std::vector<int>> out;
        for (const auto& g : gateways) {
            out.emplace_back();
            for (const ojson& entry : g->requests())
                if (entry["request"].is_object())
                    out.back().push_back(entry["request"].value("cmd", 0));
        }
        return out;
    }
    // Tells whether a command that changes the gateway is among those received. 37 is the Modbus
    // write, while 36, the Modbus read, does not count. A write command left out of this list
    // would slip past the checks that nothing was written.
    static bool wrote(const std::vector<int>& cmds) {
        for (int c : cmds)
            if (c == 12 || c == 14 || c == 22 || c == 31 || c == 37)
                return true;
        return false;
    }

    // Needed between two runs in one test, as the gateways keep adding to the same record and
    // commands() would otherwise mix both runs.
    void clearRequests() {
        for (const auto& g : gateways)
            g->clearRequests();
    }

    // The --json report, checked for one entry per target in target order with the closed port
    // and the wrong password as the only failures.
    ojson checkedReport(const CliResult& r) {
        // The command ends with 1 as soon as some targets fail, which the closed port and gateway
        // 3 do in the runs checked here. A test that causes a further failure has to parse the
        // report itself.
        EXPECT_EQ(r.status, 1) << r.err;
        const ojson report = ojson::parse(r.out, nullptr, false);
        EXPECT_TRUE(report.is_array()) << r.out;
        // A function that returns a value cannot use ASSERT_*, so a report of the wrong shape is
        // recorded as a failure and returned before it is indexed. Callers check the size again
        // before they index it themselves.
        if (!report.is_array() || report.size() != kGateways + 1) {
            ADD_FAILURE() << r.out;
            return report;
        }
        // 0 marks the closed port, whose number the fixture does not keep, so its address is not
        // compared.
        const std::vector<quint16> order = {gateways[0]->wsPort(), gateways[1]->wsPort(), 0,
                                            gateways[2]->wsPort(), gateways[3]->wsPort()};
        for (size_t i = 0; i < order.size(); ++i) {
            const ojson& e = report[i];
            if (order[i] != 0) {
                EXPECT_EQ(e["address"], "127.0.0.1:" + std::to_string(order[i]));
            }
            EXPECT_EQ(e["ok"], i != 2 && i != 3) << e.dump();
        }
        // The two failures have to be told apart by their texts: one target refuses the
        // connection, the other answers and turns down the password.
        EXPECT_NE(report[2]["error"].get<std::string>().find("connection refused"),
                  std::string::npos)
            << report[2].dump();
        EXPECT_NE(report[3]["error"].get<std::string>().find("login refused"), std::string::npos)
            << report[3].dump();
        return report;
    }

    // Declared before the gateways and so destroyed after them: the folder goes away once they are
    // gone.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimulatedGateway>> gateways;
    QString targetsPath, passwordsPath;
};

TEST_F(FleetCli, StatusReportsEveryTargetInOrderAndNamesBothFailures) {
    const ojson report = checkedReport(
        fleet(QStringList{QStringLiteral("status"), QStringLiteral("--json")} + targetArgs()));
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[0]["device_name"], "Gateway 1");
    EXPECT_EQ(report[4]["device_name"], "Gateway 4");
    EXPECT_EQ(report[4]["plant"], "Plant 4");
    // The two counts differ, 14 controllers with 10 of them on line, so a mix-up between the
    // fields would show.
    EXPECT_EQ(report[1]["build"], "1.9.4-r2231");
    EXPECT_EQ(report[1]["controllers"], 14);
    EXPECT_EQ(report[1]["on_line"], 10);

    // The text report: one line per target, in order, the failures on theirs.
    const CliResult text =
        fleet(QStringList{QStringLiteral("status"), QStringLiteral("--jobs"), QStringLiteral("2")} +
              targetArgs());
    EXPECT_EQ(text.status, 1);
    // With two jobs the gateways need not finish in the order of the file, but the lines must
    // still follow it. Skipping empty parts drops the piece after the last line break, which
    // leaves one line per target.
    const QStringList lines = QString::fromStdString(text.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << text.out;
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Gateway 1")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("failed: ")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("login refused")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("Gateway 4")));
    // The passwords never show.
    for (int k = 1; k <= kGateways; ++k)
        EXPECT_EQ(text.out.find(zelvo::sim::fleetMember(k).password.toStdString()),
                  std::string::npos);
}

// Runs the same file three times: dry, for real, and against one reachable target. The dry run
// comes first, while no gateway has been changed yet, and its review has to be filled although no
// write command is sent.
TEST_F(FleetCli, ApplyWritesEveryReachableGatewayAndDryRunWritesNothing) {
    const QString file = write(QStringLiteral("settings.json"),
                               QStringLiteral(R"({"clock": {"daylight_saving": "USA"}})"));
    const QStringList apply{QStringLiteral("apply"), file, QStringLiteral("--json")};

    const ojson dry =
        checkedReport(fleet(apply + QStringList{QStringLiteral("--dry-run")} + targetArgs()));
    for (const auto& cmds : commands())
        EXPECT_FALSE(wrote(cmds));
    ASSERT_EQ(dry.size(), 5u);
    EXPECT_EQ(dry[0]["review"].size(), 7u) << dry[0].dump();

    // From here on commands() tells about the real run alone.
    clearRequests();
    const ojson done = checkedReport(fleet(apply + targetArgs()));
    ASSERT_EQ(done.size(), 5u);
    // These are report positions: 0, 1 and 4 are gateways 1, 2 and 4. The loop over k further down
    // indexes the gateways themselves, where the same three are 0, 1 and 3.
    for (size_t i : {0u, 1u, 4u})
        EXPECT_EQ(done[i]["written"], "fully written");
    EXPECT_EQ(done[2]["written"], "nothing written");
    const auto cmds = commands();
    for (int k : {0, 1, 3}) {
        EXPECT_TRUE(wrote(cmds[static_cast<size_t>(k)])) << k;
        // "USA" in the settings file is kept by the gateway as the number 2.
        EXPECT_EQ(gateways[static_cast<size_t>(k)]->state()["clock"]["rtc_dst"], 2) << k;
    }
    EXPECT_FALSE(wrote(cmds[2])); // the wrong password

    // Every gateway reachable: exit 0.
    write(QStringLiteral("targets"),
          QStringLiteral("127.0.0.1:%1\tPlant 1\n").arg(gateways[0]->wsPort()));
    // The passwords file still lists all four plants, so passwords without a target are no error.
    const CliResult one = fleet(QStringList{QStringLiteral("apply"), file} + targetArgs());
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("Application restart!"), std::string::npos) << one.out;
}

// Each gateway written keeps its own record of its settings as found; one that cannot be kept
// is a line of its own, named after the gateway, and the writes go ahead.
TEST_F(FleetCli, ApplyKeepsEachWrittenGatewaysSettingsAsFound) {
    const QString file = write(QStringLiteral("settings.json"),
                               QStringLiteral(R"({"clock": {"daylight_saving": "USA"}})"));
    const QStringList apply = QStringList{QStringLiteral("apply"), file} + targetArgs();
    // A state folder made for this test starts out empty, so the files counted below can come from
    // this run alone.
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const CliResult kept = fleet(apply, {{QStringLiteral("XDG_STATE_HOME"), state.path()}});
    EXPECT_EQ(kept.err.find("warning"), std::string::npos) << kept.err;
    for (int k = 1; k <= kGateways; ++k) {
        // The folder is named after the gateway's MAC address with dashes for colons, so AA:BB
        // becomes AA-BB. It therefore stays the same when the gateway's IP address changes.
        const QString folder = state.filePath(
            QStringLiteral("zelvo-setup/gateways/") +
            zelvo::sim::fleetMember(k).macAddress.replace(QLatin1Char(':'), QLatin1Char('-')));
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*-as-found.json")}, QDir::Files).size(),
                  k == 3 ? 0 : 1)
            << "gateway " << k << " (3: its password is wrong, nothing written)";
    }

    // A plain file where the state folder should be: no folder can be created beneath it, whatever
    // rights the test runs with, so keeping the record fails for each gateway.
    const QString blocker = write(QStringLiteral("not-a-folder"), QString());
    clearRequests();
    const CliResult unkept = fleet(apply, {{QStringLiteral("XDG_STATE_HOME"), blocker}});
    std::vector<std::string> warnings;
    // Standard error carries other lines as well, so just those marked as warnings are collected.
    for (const QString& line : QString::fromStdString(unkept.err).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral(": warning: ")))
            warnings.push_back(line.toStdString());
    ASSERT_EQ(warnings.size(), 3u) << unkept.err;
    const auto cmds = commands();
    for (int k : {1, 2, 4}) {
        // The colon and space at the end belong to the match; without them port 4000 would also
        // match a line about port 40001.
        const std::string address =
            QStringLiteral("127.0.0.1:%1: ").arg(gateways[size_t(k - 1)]->wsPort()).toStdString();
        // rfind with position 0 tests whether the line starts with the address. Exactly one line
        // per written gateway is wanted, neither none nor a repeat.
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [&](const std::string& w) { return w.rfind(address, 0) == 0; }),
                  1)
            << address << "\n"
            << unkept.err;
        EXPECT_TRUE(wrote(cmds[size_t(k - 1)])) << k;
    }
}

TEST_F(FleetCli, AGatewayThatFallsSilentMidApplyIsPartlyWritten) {
    // Gateway 2 takes the controller writes, then never answers the Modbus write.
    gateways[1]->setScenario(*zelvo::sim::parseScenario(QStringLiteral("silent@37")));
    // An empty settings file asks for no change, but apply still goes through its writes, which is
    // how gateway 2 gets as far as command 37.
    const QString file = write(QStringLiteral("settings.json"), QStringLiteral("{}"));
    const CliResult r =
        fleet(QStringList{QStringLiteral("apply"), file, QStringLiteral("--json")} + targetArgs());
    // checkedReport() does not fit here, because gateway 2 fails as a third target.
    const ojson report = ojson::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_array()) << r.out;
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[1]["ok"], false);
    EXPECT_EQ(report[1]["written"], "partly written");
    EXPECT_NE(report[1]["error"].get<std::string>().find("Modbus write (command 37)"),
              std::string::npos)
        << report[1].dump();
    EXPECT_EQ(report[0]["written"], "fully written");
    EXPECT_EQ(report[4]["written"], "fully written");
    // Five targets in all: gateways 1 and 4 fully, gateway 2 partly, the closed port and gateway 3
    // not at all.
    EXPECT_NE(r.err.find("2 fully written, 1 partly written, 2 not written"), std::string::npos)
        << r.err;
}

TEST_F(FleetCli, BackupWritesOneDocumentPerGatewayPrivateWithSecrets) {
    // Neither "backups" nor "new" exists yet, so the command has to create both levels.
    const QString out = dir.filePath(QStringLiteral("backups/new"));
    const CliResult r =
        fleet(QStringList{QStringLiteral("backup"), out, QStringLiteral("--include-secrets"),
                          QStringLiteral("--json")} +
              targetArgs());
    checkedReport(r);
    // Three files for five targets: the two that fail must not leave even an empty file behind.
    const QStringList files = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();
    for (int k : {1, 2, 4}) {
        const QString path =
            QDir(out).filePath(QStringLiteral("127.0.0.1_%1.json").arg(gateways[k - 1]->wsPort()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const ojson doc = ojson::parse(f.readAll().toStdString(), nullptr, false);
        EXPECT_EQ(doc["plant"]["name"], zelvo::sim::fleetMember(k).plant.toStdString());
        EXPECT_EQ(doc["plant"]["password"], zelvo::sim::fleetMember(k).password.toStdString());
        EXPECT_TRUE(doc.contains("plant_file"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also holds. The document contains the
        // plant password, so no one but its owner may have access.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(FleetCli, AGatewayWhoseModbusReadGetsNoReplyFailsBackupAndApply) {
    // Gateway 2 never answers the Modbus read; gateway 4 answers it without settings.
    gateways[1]->setScenario(*zelvo::sim::parseScenario(QStringLiteral("silent@36")));
    // Takes the current state, removes the Modbus part and puts the rest back, so gateway 4 still
    // answers but has no such settings to give.
    ojson none = gateways[3]->state();
    none.erase("modbus");
    gateways[3]->setState(none);

    const QString out = dir.filePath(QStringLiteral("backups"));
    const ojson backup = ojson::parse(
        fleet(QStringList{QStringLiteral("backup"), out, QStringLiteral("--json")} + targetArgs())
            .out,
        nullptr, false);
    ASSERT_TRUE(backup.is_array() && backup.size() == 5u) << backup.dump();
    EXPECT_EQ(backup[1]["ok"], false);
    // A read without a reply is tried three times before the target fails. The error names the
    // command, so the user can tell which part of the backup was missing.
    EXPECT_NE(backup[1]["error"].get<std::string>().find("Modbus settings (command 36) could not "
                                                         "be read in 3 tries: time-out"),
              std::string::npos)
        << backup[1].dump();
    EXPECT_EQ(backup[0]["ok"], true);
    EXPECT_EQ(backup[4]["ok"], true); // none is no failure
    // A pattern for two names: arg() returns a new string and leaves this one as it is.
    const QString file = QStringLiteral("127.0.0.1_%1.json");
    // A backup that could not be completed leaves no file, so a later restore cannot take a
    // partial one for whole.
    EXPECT_FALSE(QFile::exists(QDir(out).filePath(file.arg(gateways[1]->wsPort()))));
    QFile withoutModbus(QDir(out).filePath(file.arg(gateways[3]->wsPort())));
    ASSERT_TRUE(withoutModbus.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ojson::parse(withoutModbus.readAll().toStdString()).contains("modbus"));

    clearRequests();
    const QString settings = write(QStringLiteral("settings.json"), QStringLiteral("{}"));
    const ojson apply = ojson::parse(
        fleet(QStringList{QStringLiteral("apply"), settings, QStringLiteral("--json")} +
              targetArgs())
            .out,
        nullptr, false);
    ASSERT_TRUE(apply.is_array() && apply.size() == 5u) << apply.dump();
    EXPECT_EQ(apply[1]["ok"], false);
    // "nothing written" rather than "partly written": the Modbus settings are read before the
    // first write, so the failure comes while the gateway is still unchanged.
    EXPECT_EQ(apply[1]["written"], "nothing written");
    EXPECT_NE(apply[1]["error"].get<std::string>().find("(command 36)"), std::string::npos);
    EXPECT_FALSE(wrote(commands()[1]));
    EXPECT_EQ(apply[0]["written"], "fully written");
    // Gateway 4 has no Modbus settings, and apply treats that as no failure, just as backup does.
    EXPECT_EQ(apply[4]["written"], "fully written");
}

// A file holding what is one gateway's or one plant's own, applied to several gateways, would put
// them all on one address or in one plant: refused before any gateway is contacted, each member
// named, pointing to the restore of each gateway from its own backup.
TEST_F(FleetCli, ApplyOfOneGatewaysOwnMembersToSeveralIsRefusedBeforeAnyContact) {
    struct Case {
        const char* file;
        // The members the message has to name. Others in the same file, such as the category or
        // the subnet mask, can be shared by several gateways and are not listed here.
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {R"({"plant": {"name": "Plant 1", "category": "Dairy", "device_name": "Gateway 1"},
             "clock": {"daylight_saving": "USA"}})",
         {"plant.name", "plant.device_name"}},
        {R"({"network": {"dhcp": false, "ip_addr": "192.168.1.60",
                         "subnet_mask": "255.255.255.0"}})",
         {"network.ip_addr"}},
        {R"({"plant_file": "WlBMRgEA",
             "controllers": [{"group": "com1", "position": 1, "name": "Pump",
                              "serial_number": "X-1"}]})",
         {"plant_file", "controllers[0].serial_number"}},
    };
    for (const Case& c : cases) {
        const QString file = write(QStringLiteral("settings.json"), QString::fromUtf8(c.file));
        // --dry-run must not soften the refusal: the file is turned down the same way although
        // nothing would be written.
        for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--dry-run")}}) {
            const CliResult r =
                fleet(QStringList{QStringLiteral("apply"), file} + extra + targetArgs());
            // Status 2 means the command itself was refused, as opposed to 1, where it ran and
            // some targets failed.
            EXPECT_EQ(r.status, 2) << c.file << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
            for (const std::string& member : c.named)
                EXPECT_NE(r.err.find(member), std::string::npos) << member << "\n" << r.err;
            EXPECT_NE(r.err.find("fleet restore"), std::string::npos) << r.err;
            // The record is not cleared between the cases, so these lists stay empty just as long
            // as no earlier case reached a gateway either.
            for (const auto& cmds : commands())
                EXPECT_TRUE(cmds.empty()) << c.file;
        }
    }
}

// With one target, a file may bring that gateway's own members, as `config apply` takes them.
TEST_F(FleetCli, OneGatewaysOwnMembersApplyToASingleTarget) {
    // Replaces the five targets with one. The same kind of members is refused for several targets,
    // so the number of targets decides.
    write(QStringLiteral("targets"),
          QStringLiteral("127.0.0.1:%1\tPlant 1\n").arg(gateways[0]->wsPort()));
    const QString file = write(QStringLiteral("settings.json"),
                               QStringLiteral(R"({"plant": {"device_name": "Boiler room"},
                                 "network": {"dhcp": false, "ip_addr": "192.168.1.77"}})"));
    const CliResult r = fleet(QStringList{QStringLiteral("apply"), file} + targetArgs());
    EXPECT_EQ(r.status, 0) << r.err;
    // The settings file says "device_name" where the gateway's own state says "unit_name".
    EXPECT_EQ(gateways[0]->state()["plant"]["unit_name"], "Boiler room");
    EXPECT_EQ(gateways[0]->state()["network"]["ip_addr"], "192.168.1.77");
}

// The text report of a dry run: each gateway's review list under its own line, indented; a
// gateway that failed has none.
TEST_F(FleetCli, DryRunListsEachGatewaysReviewUnderItsLine) {
    const QString file = write(QStringLiteral("settings.json"),
                               QStringLiteral(R"({"clock": {"daylight_saving": "USA"}})"));
    const QStringList apply{QStringLiteral("apply"), file, QStringLiteral("--dry-run")};
    // The JSON run supplies what the text run is compared with: the expected lines are built from
    // its entries, so no review text has to be spelled out here. A dry run changes nothing, so
    // both runs find the gateways alike.
    const ojson json =
        checkedReport(fleet(apply + QStringList{QStringLiteral("--json")} + targetArgs()));
    ASSERT_EQ(json.size(), 5u);
    const CliResult r = fleet(apply + targetArgs());
    EXPECT_EQ(r.status, 1) << r.err;
    for (const auto& cmds : commands())
        EXPECT_FALSE(wrote(cmds));
    QStringList expected;
    for (const ojson& entry : json) {
        // One pattern per target: its address, a space, anything, then the outcome at the end of
        // the line. The address is escaped because its dots would otherwise match any character.
        expected << QStringLiteral("^%1 .*%2$")
                        .arg(QRegularExpression::escape(
                                 QString::fromStdString(entry["address"].get<std::string>())),
                             entry["ok"].get<bool>()
                                 ? QStringLiteral("Dry run: nothing was written to the gateway\\.")
                                 : QStringLiteral("\\(nothing written\\)"));
        // An entry without a review yields an empty array and adds no line, which is what a failed
        // gateway should show.
        for (const ojson& line : entry.value("review", ojson::array()))
            expected << QStringLiteral("^    ") +
                            QRegularExpression::escape(
                                QString::fromStdString(line.get<std::string>())) +
                            QLatin1Char('$');
    }
    // Five target lines plus more than three review lines. Without this check, empty reviews in
    // both reports would agree and the test would pass without having compared any.
    EXPECT_GT(expected.size(), 5 + 3);
    const QStringList lines = QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts);
    // Lines and patterns are paired by index below, so their numbers have to agree first.
    ASSERT_EQ(lines.size(), expected.size()) << r.out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(QRegularExpression(expected[i]).match(lines[i]).hasMatch())
            << lines[i].toStdString() << "\n  !~ " << expected[i].toStdString();
}

// fleet restore: each gateway gets its own backup back, found by its address as fleet backup
// named it; a target without a backup fails without being contacted, the others go on.
TEST_F(FleetCli, RestorePutsEachGatewaysOwnBackupBackAndSkipsThoseWithout) {
    const QString saved = dir.filePath(QStringLiteral("saved"));
    checkedReport(fleet(QStringList{QStringLiteral("backup"), saved,
                                    QStringLiteral("--include-secrets"), QStringLiteral("--json")} +
                        targetArgs()));
    // Edited since: every gateway's device name and daylight saving.
    for (const auto& g : gateways) {
        // Works on a copy, which is why it has to be handed back with setState(). The value 3
        // differs from the 1 that the backup holds, so a restore that skips the clock would be
        // noticed.
        ojson state = g->state();
        state["plant"]["unit_name"] = "Moved away";
        state["clock"]["rtc_dst"] = 3;
        g->setState(state);
    }
    const QStringList restore{QStringLiteral("restore"), saved};
    // "ADDRESS" of the report, ':' made '_', in the backup folder.
    const auto missing = [&](const ojson& address) {
        // Both values go into one arg() call, which fills the places in a single pass, so a
        // percent sign in the folder path cannot be taken for a place marker.
        return QStringLiteral("no backup file %1/%2.json")
            .arg(saved, QString::fromStdString(address.get<std::string>()).replace(':', '_'));
    };
    const ojson wrongPassword = "127.0.0.1:" + std::to_string(gateways[2]->wsPort());

    // The dry run: the review under each restored gateway's line, nothing written.
    clearRequests();
    const CliResult dry = fleet(restore + QStringList{QStringLiteral("--dry-run")} + targetArgs());
    EXPECT_EQ(dry.status, 1) << dry.err;
    for (const auto& cmds : commands())
        EXPECT_FALSE(wrote(cmds));
    const QString out = QString::fromStdString(dry.out);
    // The line break inside the expected text is deliberate: the review has to begin directly
    // under the gateway's own line.
    EXPECT_TRUE(
        out.contains(QStringLiteral("Plant 1  Dry run: nothing was written to the gateway.\n"
                                    "    Plant file: upload ")))
        << dry.out;
    EXPECT_TRUE(out.contains(QStringLiteral("\n    Device Name: \"Moved away\" → \"Gateway 1\"\n")))
        << dry.out;
    EXPECT_TRUE(out.contains(missing(wrongPassword) + QStringLiteral(" (nothing written)\n")))
        << dry.out;

    // The backup at the start did contact gateway 3 and failed at its login. The check further
    // down that gateway 3 received no request depends on a record that starts empty here.
    clearRequests();
    const CliResult r = fleet(restore + QStringList{QStringLiteral("--json")} + targetArgs());
    EXPECT_EQ(r.status, 1) << r.err;
    const ojson report = ojson::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 5u) << r.out;
    for (size_t i : {0u, 1u, 4u}) {
        EXPECT_EQ(report[i]["ok"], true) << report[i].dump();
        EXPECT_EQ(report[i]["written"], "fully written");
    }
    // The closed port and the gateway with the wrong password had no backup made.
    for (size_t i : {2u, 3u})
        EXPECT_EQ(report[i]["error"], missing(report[i]["address"]).toStdString());
    EXPECT_EQ(report[3]["address"], wrongPassword);
    EXPECT_EQ(report[3]["written"], "nothing written");
    EXPECT_TRUE(gateways[2]->requests().empty()) << "a target without a backup is not contacted";
    for (int k : {1, 2, 4}) {
        const ojson state = gateways[static_cast<size_t>(k - 1)]->state();
        EXPECT_EQ(state["plant"]["unit_name"], "Gateway " + std::to_string(k));
        EXPECT_EQ(state["clock"]["rtc_dst"], 1) << k;
    }
    // Gateway 3 still carries the edit made above, which shows that the restore left it alone.
    EXPECT_EQ(gateways[2]->state()["plant"]["unit_name"], "Moved away");
    EXPECT_NE(r.err.find("3 fully written, 0 partly written, 2 not written"), std::string::npos)
        << r.err;
}

// Addresses move (DHCP, units swapped round): a backup restores only onto the gateway whose
// MAC address it holds. Another gateway's is refused with both MAC addresses named and nothing
// written there; the others go on.
TEST_F(FleetCli, RestoreRefusesAnotherGatewaysBackupAndWritesNothingThere) {
    const QString saved = dir.filePath(QStringLiteral("saved"));
    checkedReport(fleet(QStringList{QStringLiteral("backup"), saved, QStringLiteral("--json")} +
                        targetArgs()));
    // Gateways 1 and 2 swapped their addresses.
    const auto file = [&](int k) {
        // The path under which restore looks for gateway k's backup, whatever the file there holds
        // after the swap.
        return QDir(saved).filePath(QStringLiteral("127.0.0.1_%1.json")
                                        .arg(gateways[static_cast<size_t>(k - 1)]->wsPort()));
    };
    // QFile::rename does not overwrite an existing file, so the swap goes by way of a third name.
    const QString parked = file(1) + QStringLiteral(".parked");
    ASSERT_TRUE(QFile::rename(file(1), parked));
    ASSERT_TRUE(QFile::rename(file(2), file(1)));
    ASSERT_TRUE(QFile::rename(parked, file(2)));
    clearRequests();
    const CliResult r = fleet(QStringList{QStringLiteral("restore"), saved} + targetArgs());
    EXPECT_EQ(r.status, 1) << r.err;
    const QStringList lines = QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r.out;
    // 3 - k is the other one of the pair: 2 for gateway 1 and 1 for gateway 2. After the swap
    // file(1) holds the backup of gateway 2, so the message gives that MAC address as the file's
    // and gateway 1's as the gateway's.
    for (int k : {1, 2}) {
        const QString own = zelvo::sim::fleetMember(k).macAddress;
        const QString other = zelvo::sim::fleetMember(3 - k).macAddress;
        EXPECT_TRUE(lines[k - 1].endsWith(
            QStringLiteral("failed: %1: plant.info.mac_address: is %2, the gateway's is %3: the "
                           "file is another gateway's backup (nothing written)")
                .arg(file(k), other, own)))
            << lines[k - 1].toStdString();
    }
    // Indexed by gateway: 0 and 1 are the swapped pair, 3 is gateway 4, whose backup is its own
    // and goes through. In the lines of the report gateway 4 is index 4.
    const auto cmds = commands();
    EXPECT_FALSE(wrote(cmds[0]));
    EXPECT_FALSE(wrote(cmds[1]));
    EXPECT_TRUE(wrote(cmds[3]));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("Application restart!"))) << r.out;
}

// Refusals before any gateway is contacted: exit 2, the reason named, no request sent.
struct Refusal {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters
    // and digits.
    const char* name;
    const char* targets;   // null: the fixture's
    const char* passwords; // null: the fixture's
    // Applied in either case: to the passwords text given here, or to the fixture's own file when
    // there is none.
    mode_t passwordsMode;
    const char* message;
};

// Brings the running gateways of the fixture together with the parameter, so a contact made by
// mistake would be seen in their records.
class FleetRefusal : public FleetCli, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FleetRefusal, NothingIsContacted) {
    const Refusal& c = GetParam();
    // PORT becomes the port of gateway 1, which is running. The good line in front of a bad one
    // thus points at a gateway that would notice being contacted.
    if (c.targets)
        write(QStringLiteral("targets"),
              QString::fromUtf8(c.targets).replace(QStringLiteral("PORT"),
                                                   QString::number(gateways[0]->wsPort())));
    if (c.passwords)
        write(QStringLiteral("passwords"), QString::fromUtf8(c.passwords), c.passwordsMode);
    else
        ::chmod(QFile::encodeName(passwordsPath).constData(), c.passwordsMode);
    const CliResult r = fleet(QStringList{QStringLiteral("status")} + targetArgs());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    for (const auto& cmds : commands())
        EXPECT_TRUE(cmds.empty());
    // The passwords in the cases start with "secret-". A malformed line is reported by its number
    // and the wanted form, and its text must not be quoted, because it may hold a password.
    EXPECT_EQ(r.err.find("secret-"), std::string::npos) << r.err;
}

// Line numbers in the messages count comments and blank lines too: in MalformedTargetLine the
// entry without a tab comes after a good line, a blank one and a note, hence targets:4. In
// BadAddress the port 99999 lies above 65535, the highest there is. The first line is valid in
// these files, so the whole file has to be checked before any gateway is contacted.
INSTANTIATE_TEST_SUITE_P(
    Cases, FleetRefusal,
    ::testing::Values(Refusal{"PasswordsReadableByOthers", nullptr, nullptr, 0644,
                              "may be read by others (mode 0644)"},
                      Refusal{"PasswordsReadableByGroup", nullptr, nullptr, 0640,
                              "may be read by others (mode 0640)"},
                      Refusal{"MalformedTargetLine",
                              "127.0.0.1:PORT\tPlant 1\n\n# note\n127.0.0.1:PORT Plant 2\n",
                              nullptr, 0600, "targets:4: wants HOST[:PORT]<TAB>PLANT NAME"},
                      Refusal{"BadAddress", "127.0.0.1:PORT\tPlant 1\nhost:99999\tPlant 2\n",
                              nullptr, 0600, "targets:2: \"host:99999\" is not HOST[:PORT]"},
                      Refusal{"PlantWithoutPassword",
                              "127.0.0.1:PORT\tPlant 1\n127.0.0.1:1\tPlant 9\n", nullptr, 0600,
                              "no password for plant \"Plant 9\""},
                      Refusal{"MalformedPasswordLine", nullptr,
                              "Plant 1\tsecret-1\nPlant 2 secret-2\n", 0600,
                              "passwords:2: wants PLANT NAME<TAB>PASSWORD"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Starts the command without waiting for it, sends the signal once the first gateway has received
// its Modbus write, then collects the result. With one job the remaining four targets are still
// waiting at that moment.
TEST_F(FleetCli, CtrlCStartsNoFurtherGatewayAndEndsTheOneUnderWayAfterItsExchange) {
    // One gateway at a time; the first one's Modbus write is answered late, so Ctrl-C comes
    // while that exchange is under way.
    gateways[0]->setScenario(*zelvo::sim::parseScenario(QStringLiteral("slow:300@37x1")));
    const QString file = write(QStringLiteral("settings.json"), QStringLiteral("{}"));
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    startCli(p,
             QStringList{QStringLiteral("fleet"), QStringLiteral("apply"), file,
                         QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--json")} +
                 targetArgs(),
             cliEnvironment(QStringLiteral("10")));
    // True once command 37 has reached the first gateway, whether or not it has been answered.
    const auto modbusWriteSent = [this] {
        for (const ojson& entry : gateways[0]->requests())
            if (entry["request"].is_object() && entry["request"].value("cmd", 0) == 37)
                return true;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    // The time limit ends the loop if the write does not come, and the assertion after it turns
    // that into a failure before any signal is sent.
    while (!modbusWriteSent() && waited.elapsed() < kCliRunTimeoutMs)
        QThread::msleep(2);
    ASSERT_TRUE(modbusWriteSent());
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    const CliResult r = finishCli(p);
    EXPECT_EQ(r.status, 1) << r.err;
    const ojson report = ojson::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_array()) << r.out << r.err;
    ASSERT_EQ(report.size(), 5u);
    // The delayed exchange is allowed to finish and the run stops ahead of the next write, so the
    // gateway counts as partly written.
    EXPECT_EQ(report[0]["written"], "partly written");
    EXPECT_EQ(report[0]["error"], "interrupted before the next write");
    // The Modbus write was the last one the first gateway received.
    EXPECT_EQ(commands()[0].back(), 37);
    // The closed port and the wrong password give the same text as the others here, since no
    // connection to them was tried.
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(report[i]["error"], "not contacted (interrupted)");
        EXPECT_EQ(report[i]["written"], "nothing written");
    }
    EXPECT_TRUE(gateways[1]->requests().empty());
    EXPECT_NE(r.err.find("interrupted"), std::string::npos);
    EXPECT_NE(r.err.find("0 fully written, 1 partly written, 4 not written"), std::string::npos)
        << r.err;
}

} // namespace

int main(int argc, char** argv) {
    // Created ahead of the tests, because the simulated gateways and the child processes rely on
    // Qt facilities that expect an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
