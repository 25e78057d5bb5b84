// The apply page's "Save backup…" and "Restore from file…" against the simulated gateway, with
// the real pages 1 to 5 taking a restore's values.
#include "page12_fixture.h"
#include "settings/documents/restore.h"
#include "wizard/pages/apply/page6.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/shell/page_plan.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace zelvo::wizard::testing {
namespace {

// Fixed so that the suggested backup name can be checked: 5 March 2024 becomes "20240305" in "Demo
// plant-Boiler room-20240305.json".
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));
// writeCommands() keeps these command numbers and drops the rest, so the reads of 35 and 36 that a
// backup makes don't count as writes. A write command missing here would slip past the "nothing
// written" checks.
const std::set<int> kWrites = {12, 14, 20, 22, 27, 31, 34, 37};

// Tests call build() themselves, as no SetUp() here does it. It leaves pages 1 to 5 walked and
// hidden and page 6 on show, ready for its buttons to be clicked.
class BackupRestoreTest : public Page12Fixture {
protected:
    // Every page built and walked once, as the navigation would, then the apply page shown.
    void build() {
        // A failed ASSERT returns from build() but not from the test that called it, which would
        // run on with p6 still null.
        ASSERT_TRUE(dir.isValid());
        // Set before the pages are constructed, so that none of them sees the real time.
        ctx.now = [] { return kNow; };
        p1 = std::make_unique<Page1>(ctx, area);
        p2 = std::make_unique<Page2>(ctx, area);
        p3 = std::make_unique<Page3>(ctx, area);
        p4 = std::make_unique<Page4>(ctx, area);
        p5 = std::make_unique<Page5>(ctx, area);
        p1->show();
        ASSERT_TRUE(p1->hide());
        p2->show();
        p2->hide();
        p3->show();
        p3->hide();
        p4->show();
        ASSERT_TRUE(p4->hide());
        ASSERT_EQ(p5->show(), 5);
        ASSERT_TRUE(p5->hide());
        // PlanPages gets plain pointers; the unique_ptr members keep ownership, so pages 1 to 5
        // must live as long as p6 works through the sources and sinks made from them.
        const PlanPages held{p1.get(), p2.get(), p3.get(), p4.get(), p5.get()};
        p6 = std::make_unique<Page6>(ctx, area, applySources(held), applySinks(held));
        ASSERT_EQ(p6->show(), 6);
        // The walk above has already used the gateway; both logs are emptied so that a test counts
        // from its own first click.
        s_gateway->clearRequests();
        dialogs.calls.clear();
    }

    // What pages 1 to 5 hold, as one settings document (with the password).
    ojson pages() {
        settings::ApplyPlan held;
        held.plant = p1->plantOnPage();
        held.cloud = p1->cloudOnPage();
        held.clock = p2->clockChoice();
        held.rows = p3->rowEdits();
        held.network = p4->networkSettings();
        held.modbus = p5->modbusSettings();
        return settings::settingsDocument(snapshot(), held, p5->gatewayRecord(), std::nullopt,
                                          true);
    }

    static std::vector<int> writeCommands() {
        std::vector<int> out;
        for (int cmd : sentCommands())
            if (kWrites.count(cmd))
                out.push_back(cmd);
        return out;
    }

    QString file(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(text));
        // f is flushed and closed as it goes out of scope, so the file is complete when the page
        // opens it.
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<Page1> p1;
    std::unique_ptr<Page2> p2;
    std::unique_ptr<Page3> p3;
    std::unique_ptr<Page4> p4;
    std::unique_ptr<Page5> p5;
    // Members are destroyed in reverse order, so p6 goes first, while the pages behind its sources
    // and sinks still exist.
    std::unique_ptr<Page6> p6;
};

