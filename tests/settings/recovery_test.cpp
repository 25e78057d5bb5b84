// Edits not yet written as a settings file: only what differs, each change placed so that
// `config apply` puts it back where it was made; and the private folder such files go to.
#include "../gateway_suite.h"
#include "settings/documents/recovery.h"
#include "settings/documents/settings_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zelvo::settings {
namespace {

// Compares a held ApplyPlan with the plan the gateway's own records give, checks the document of
// differences, then lays that document over the untouched plan and expects the held plan again.
// One simulated gateway and link serve the whole suite, so SetUp puts the gateway back to its
// default state before it reads the snapshot, the Modbus record and, from both, the untouched
// plan. A second fixture needs no gateway: it points HOME and XDG_STATE_HOME at temporary folders
// and checks where the files land, their modes and what a failed write returns.
class RecoveryTest : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() {
        startSuite(sim::Options{}, Open::AsTheWindow, std::chrono::milliseconds(5));
    }

    void SetUp() override {
        zelvo::testing::GatewaySuite::SetUp();
        // A fatal failure in the base SetUp ends that function and not this one, so without this
        // test the lines below would go on to use a gateway and a link that may not be up.
        if (HasFatalFailure())
            return;
        // The state has to be in place before the read: the snapshot taken next is what the plans
        // and the expected documents are built from.
        s_gateway->setState(sim::SimulatedGateway::defaultState());
        ASSERT_EQ(s_link->ReadDeviceUSB(), LinkFailure::None);
        const Result<ModbusRecord> read = readModbusRecord(*s_link);
        // The first half asks whether the read succeeded, the second whether it brought a record.
        // The RTU timeout case dereferences the plan's Modbus ports, so the tests can't run
        // without one.
        ASSERT_TRUE(read && *read);
        modbus = *read;
        // Comes last because it is built from the snapshot and the Modbus record just read; taken
        // earlier it would describe the previous test's gateway.
        untouched = untouchedPlan(snap(), modbus);
    }

    static const DeviceSnapshot& snap() { return s_link->snapshot(); }
    // `untouched` is the baseline and `held` the plan with edits; a value equal in both leaves no
    // trace in the document.
    ojson fileOf(const ApplyPlan& held) const {
        return editsDocument(snap(), modbus, untouched, held);
    }
    // The document of a plan, password included: two plans that write the same have the same.
    ojson whole(const ApplyPlan& plan) const {
        return settingsDocument(snap(), plan, modbus, std::nullopt, true);
    }

    std::optional<ojson> modbus;
    ApplyPlan untouched;
};

