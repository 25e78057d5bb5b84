// The gateways' as-found records: where they go and how they are named, fifty kept, no secret in
// them, and one per gateway and run, kept before the first write, against the simulated gateway.
#include "../gateway_suite.h"
#include "settings/documents/records.h"
#include "settings/documents/settings_reader.h"
#include "settings/fields/action_run.h"
#include "settings/groups/gateway_info.h"
#include "settings/sequences/apply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zelvo::settings {
namespace {

// A fixed local time handed to the records in place of the clock, so file names can be foretold:
// 14:07:09 on 5 March 2024 gives 20240305T140709.
const QDateTime kFound(QDate(2024, 3, 5), QTime(14, 7, 9));

// The permission bits of a file or folder, or -1 when it cannot be looked up, which matches no
// expected mode.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hex digits and separators are what remains of the address, in upper case and with dashes. From
// "../../etc/3c:71" the dots, slashes and the t go, which leaves EC3C-71. When nothing remains, as
// with "../..", the folder is called unknown.
TEST(RecordNames, FolderByMacAndFileByTime) {
    const struct {
        const char* mac;
        const char* folder;
    } cases[] = {
        {"3c:71:bf:00:00:01", "/state/3C-71-BF-00-00-01"},
        {"3C-71-BF-AB-CD-EF", "/state/3C-71-BF-AB-CD-EF"},
        // What the gateway reports is outside input: it never leads out of the folder.
        {"../../etc/3c:71", "/state/EC3C-71"},
        {"../..", "/state/unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gatewayRecordsFolder(QStringLiteral("/state"), QString::fromLatin1(c.mac)),
                  QString::fromLatin1(c.folder))
            << c.mac;
    // Year first and fixed widths make the order of the names the order of the times; finding the
    // oldest and the newest record relies on it.
    EXPECT_EQ(recordFileName(kFound, RecordKind::AsFound), "20240305T140709-as-found.json");
}

// Keeps two records more than the limit, a minute apart, and expects the first two to be gone.
TEST(RecordFolder, FiftyKeptTheOldestDroppedOwnerOnly) {
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QString folder = state.filePath(QStringLiteral("gateways/3C-71-BF-00-00-01"));
    QStringList kept;
    for (int i = 0; i < kRecordsKept + 2; ++i) {
        const QDateTime at = kFound.addSecs(60 * i);
        const Result<QString> path = keepRecord(folder, ojson{{"n", i}}, at, RecordKind::AsFound);
        ASSERT_TRUE(path) << path.error().toText().toStdString();
        kept << QFileInfo(*path).fileName();
        EXPECT_EQ(modeOf(*path), 0600);
    }
    EXPECT_EQ(modeOf(folder), 0700);
    const QStringList files = recordFiles(folder, RecordKind::AsFound);
    // The list comes oldest first, so it equals the names kept in the loop without their first
    // two.
    EXPECT_EQ(files, kept.mid(2));
    EXPECT_EQ(newestRecord(folder, RecordKind::AsFound), QDir(folder).filePath(kept.last()));

    // Two records within one second keep each other, and the names still sort by time.
    const QDateTime last = kFound.addSecs(60 * (kRecordsKept + 1));
    const Result<QString> again = keepRecord(folder, ojson{{"n", -1}}, last, RecordKind::AsFound);
    ASSERT_TRUE(again);
    // The second record moves on to the next free second instead of overwriting the first.
    EXPECT_EQ(QFileInfo(*again).fileName(), recordFileName(last.addSecs(1), RecordKind::AsFound));
    EXPECT_EQ(recordFiles(folder, RecordKind::AsFound).size(), kRecordsKept);
}

// A plain file stands where the parent folder would have to be. That makes the creation fail for
// root as well, which taking away permissions would not.
TEST(RecordFolder, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir state;
    const QString blocker = state.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const Result<QString> path =
        keepRecord(blocker + "/3C-71", ojson::object(), kFound, RecordKind::AsFound);
    ASSERT_FALSE(path);
    EXPECT_TRUE(path.error().toText().contains(blocker)) << path.error().toText().toStdString();
}

// True needs a numeric cmd of a known read and no arg at all. Whatever is in doubt counts as a
// write: command 13 with an empty arg, the string "13", and text that is not JSON.
TEST(FixedReads, OnlyABareReadIsNoWrite) {
    const struct {
        const char* request;
        bool read;
    } cases[] = {
        {R"({"cmd":13})", true},
        {R"({"cmd": 36})", true},
        {R"({"cmd":35})", true},
        {R"({"cmd":22})", false},
        {R"({"cmd":13,"arg":{}})", false},
        {R"({"cmd":31,"arg":{"emulate_hard_reset":true}})", false},
        {R"({"cmd":"13"})", false},
        {"not json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFixedRead(QByteArray(c.request)), c.read) << c.request;
}

// Fixture for the records kept before a write. They are taken from the link's snapshot, so a test
// that changes the gateway's state has to go through useState() to have it read again.
class AsFoundTest : public zelvo::testing::GatewaySuite {
protected:
    // The snapshot read first waits out two lines the gateway never sends: briefly.
    static void SetUpTestSuite() {
        startSuite(sim::Options{}, Open::ByPath, std::chrono::milliseconds(20));
    }
    void SetUp() override {
        zelvo::testing::GatewaySuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(state.isValid());
        useState(sim::SimulatedGateway::defaultState());
    }
    // The order matters: the state is set, then read into the snapshot, and the log is cleared
    // last so that the read's own requests do not appear in commands().
    static void useState(const ojson& gatewayState) {
        s_gateway->clearScenario();
        s_gateway->setState(gatewayState);
        ASSERT_EQ(s_link->ReadDeviceUSB(), LinkFailure::None);
        s_gateway->clearRequests();
    }
    static std::vector<int> commands() {
        std::vector<int> out;
        for (const ojson& entry : s_gateway->requests())
            out.push_back(entry["request"].is_object() ? entry["request"].value("cmd", -1) : -1);
        return out;
    }
    // Worked out from the address in the snapshot, as the folder is named after the gateway.
    QString folder() const {
        return gatewayRecordsFolder(root(), gatewayMacAddress(s_link->snapshot()));
    }
    QString root() const { return state.filePath(QStringLiteral("gateways")); }
    // The plant write of a new device name.
    static QByteArray renameWrite(const char* name) {
        PlantIdentity plant = plantFromRecord(s_link->snapshot().Jcmd19);
        plant.unitName = QString::fromLatin1(name);
        return plantWrite(plant, s_link->snapshot().Jcmd19);
    }

    // A new folder for each test, so no record of an earlier one is found.
    QTemporaryDir state;
};

// One AsFoundRecords object stands for one run of the program and is shared by two actions. Each
// action calls its hook once, but the second call finds the record already kept and makes neither
// another file nor another Modbus read.
TEST_F(AsFoundTest, KeptOnceBeforeTheFirstWriteOfARun) {
    AsFoundRecords records(root(), [] { return kFound; });
    std::vector<std::optional<QString>> said;
    const auto action = [&] {
        auto run = std::make_unique<ActionRun>(*s_link);
        run->setBeforeFirstWrite([&] { said.push_back(records.beforeWrite(*s_link)); });
        return run;
    };
    auto first = action();
    first->read(fixedRequest(19));
    EXPECT_TRUE(recordFiles(folder(), RecordKind::AsFound).isEmpty()) << "a read keeps none";
    first->write(renameWrite("Renamed once"));
    first->write(renameWrite("Renamed twice"));
    action()->write(renameWrite("Renamed by another action"));

    // One Modbus read for the record, before the first write and never again.
    EXPECT_EQ(commands(), (std::vector<int>{19, 36, 20, 20, 20}));
    ASSERT_EQ(said.size(), 2u) << "once per action, before its first write";
    EXPECT_EQ(said[0], std::nullopt);
    EXPECT_EQ(said[1], std::nullopt);
    const QStringList files = recordFiles(folder(), RecordKind::AsFound);
    ASSERT_EQ(files, QStringList{recordFileName(kFound, RecordKind::AsFound)});
    const Result<ojson> record = readSettingsFile(QDir(folder()).filePath(files.first()));
    ASSERT_TRUE(record) << record.error().toText().toStdString();
    // The settings file says device_name where the gateway's own state says unit_name.
    EXPECT_EQ((*record)["plant"]["device_name"], "Boiler room") << "as found, not as written";
    // The time is stored with its offset from UTC; a local QDateTime written as an ISO date would
    // leave the offset out.
    EXPECT_EQ((*record)["recorded_at"],
              kFound.toOffsetFromUtc(kFound.offsetFromUtc()).toString(Qt::ISODate).toStdString());
    EXPECT_EQ((*record)["modbus"]["rtu"].size(), 3u);
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(QDir(folder()).filePath(files.first())), 0600);
}

// The plan repeats what the snapshot holds except for the first DNS server. The old address must
// then be in the record and the new one in the gateway, which shows that the record came first.
TEST_F(AsFoundTest, TheApplySequenceKeepsItBeforeItsFirstExchange) {
    AsFoundRecords records(root(), [] { return kFound; });
    ApplyHooks hooks;
    int calls = 0;
    hooks.beforeFirstWrite = [&] {
        ++calls;
        // Checked inside the hook, because the log fills up as soon as apply() goes on.
        EXPECT_TRUE(s_gateway->requests().empty()) << "nothing sent before it";
        EXPECT_EQ(records.beforeWrite(*s_link), std::nullopt);
    };
    ApplyPlan plan;
    plan.rows = rowsFromList(s_link->snapshot().Jcmd11Full);
    plan.clock = clockFromRecord(s_link->snapshot().Jcmd13);
    plan.network = networkFromRecord(s_link->snapshot().Jcmd21);
    plan.network.dns1 = QStringLiteral("1.0.0.1");
    apply(*s_link, plan, hooks);
    EXPECT_EQ(calls, 1);
    const std::optional<QString> newest = newestRecord(folder(), RecordKind::AsFound);
    ASSERT_TRUE(newest);
    const Result<ojson> record = readSettingsFile(*newest);
    ASSERT_TRUE(record);
    EXPECT_NE((*record)["network"].dump().find("192.168.1.1"), std::string::npos)
        << (*record)["network"].dump();
    EXPECT_EQ((*record)["network"].dump().find("1.0.0.1"), std::string::npos);
    EXPECT_EQ(s_gateway->state()["network"]["dns"][0], "1.0.0.1");
}

// Puts a known password and plant file into the gateway, then searches the raw bytes of the
// record, so a secret would be found under whatever member it was stored.
TEST_F(AsFoundTest, NoSecretIsKeptOnlyThePasswordsSaltedHash) {
    ojson gatewayState = sim::SimulatedGateway::defaultState();
    const QByteArray plantFile = QByteArray("plant-file-bytes-that-must-stay-home").repeated(4);
    gatewayState["plant"]["plant_password"] = "pw-Kept-Nowhere-42";
    gatewayState["plant_file"] = plantFile.toBase64().toStdString();
    // Reads the changed state into the snapshot; without it the record would hold the default
    // plant and the searches below would prove nothing.
    useState(gatewayState);

    AsFoundRecords records(root(), [] { return kFound; });
    ASSERT_EQ(records.beforeWrite(*s_link), std::nullopt);
    const std::optional<QString> path = newestRecord(folder(), RecordKind::AsFound);
    ASSERT_TRUE(path);
    const QByteArray bytes = bytesOf(*path);
    EXPECT_FALSE(bytes.contains("pw-Kept-Nowhere-42"));
    // The first 24 characters are enough to find a copy of the file that was cut short.
    EXPECT_FALSE(bytes.contains(plantFile.toBase64().left(24)));
    EXPECT_FALSE(bytes.contains("plant_file"));

    // Parsing throws on empty input, so the searches above cannot pass because the file was not
    // read.
    const ojson record = ojson::parse(bytes.toStdString());
    // Three answers: the same password, a different one (here by the case of one letter), or none
    // when the record has no hash to compare with.
    EXPECT_EQ(samePassword(record, QStringLiteral("pw-Kept-Nowhere-42")), true);
    EXPECT_EQ(samePassword(record, QStringLiteral("pw-kept-nowhere-42")), false);
    EXPECT_EQ(samePassword(ojson::object(), QStringLiteral("pw-Kept-Nowhere-42")), std::nullopt);
    // A fresh salt each time: two records of one password do not show that it is the same.
    const ojson other = asFoundRecord(s_link->snapshot(), std::nullopt, kFound);
    EXPECT_NE(other[kPasswordHashMember]["sha256"], record[kPasswordHashMember]["sha256"]);
}

// Keeping the record is an aid, not a condition: the reason for the failure reaches the caller,
// and the write is sent all the same.
TEST_F(AsFoundTest, ARecordThatCannotBeKeptIsSaidOnceAndStopsNothing) {
    const QString blocker = state.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    AsFoundRecords records(blocker, [] { return kFound; });
    std::vector<QString> said;
    ActionRun run(*s_link);
    run.setBeforeFirstWrite([&] {
        if (const auto why = records.beforeWrite(*s_link))
            said.push_back(*why);
    });
    EXPECT_TRUE(run.write(renameWrite("Written all the same")));
    // The failed attempt uses up the run's one try, so a second call reports nothing although no
    // record exists.
    EXPECT_EQ(records.beforeWrite(*s_link), std::nullopt) << "said once a run";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].contains(blocker)) << said[0].toStdString();
    EXPECT_EQ(s_gateway->state()["plant"]["unit_name"], "Written all the same");

    // A Modbus read without a usable reply: said the same way, and the write goes ahead.
    AsFoundRecords fresh(root(), [] { return kFound; });
    // Given without a count, so each try of the Modbus read gets this reply. It takes a new
    // AsFoundRecords, as the one above has already had its say.
    scenarios({"not-json@36"});
    const std::optional<QString> why = fresh.beforeWrite(*s_link);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains(QStringLiteral("command 36"))) << why->toStdString();
    // No record is written without its Modbus part, as it would look like one from a gateway that
    // has no such settings.
    EXPECT_TRUE(recordFiles(folder(), RecordKind::AsFound).isEmpty());
}

} // namespace
} // namespace zelvo::settings