TEST_F(BackupRestoreTest, SaveBackupWritesWhatConfigGetWritesAndAsksAboutTheSecrets) {
    build();
    for (QPushButton* b : {p6->widgets().backupButton, p6->widgets().restoreButton}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->focusPolicy(), p6->widgets().configureButton->focusPolicy());
        EXPECT_EQ(b->styleSheet(), p6->widgets().reportButton->styleSheet());
    }
    EXPECT_EQ(p6->widgets().backupButton->text(), QStringLiteral("Save backup…"));
    EXPECT_EQ(p6->widgets().restoreButton->text(), QStringLiteral("Restore from file…"));

    // umask() can't be read without setting it, so a value is set for a moment and the old one put
    // back. Files created later would otherwise get other permissions.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const struct {
        bool include; // the answer to the question
        QString chosen;
        // Differs from the chosen path when that has no suffix: "site" is written as "site.json".
        QString written;
        // A plain backup follows the umask, e.g. 0666 & ~022 = 0644. One with secrets must be 0600
        // even where the umask would let the group and others read it.
        unsigned mode;
        QString said;
    } cases[] = {
        {false, dir.filePath("site"), dir.filePath("site.json"), 0666u & ~mask,
         "Backup written to " + dir.filePath("site.json") + "."},
        {true, dir.filePath("secret.json"), dir.filePath("secret.json"), 0600u,
         "Backup written to " + dir.filePath("secret.json") +
             ", with the plant password and the plant file: only you may read it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        dialogs.calls.clear();
        dialogs.fileAnswers = {c.chosen};
        dialogs.okAnswers = {c.include};
        s_gateway->clearRequests();
        p6->widgets().backupButton->click();
        // File box, question about the secrets, closing message. This is an ASSERT because the
        // lines below index three entries.
        ASSERT_EQ(dialogs.calls.size(), 3u);
        EXPECT_EQ(dialogs.calls[0].kind, "saveFile");
        EXPECT_EQ(dialogs.calls[0].title, "Save backup");
        EXPECT_EQ(dialogs.calls[0].text, "Demo plant-Boiler room-20240305.json");
        EXPECT_EQ(dialogs.calls[0].filter, "JSON (*.json)");
        EXPECT_EQ(dialogs.calls[1].kind, "okCancel");
        EXPECT_EQ(dialogs.calls[1].defaultButton, QMessageBox::Cancel) << "no secrets by default";
        EXPECT_EQ(dialogs.calls[2].kind, "information");
        EXPECT_EQ(dialogs.calls[2].text, c.said);
        EXPECT_TRUE(writeCommands().empty()) << "a backup only reads the gateway";

        QFile f(c.written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Read afresh from the same gateway with the same choice about secrets, and compared byte
        // for byte with the file. This relies on the gateway's state not changing between the two
        // reads.
        const settings::Result<ojson> got = settings::gatewayDocument(*s_link, c.include);
        ASSERT_TRUE(got);
        EXPECT_EQ(text, settings::settingsFileText(*got));
        const ojson doc = ojson::parse(text.toStdString());
        // Comparing with c.include checks both ways: the members are there when asked for and
        // absent when not.
        EXPECT_EQ(doc["plant"].contains("password"), c.include);
        EXPECT_EQ(doc.contains("plant_file"), c.include);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.written).constData(), &st), 0);
        // st_mode also carries the file type; the mask leaves the permission bits, e.g. 0100600 &
        // 0777 = 0600.
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }

    // Cancelled: nothing asked of the gateway, no further box.
    dialogs.calls.clear();
    s_gateway->clearRequests();
    p6->widgets().backupButton->click();
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(sentCommands(true).empty());
}