TEST_F(RecoveryTest, WhatTheGatewayKeepsIsNoEdit) {
    struct Case {
        const char* name;
        std::function<void(ApplyPlan&)> hold;
    } cases[] = {
        {"untouched", [](ApplyPlan&) {}},
        // A controllers page that never filled its rows.
        {"no rows at all", [](ApplyPlan& p) { p.rows = {}; }},
        {"fewer rows than controllers", [](ApplyPlan& p) { p.rows[1].pop_back(); }},
        // As the erase pop-up leaves a row until the next refresh.
        {"a row's name emptied",
         [](ApplyPlan& p) {
             // An emptied name in a held row counts as a row not filled, not as a wish to clear
             // the name, so the document stays empty.
             p.rows[1][0].name.clear();
             p.rows[1][0].serialNumber.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for every case, so that one case's changes don't leak into the next.
        ApplyPlan held = untouched;
        c.hold(held);
        // No edit gives an empty object, not null and not a document with empty sections.
        EXPECT_EQ(fileOf(held), ojson::object());
    }
}

TEST_F(RecoveryTest, EachEditAloneAndPlacedAndTheFileRestoresIt) {
    // The first index of `rows` picks the group and the second the row counted from 0, while the
    // file counts positions from 1: `rows[1][1]` is com1 position 2, and `rows[4][1]` is devices
    // position 2.
    struct Case {
        const char* name;
        std::function<void(ApplyPlan&)> edit;
        const char* expected; // the whole file; empty: only the sections below are checked
        std::vector<std::string> sections;
    } cases[] = {
        {"a controller's name",
         [](ApplyPlan& p) { p.rows[1][1].name = "Renamed"; },
         R"({"controllers": [{"group": "com1", "position": 2, "name": "Renamed"}]})",
         {"controllers"}},
        {"a custom device's port alone",
         [](ApplyPlan& p) { p.rows[4][1].port = "10.0.0.9"; },
         R"({"controllers": [{"group": "devices", "position": 2, "port": "10.0.0.9"}]})",
         {"controllers"}},
        // A list of values goes whole: which one changed is its position.
        {"the second DNS server",
         [](ApplyPlan& p) { p.network.dns2 = "1.1.1.1"; },
         R"({"network": {"dns": ["192.168.1.1", "1.1.1.1"]}})",
         {"network"}},
        {"the netmask",
         [](ApplyPlan& p) { p.network.netmask = "255.255.0.0"; },
         R"({"network": {"subnet_mask": "255.255.0.0"}})",
         {"network"}},
        {"a new password, with the gateway it belongs to",
         [](ApplyPlan& p) { p.plant->password = "n3w-secret"; },
         "",
         {"plant"}},
        {"the second RTU port's timeout",
         [](ApplyPlan& p) {
             // The port's values are taken out, changed and stored back at the same index. Index 1
             // is the port the file calls com2, and the timeout is the one value expected beside
             // that name.
             RtuValues v = rtuAt(*p.modbus->portsRtu, 1);
             v.timeout = 2500;
             storeRtu(*p.modbus->portsRtu, 1, v);
         },
         R"({"modbus": {"rtu": [{"port": "com2", "timeout": 2500}]}})",
         {"modbus"}},
        {"daylight saving and a cloud flag",
         [](ApplyPlan& p) {
             // Switches between 1 and 2 so that the value differs from the gateway's whichever one
             // it held; a fixed value could happen to equal it and be no edit.
             p.clock.rtcDst = p.clock.rtcDst == 1 ? 2 : 1;
             p.cloud->sendAllRegisters = !p.cloud->sendAllRegisters;
         },
         "",
         {"cloud", "clock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyPlan held = untouched;
        c.edit(held);
        const ojson file = fileOf(held);
        // An empty literal starts with its terminating zero, so the exact comparison is skipped
        // for the cases that give no text.
        if (*c.expected) {
            EXPECT_EQ(file, ojson::parse(c.expected)) << file.dump();
        }
        // Collected in a vector so that order and surplus sections count too: the last case
        // expects cloud before clock, although its edit changes the clock first.
        std::vector<std::string> sections;
        for (const auto& item : file.items())
            sections.push_back(item.key());
        EXPECT_EQ(sections, c.sections) << file.dump();

        // `config apply` reads it over the untouched gateway and would write what was held.
        GatewaySettings settings{modbus, untouched};
        // The settings start again from the untouched plan, so whatever differs afterwards can
        // have come from the file alone.
        const Result<Done> laid = overlaySettingsFile(snap(), settings, file);
        ASSERT_TRUE(laid) << laid.error().toText().toStdString();
        // Comparing complete documents catches an edit the file dropped as well as one laid on the
        // wrong row, port or member.
        EXPECT_EQ(whole(settings.plan), whole(held));
    }
}

TEST_F(RecoveryTest, ANewPasswordComesWithTheGatewaysIdentifiers) {
    ApplyPlan held = untouched;
    held.plant->password = "n3w-secret";
    const ojson plant = fileOf(held)["plant"];
    EXPECT_EQ(plant["password"], "n3w-secret");
    EXPECT_EQ(plant["info"]["mac_address"], "3C:71:BF:12:34:56");
    // Two members, the password and `info`: the plant's unchanged values, such as its name, are
    // not carried along.
    EXPECT_EQ(plant.size(), 2u) << plant.dump();
}

// --- the folder ------------------------------------------------------------------------------

class RecoveryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid());
        ASSERT_TRUE(home.isValid());
        // The old values are taken before anything is overwritten, since TearDown puts them back
        // for the tests that follow in this process.
        m_state = qgetenv("XDG_STATE_HOME");
        m_home = qgetenv("HOME");
        // qgetenv gives an empty array both for an unset variable and for an empty one, so this
        // flag is what tells TearDown which of the two to restore.
        m_hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    void TearDown() override {
        if (m_hadState)
            qputenv("XDG_STATE_HOME", m_state);
        else
            qunsetenv("XDG_STATE_HOME");
        qputenv("HOME", m_home);
    }
    // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type. A path that can't be examined gives -1, which equals no mode a test expects.
    static int modeOf(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    QTemporaryDir state, home;
    // A fixed moment makes the file name predictable: it ends in 20240305-140709.
    const QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

private:
    QByteArray m_state, m_home;
    bool m_hadState = false;
};

TEST_F(RecoveryFolderTest, UnderTheStateFolderOwnerOnly) {
    struct Case {
        const char* name;
        std::optional<QString> stateHome; // none: unset
        QString base;                     // where the folder is expected
    } cases[] = {
        {"XDG_STATE_HOME", state.path(), state.path()},
        {"unset", std::nullopt, home.path() + "/.local/state"},
        {"not an absolute path", QStringLiteral("relative/state"), home.path() + "/.local/state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stateHome)
            qputenv("XDG_STATE_HOME", QFile::encodeName(*c.stateHome));
        else
            qunsetenv("XDG_STATE_HOME");
        const QString folder = c.base + "/zelvo-setup/unwritten";
        EXPECT_EQ(recoveryFolder(), folder);

        const ojson doc = ojson::parse(R"({"network": {"subnet_mask": "255.255.0.0"}})");
        const RecoveryFile first = writeRecoveryFile(doc, QStringLiteral("3C:71:BF:12:34:56"), now);
        ASSERT_FALSE(first.error) << first.error->toStdString();
        // The colons of the MAC address become hyphens in the name, and the time is written down
        // to the second.
        EXPECT_EQ(first.path, folder + "/edits-3C-71-BF-12-34-56-20240305-140709.json");
        EXPECT_EQ(modeOf(first.path), 0600);
        EXPECT_EQ(modeOf(folder), 0700);
        // The parent folder is made on the way and has to be closed to others as well, not just
        // the last folder of the path.
        EXPECT_EQ(modeOf(c.base + "/zelvo-setup"), 0700);
        const Result<ojson> read = readSettingsFile(first.path);
        ASSERT_TRUE(read) << read.error().toText().toStdString();
        EXPECT_EQ(*read, doc);

        // The same second again: a file of its own.
        const RecoveryFile second =
            writeRecoveryFile(doc, QStringLiteral("3C:71:BF:12:34:56"), now);
        ASSERT_FALSE(second.error);
        // The name is built from the identifier and the second, which are the same here, so the
        // second write has to find another name instead of replacing the first file.
        EXPECT_NE(second.path, first.path);
        EXPECT_TRUE(QFileInfo::exists(first.path));
        // The last two cases share the same base under `home`. Were the first one's file left
        // there, the next case's first write would find its name taken and the exact path expected
        // above would not match.
        QDir(c.base + "/zelvo-setup").removeRecursively();
    }
}

TEST_F(RecoveryFolderTest, AFolderMadeWiderEarlierIsMadeOwnerOnly) {
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    ASSERT_TRUE(QDir().mkpath(recoveryFolder()));
    ::chmod(QFile::encodeName(recoveryFolder()).constData(), 0755);
    // Without an identifier its part of the name goes together with its hyphen, which gives
    // edits-20240305-140709.json.
    const RecoveryFile file = writeRecoveryFile(ojson::object(), QString(), now);
    ASSERT_FALSE(file.error);
    EXPECT_EQ(modeOf(recoveryFolder()), 0700);
    EXPECT_EQ(QFileInfo(file.path).fileName(), "edits-20240305-140709.json");
}

TEST_F(RecoveryFolderTest, AFolderThatCannotBeMadeIsSaidAndNothingWritten) {
    // A file where the state folder should be: no one, not even root, makes a folder in it.
    const QString blocker = state.filePath("not-a-folder");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("XDG_STATE_HOME", QFile::encodeName(blocker));
    const RecoveryFile file = writeRecoveryFile(ojson::object(), QString(), now);
    ASSERT_TRUE(file.error);
    EXPECT_TRUE(file.error->contains(blocker)) << file.error->toStdString();
    // The path is filled in even on failure, so the caller can still say where the file would have
    // gone.
    EXPECT_TRUE(file.path.startsWith(blocker + "/zelvo-setup/unwritten/"));
    EXPECT_FALSE(QFileInfo::exists(file.path));
}

} // namespace
} // namespace zelvo::settings