TEST_F(BackupRestoreTest, ABackupThatCannotBeMadeIsSaidInOneErrorBoxAndNoFileIsLeft) {
    build();
    const struct {
        const char* scenario; // nothing: the gateway answers
        // The plant file is in the backup only with secrets, so the fault on command 35 needs true
        // here to show up.
        bool include;
        QString path;
        QString reason;
    } cases[] = {
        {"not-json@36", false, dir.filePath("a.json"),
         "the gateway's Modbus settings (command 36) could not be read in 3 tries: reply not "
         "JSON"},
        {"not-json@35", true, dir.filePath("b.json"),
         "the gateway's plant file (command 35) could not be read"},
        {nullptr, false, dir.filePath("missing/c.json"),
         "cannot write " + dir.filePath("missing/c.json") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The fault of an earlier case must not last into the next: the last case needs a gateway
        // that answers, so that the write is what fails.
        s_gateway->clearScenario();
        if (c.scenario)
            s_gateway->setScenario(*sim::parseScenario(QString::fromLatin1(c.scenario)));
        dialogs.calls.clear();
        dialogs.fileAnswers = {c.path};
        dialogs.okAnswers = {c.include};
        p6->widgets().backupButton->click();
        ASSERT_EQ(dialogs.calls.size(), 3u);
        EXPECT_EQ(dialogs.calls[2].kind, "error");
        EXPECT_EQ(dialogs.calls[2].title, "Error");
        EXPECT_EQ(dialogs.calls[2].text, "No backup was written: " + c.reason);
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    s_gateway->clearScenario();
    // Hidden entries are listed too, so a temporary file left under another name would be found,
    // as would a "missing" directory created on the way.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(BackupRestoreTest, ARefusedFileChangesNoPageAndNamesWhatItRefuses) {
    build();
    const ojson before = pages();
    const QStringList review = p6->reviewLines();
    const struct {
        // "member.json" pairs a category with a bad address (300 is above 255), so applying the
        // file piece by piece would show as a changed page. The text of "broken.json" is 10 bytes
        // long, so byte 11 is its end.
        const char* name;
        std::string text;
        QString said; // after the file's path
    } cases[] = {
        {"position.json", R"({"controllers": [{"group": "com2", "position": 9, "name": "X"}]})",
         ": controllers[0].position: the gateway has no controller 9 in com2"},
        {"member.json", R"({"plant": {"category": "Cheese"}, "network": {"dhcp": false,
                            "ip_addr": "192.168.1.300"}})",
         ": network.ip_addr: not a valid IPv4 address (static addressing)"},
        {"unknown.json", R"({"clock": {"daylight_saving": "Eu"}, "wifi": {}})",
         ": wifi: unknown member"},
        {"broken.json", "{\"plant\": ", ": not JSON (at byte 11)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name), c.text);
        dialogs.calls.clear();
        dialogs.fileAnswers = {path};
        s_gateway->clearRequests();
        p6->widgets().restoreButton->click();
        ASSERT_EQ(dialogs.calls.size(), 2u);
        EXPECT_EQ(dialogs.calls[0].kind, "openFile");
        EXPECT_EQ(dialogs.calls[0].title, "Restore from file");
        EXPECT_EQ(dialogs.calls[1].kind, "warning");
        EXPECT_EQ(dialogs.calls[1].text, path + c.said) << dialogs.calls[1].text.toStdString();
        EXPECT_EQ(host->restore(), nullptr);
        EXPECT_EQ(pages(), before);
        EXPECT_EQ(p6->reviewLines(), review);
        EXPECT_TRUE(p1->widgets().saveButton->isEnabled());
        EXPECT_TRUE(writeCommands().empty());
    }
}

TEST_F(BackupRestoreTest, APendingRestoreIsWhatThePagesShowAndConfigureWritesIt) {
    build();
    ojson doc = ojson::parse(R"({
        "plant": {"category": "Cheese", "device_name": "Cellar", "serial_code": "SN-9"},
        "cloud": {"send_all_registers": true},
        "controllers": [{"group": "com1", "position": 2, "name": "Pump 2"}],
        "network": {"dhcp": false, "ip_addr": "192.168.1.77"},
        "modbus": {"boot_delay": 45},
        "clock": {"sync_with_cloud": false}
    })");
    const QString path = file(QStringLiteral("restore.json"), doc.dump());
    dialogs.fileAnswers = {path};
    p6->widgets().restoreButton->click();
    ASSERT_TRUE(dialogs.calls.size() == 1u) << dialogs.calls.back().text.toStdString();
    ASSERT_NE(host->restore(), nullptr);
    EXPECT_TRUE(writeCommands().empty()) << "nothing is written before Configure";
    const QStringList review = p6->reviewLines();
    EXPECT_TRUE(review.contains("Com 1 Addr. 2 \"Pump B\": name \"Pump B\" → \"Pump 2\""))
        << review.join('\n').toStdString();
    EXPECT_TRUE(review.contains("Modbus Delay after boot: 30 → 45"));
    EXPECT_FALSE(review.filter("Cellar").isEmpty());
    EXPECT_TRUE(p6->widgets().reviewList->text().contains("Cellar"));

    // Every page shows the file's values, also once shown again.
    EXPECT_FALSE(p1->widgets().saveButton->isEnabled());
    p1->show();
    EXPECT_FALSE(p1->widgets().saveButton->isEnabled())
        << "the restore writes plant and cloud itself";
    EXPECT_EQ(p1->widgets().devicename->text(), "Cellar");
    EXPECT_TRUE(p1->widgets().sync->isChecked());
    EXPECT_TRUE(p1->hide()) << "the fields hold what the restore writes: nothing to save";
    p2->show();
    EXPECT_FALSE(p2->widgets().syncBox->isChecked());
    p2->hide();
    p4->show();
    EXPECT_EQ(p4->widgets().ipaddress->text(), "192.168.1.77");
    ASSERT_TRUE(p4->hide());
    ASSERT_EQ(p5->show(), 5);
    EXPECT_EQ(p5->widgets().boot_delay->text(), "45");
    ASSERT_TRUE(p5->hide());
    // The file's position 2 in com1, counted from 1, is index 1 within its group on page 3, and
    // entry 3 of the gateway's controllers checked below.
    EXPECT_EQ(p3->widgets().statusdev[1][1]->name->text(), "Pump 2");
    dialogs.calls.clear();

    // A field moved away from the file is an unsaved edit again.
    p1->show();
    p1->widgets().PlantCategory->setText(QStringLiteral("Dairy"));
    EXPECT_FALSE(p1->hide());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "Save canfiguration before leaving!");
    // Putting the file's value back is enough to leave again, so the page must compare values with
    // the restore and not just remember that a field was touched.
    p1->widgets().PlantCategory->setText(QStringLiteral("Cheese"));
    ASSERT_TRUE(p1->hide());

    // Configure writes plant and cloud first, then the usual sequence, and the restore ends.
    p6->show();
    s_gateway->clearRequests();
    p6->widgets().configureButton->click();
    EXPECT_EQ(closedFor, std::vector<QString>{"Application restart!"});
    std::vector<int> expected = {20, 27};
    // This overload inserts 14 copies of the value 12, not the two numbers. With 20 and 27 before
    // and four commands after, 20 writes are expected in this order.
    expected.insert(expected.end(), 14, 12);
    expected.insert(expected.end(), {37, 14, 22, 31});
    EXPECT_EQ(writeCommands(), expected);
    EXPECT_EQ(host->restore(), nullptr);
    const ojson state = s_gateway->state();
    EXPECT_EQ(state["plant"]["plant_cat"], "Cheese");
    EXPECT_EQ(state["plant"]["unit_name"], "Cellar");
    EXPECT_EQ(state["cloud"]["mqtt_send_all_reg"], true);
    EXPECT_EQ(state["clock"]["sync_clock_with_cloud"], false);
    EXPECT_EQ(state["network"]["ip_addr"], "192.168.1.77");
    EXPECT_EQ(state["modbus"]["boot_delay"], 45);
    EXPECT_EQ(state["controllers"][3]["unit_name"], "Pump 2");
    // The gateway is away for a while after Configure; page 1 is not shown until it answers again.
    ASSERT_TRUE(s_gateway->waitUntilBack(std::chrono::seconds(10)));
    p1->show();
    EXPECT_TRUE(p1->widgets().saveButton->isEnabled());
    p1->hide(Direction::Back);
}

} // namespace
} // namespace zelvo::wizard::testing
