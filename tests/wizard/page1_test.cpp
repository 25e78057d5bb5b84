// The plant configuration page against the simulated gateway.
#include "page12_fixture.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/plant/page1.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace zelvo::wizard::testing {
namespace {

using Page1Test = Page12Fixture;

// A label that was never shown may not have been polished yet. Polishing applies the style and any
// style sheet first, so the palette read next holds the colour the user would see.
QColor textColour(QLabel* label) {
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// Runs show under a German default locale, so the English "Tue, 05 Mar" in the reset line proves
// that the day and month names don't follow the system language.
TEST_F(Page1Test, ShowFillsTheFieldsFromTheSnapshotInEnglish) {
    // A default-constructed QLocale takes the current default, so this saves what line-up the
    // process had before the German one is set.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Disabled beforehand so that the later check sees show itself enable the button.
    b2->setEnabled(false);
    Page1 page(ctx, area);
    // A page that was built but not yet shown has its poll flagged as stopped; show clears the
    // flag.
    EXPECT_TRUE(page.stop_threads);
    EXPECT_EQ(page.show(), 1);
    // Restored before the first check on the fields. The default locale belongs to the whole
    // process, and the tests that follow would inherit the German one.
    QLocale::setDefault(before);

    EXPECT_TRUE(b2->isEnabled());
    EXPECT_FALSE(page.stop_threads);
    EXPECT_EQ(page.widgets().plantname->text(), "Demo plant");
    EXPECT_EQ(page.widgets().password->text(), "demo1234");
    EXPECT_EQ(page.widgets().password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page.widgets().PlantCategory->text(), "Dairy");
    EXPECT_EQ(page.widgets().devicename->text(), "Boiler room");
    EXPECT_EQ(page.widgets().serialcode->text(), "SN-0001");
    EXPECT_EQ(page.widgets().vendorLine->text(), "Vendor ID: V-1001");
    EXPECT_EQ(page.widgets().brockername->text(), "");
    EXPECT_EQ(page.widgets().plantIdLine->text(), "Plant ID: P-7F3A9C21");
    EXPECT_TRUE(page.widgets().plantIdLine->isReadOnly());
    EXPECT_EQ(page.widgets().deviceIdLine->text(), "Device ID: 0A1B2C3D4E5F60718293A4B");
    EXPECT_EQ(page.widgets().buildLine->text(), "Build: 1.9.4-r2231");
    EXPECT_EQ(page.widgets().resetLine->text(), "Last reset: Tue, 05 Mar 2024 06:12:44");
    EXPECT_EQ(page.widgets().macLine->text(), "Mac address: 3C:71:BF:12:34:56");
    EXPECT_EQ(page.widgets().labserv->text(), "Internet Status: Connected to Zelvo");
    EXPECT_EQ(textColour(page.widgets().labserv), QColor(Qt::black));
    EXPECT_FALSE(page.widgets().sync->isChecked());
    EXPECT_TRUE(page.widgets().brocker->isChecked());
    // The first status step ran within show; nothing else was asked.
    EXPECT_EQ(sentCommands(true), std::vector<int>{30});
    // Compares the exact text on the wire, closing carriage return included. Command 30 goes out
    // without a space after the colon, unlike command 20, whose text the category test pins with
    // spaces.
    EXPECT_EQ(raw(30), std::vector<std::string>{"js {\"cmd\":30}\r"});
}

// Entries and ticks follow different rules on a second show: text already in an entry stays, an
// emptied entry is filled from the snapshot, and both check boxes are set from the snapshot
// whatever the user did to them.
TEST_F(Page1Test, ShowFillsOnlyEmptyEntriesAndResetsTheTicks) {
    Page1 page(ctx, area);
    page.show();
    page.widgets().PlantCategory->setText("Typed");
    page.widgets().brockername->setText("broker.example");
    page.widgets().sync->setChecked(true);
    page.widgets().brocker->setChecked(false);
    page.widgets().plantname->clear();
    page.show();
    EXPECT_EQ(page.widgets().PlantCategory->text(), "Typed");
    EXPECT_EQ(page.widgets().plantname->text(), "Demo plant");
    EXPECT_EQ(page.widgets().brockername->text(), "broker.example");
    EXPECT_FALSE(page.widgets().sync->isChecked());
    EXPECT_TRUE(page.widgets().brocker->isChecked());
    // The poll was running: the second show started none.
    EXPECT_EQ(statusRequests(), 1);
}

// Records with missing or odd values must not stop the page. An absent vendor id leaves its line
// blank, label and all, and a reset time that is no date is shown as it came.
TEST_F(Page1Test, UnusualRecordsShowWhatTheyCan) {
    ojson state = sim::SimulatedGateway::defaultState();
    state["plant"]["curr_controller_id"] = "00000000000000000000000";
    state["plant"].erase("vendor_id");
    state["system"]["reset_time"] = "yesterday";
    // The page fills its fields from the link's snapshot, so the changed state has to be read into
    // it before show.
    useState(state);
    Page1 page(ctx, area);
    page.show();
    EXPECT_EQ(page.widgets().deviceIdLine->text(), "");
    EXPECT_EQ(page.widgets().vendorLine->text(), "");
    EXPECT_EQ(page.widgets().resetLine->text(), "Last reset: yesterday");
}

// Each code gets a fresh state and a fresh page, so neither a text nor a colour can carry over
// from the case before. The codes 5 and -4 lie on either side of the known range 0 to -3 and share
// one fallback text.
TEST_F(Page1Test, StatusCodesSetTextAndColour) {
    struct Case {
        int code;
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {0, "Internet Status: Connected to Zelvo", false},
        {-1, "Internet Not Connected", true},
        {-2, "Ethernet cable not connected", true},
        {-3, "IP address error", true},
        {5, "boo", true},
        {-4, "boo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        useState(stateWith("internet", "status", c.code));
        Page1 page(ctx, area);
        page.show();
        EXPECT_EQ(page.widgets().labserv->text(), c.text);
        EXPECT_EQ(textColour(page.widgets().labserv), c.red ? QColor(Qt::red) : QColor(Qt::black));
        // The page keeps the code as received even when it has no text of its own for it: after 5
        // the label reads "boo" but the stored code is still 5.
        EXPECT_EQ(page.cmd30(), c.code);
    }
}

// A reply that can't be decoded counts as no news: the last good code, its text and its colour all
// stay, while the poll keeps running.
TEST_F(Page1Test, UndecodableStatusKeepsTheLastCode) {
    // Starts from -2 rather than 0 so that a slip to either the connected text or the unknown text
    // would be noticed.
    useState(stateWith("internet", "status", -2));
    Page1 page(ctx, area);
    page.show();
    ASSERT_EQ(page.widgets().labserv->text(), "Ethernet cable not connected");
    s_gateway->setScenario({sim::Fault::NotJson, 30});
    // Taken after show, whose own status step has already been counted. Three ticks must then add
    // exactly three requests, so bad replies neither stop the poll nor cause extra tries.
    const int before = statusRequests();
    // tickPoll returns once the next timer is armed, so each step has dealt with its reply before
    // the next one starts.
    for (int tick = 1; tick <= 3; ++tick)
        ASSERT_TRUE(tickPoll()) << tick;
    EXPECT_EQ(statusRequests(), before + 3);
    EXPECT_EQ(page.widgets().labserv->text(), "Ethernet cable not connected");
    EXPECT_EQ(textColour(page.widgets().labserv), QColor(Qt::red));
    EXPECT_EQ(page.cmd30(), -2);

    // Once the gateway answers again, its new code shows.
    s_gateway->clearScenario();
    page.hide(Direction::Back); // (stops the poll; the state change below is read on show)
    useState(stateWith("internet", "status", 0));
    // Show runs a status step before it returns, so the new text can be checked without waiting or
    // firing a timer.
    page.show();
    EXPECT_EQ(page.widgets().labserv->text(), "Internet Status: Connected to Zelvo");
}

// With no earlier code to fall back on, the stored code stays empty and the label takes the same
// red text as a code the page doesn't know.
TEST_F(Page1Test, FirstStatusReplyUndecodableShowsTheUnknownText) {
    s_gateway->setScenario({sim::Fault::NotJson, 30});
    Page1 page(ctx, area);
    page.show();
    EXPECT_FALSE(page.cmd30().has_value());
    EXPECT_EQ(page.widgets().labserv->text(), "boo");
    EXPECT_EQ(textColour(page.widgets().labserv), QColor(Qt::red));
}

// Each save must leave the poll running, but two in a row, begun with a step in flight, must not
// leave two polls side by side.
TEST_F(Page1Test, SaveTwiceLeavesOnePoll) {
    Page1 page(ctx, area);
    page.show();
    page.widgets().PlantCategory->setText("Cheese");
    ASSERT_EQ(pollTimers.fire(), 1); // a status step under way as the saves begin
    page.SaveConfig();
    page.SaveConfig();
    EXPECT_FALSE(page.stop_threads);
    // Lets the step fired before the saves finish first; its request could otherwise arrive after
    // the list is cleared and spoil the counts below.
    letStepsLand();
    s_gateway->clearRequests();
    for (int tick = 1; tick <= 3; ++tick) {
        // A second poll would show up here: fire would return 2 instead of 1, and tickPoll would
        // be false.
        ASSERT_TRUE(tickPoll()) << tick;
        // One request per tick: 1, 2, then 3. A leftover step that rearmed itself would push the
        // count ahead of the tick.
        EXPECT_EQ(statusRequests(), tick);
    }
}

TEST_F(Page1Test, ASerialFaultDuringSaveIsLeftToTheFatalBox) {
    Page1 page(ctx, area);
    page.show();
    page.widgets().PlantCategory->setText("Cheese");
    s_gateway->clearRequests();
    // The gateway stays silent to command 20, the first one a save sends, so the fault strikes
    // before any other part of the save has gone out.
    s_gateway->setScenario({sim::Fault::Silent, 20});
    page.SaveConfig();
    s_gateway->clearScenario();
    // The serial link ends the tool with its own box: the action adds none, sends no more.
    EXPECT_EQ(s_fatal, std::vector<QString>{"Fatal Error 1"});
    // The fault was expected and has been checked. Without this, TearDown would find it in the
    // list and fail the test.
    s_fatal.clear();
    EXPECT_TRUE(dialogs.calls.empty());
    // Command 20 may appear more than once, but nothing else may follow it: neither the cloud
    // record (27) nor the reading back (19).
    ASSERT_FALSE(sentCommands().empty());
    for (int cmd : sentCommands())
        EXPECT_EQ(cmd, 20);
    // The failed save doesn't throw away what the user typed.
    EXPECT_EQ(page.widgets().PlantCategory->text(), "Cheese");
}

// The limit is 20 bytes of UTF-8, not 20 characters. The euro sign takes three bytes, so six of
// them and "ab" make 6 * 3 + 2 = 20 and pass, while seven make 21 and fail. Slash, hash and both
// quotes are refused; a backslash is allowed.
TEST_F(Page1Test, PlantNameValidation) {
    struct Case {
        QString name;
        bool accepted;
    };
    const Case cases[] = {
        {QString(20, u'a'), true},
        {QString(21, u'a'), false},
        {QString(6, QChar(0x20AC)) + "ab", true}, // 18 + 2 bytes
        {QString(7, QChar(0x20AC)), false},       // 7 characters, 21 bytes
        {"a\\b", true},
        {"a/b", false},
        {"a#b", false},
        {"a\"b", false},
        {"a'b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Checks the rule by itself, then the page with the same name, so that the two can't drift
        // apart.
        EXPECT_EQ(plantNameAccepted(c.name), c.accepted);

        Page1 page(ctx, area);
        page.show();
        // Drops the status request that show sent, leaving the save's own requests to be looked
        // at.
        s_gateway->clearRequests();
        page.widgets().plantname->setText(c.name);
        page.SaveConfig();
        EXPECT_EQ(lookOf(page.widgets().plantname), c.accepted ? Look::Standard : Look::Invalid);
        const auto commands = sentCommands();
        if (c.accepted) {
            // At least three, not exactly: 20, 27 and 19 belong to every accepted save, and a new
            // plant name adds the export's command 35.
            ASSERT_GE(commands.size(), 3u);
            EXPECT_EQ(sent()[0]["arg"]["plant_name"], c.name.toStdString());
        } else {
            EXPECT_TRUE(commands.empty());
        }
        // Refusals show no box; accepted new names lead to the export's save dialog only.
        for (const auto& call : dialogs.calls)
            EXPECT_EQ(call.kind, "saveFile");
        dialogs.calls.clear();
        // An accepted name is now stored in the gateway. Going back to the default state makes the
        // next case start from "Demo plant" again.
        useState(sim::SimulatedGateway::defaultState());
    }
}

// The save checks all the fields before it gives up, so one press marks each bad one instead of
// stopping at the first.
TEST_F(Page1Test, ThreeRefusedFieldsAreMarkedInOnePress) {
    Page1 page(ctx, area);
    page.show();
    s_gateway->clearRequests();
    page.widgets().plantname->setText("bad/name");
    page.widgets().password->clear();
    page.widgets().devicename->clear();
    page.SaveConfig();
    EXPECT_EQ(lookOf(page.widgets().plantname), Look::Invalid);
    EXPECT_EQ(lookOf(page.widgets().password), Look::Invalid);
    EXPECT_EQ(lookOf(page.widgets().devicename), Look::Invalid);
    // Status requests are counted here too, so the gateway has received nothing whatever.
    EXPECT_TRUE(sent(true).empty());
    EXPECT_TRUE(dialogs.calls.empty());
    // The check boxes reach the cloud record even when nothing is sent.
    page.widgets().sync->setChecked(true);
    page.SaveConfig();
    EXPECT_EQ(snapshot().Jcmd26["mqtt_send_all_reg"], true);

    // Mended, the three go back to the standard look.
    page.widgets().plantname->setText("Demo plant");
    page.widgets().password->setText("demo1234");
    page.widgets().devicename->setText("Boiler room");
    page.SaveConfig();
    EXPECT_EQ(lookOf(page.widgets().plantname), Look::Standard);
    EXPECT_EQ(lookOf(page.widgets().password), Look::Standard);
    EXPECT_EQ(lookOf(page.widgets().devicename), Look::Standard);
    // Name and password are back to what the record holds, so the save ends with the reading back
    // and no export (35) follows.
    EXPECT_EQ(sentCommands(), (std::vector<int>{20, 27, 19}));
}

// Changing the category, unit name or cloud settings leaves the plant the same plant: its id is
// sent along unchanged. A new name or password is what leads to an export.
TEST_F(Page1Test, SaveOfTheCategoryKeepsThePlantIdAndExportsNothing) {
    Page1 page(ctx, area);
    page.show();
    s_gateway->clearRequests();
    page.widgets().PlantCategory->setText("Cheese");
    page.widgets().devicename->setText("Cellar");
    page.widgets().brockername->setText("mqtt.example");
    page.widgets().brocker->setChecked(false);
    page.widgets().sync->setChecked(true);
    page.SaveConfig();

    EXPECT_EQ(sentCommands(), (std::vector<int>{20, 27, 19}));
    // Indexes follow the order checked above: 0 is the plant record (20), 1 the cloud record (27),
    // 2 the reading back (19).
    const auto requests = sent();
    const ojson& plant = requests[0]["arg"];
    // The keys are compared in order as well as by name, so moving a field in the request makes
    // this fail.
    EXPECT_EQ(keys(plant),
              (std::vector<std::string>{"plant_name", "plant_password", "plant_cat",
                                        "plant_part_num", "plant_id", "vendor_id", "unit_name"}));
    EXPECT_EQ(plant["plant_id"], "P-7F3A9C21");
    EXPECT_EQ(plant["vendor_id"], "V-1001");
    EXPECT_EQ(plant["plant_cat"], "Cheese");
    EXPECT_EQ(plant["unit_name"], "Cellar");
    // Pins the text as sent, with a space after each colon and comma. A parsed comparison would
    // not notice a change in spacing.
    EXPECT_EQ(raw(20).at(0),
              "js {\"cmd\": 20, \"arg\": {\"plant_name\": \"Demo plant\", \"plant_password\": "
              "\"demo1234\", \"plant_cat\": \"Cheese\", \"plant_part_num\": \"SN-0001\", "
              "\"plant_id\": \"P-7F3A9C21\", \"vendor_id\": \"V-1001\", \"unit_name\": "
              "\"Cellar\"}}\r");
    const ojson& cloud = requests[1]["arg"];
    EXPECT_EQ(keys(cloud),
              (std::vector<std::string>{"cloud_enabled", "use_default_broker", "custom_broker",
                                        "mqtt_send_haccp", "mqtt_send_all_reg", "mqtt_send_alive",
                                        "mqtt_send_first_connection", "mqtt_send_reconnected"}));
    EXPECT_EQ(cloud["cloud_enabled"], 1); // copied as received
    EXPECT_EQ(cloud["use_default_broker"], false);
    EXPECT_EQ(cloud["custom_broker"], "mqtt.example");
    EXPECT_EQ(cloud["mqtt_send_all_reg"], true);
    EXPECT_EQ(cloud["mqtt_send_reconnected"], true);
    EXPECT_EQ(requests[2], ojson::parse(R"({"cmd":19})"));
    EXPECT_TRUE(dialogs.calls.empty());

    // The page shows what the gateway now holds.
    EXPECT_EQ(page.widgets().PlantCategory->text(), "Cheese");
    EXPECT_EQ(snapshot().Jcmd19["plant_cat"], "Cheese");
    EXPECT_EQ(page.widgets().devicename->text(), "Cellar");
    EXPECT_EQ(page.widgets().brockername->text(), "mqtt.example");
    EXPECT_TRUE(page.widgets().sync->isChecked()); // from the updated cloud record
    EXPECT_FALSE(page.widgets().brocker->isChecked());
}

// With a new password the old plant id no longer fits, so the save sends an empty one and then
// offers the new plant file for export, as command 35 after the usual three.
TEST_F(Page1Test, NewPasswordSendsAnEmptyPlantIdAndExports) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("plant"); // no extension: ".bin" is added
    dialogs.fileAnswers.push_back(target);
    Page1 page(ctx, area);
    page.show();
    s_gateway->clearRequests();
    page.widgets().password->setText("n3w-secret");
    page.SaveConfig();

    EXPECT_EQ(sentCommands(), (std::vector<int>{20, 27, 19, 35}));
    EXPECT_EQ(sent()[0]["arg"]["plant_id"], "");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "saveFile");
    // The proposed name is made from the device name "Boiler room", not from the plant name.
    EXPECT_EQ(dialogs.calls[0].text, "Zelvo Boiler room config.bin");
    EXPECT_EQ(dialogs.calls[0].filter, "");
    QFile file(target + ".bin");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The gateway holds the plant file as Base64 text, while the exported file holds the decoded
    // bytes.
    const auto expected = QByteArray::fromBase64(
        QByteArray::fromStdString(s_gateway->state()["plant_file"].get<std::string>()));
    // Guards the comparison below, which would also hold if both sides were empty.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_NE(snapshot().Jcmd19["plant_id"], "P-7F3A9C21"); // the gateway made a new one
}

TEST_F(Page1Test, ExportPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Page1 page(ctx, area);
    page.show();

    // An unsaved plant name: a warning without title and nothing sent.
    s_gateway->clearRequests();
    // The field now differs from the record. The export would deliver the gateway's saved plant,
    // not the one on screen, so the page asks for a save first.
    page.widgets().plantname->setText("Other plant");
    page.SaveFileConf();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "warning");
    EXPECT_EQ(dialogs.calls[0].title, "");
    EXPECT_EQ(dialogs.calls[0].text, "Save configuration befor exporting");
    EXPECT_TRUE(sent().empty());

    // Cancelled: asked, nothing written.
    page.widgets().plantname->setText("Demo plant");
    dialogs.calls.clear();
    page.SaveFileConf();
    // The plant file is fetched before the user is asked where to put it, so command 35 has gone
    // out even though the chooser was cancelled.
    EXPECT_EQ(sentCommands(), std::vector<int>{35});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // A chosen file with an extension is written as named, replacing what it held.
    const QString target = dir.filePath("mine.dat");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Old content that differs from the plant file: any of it left behind after the export
        // would break the comparison below.
        old.write(QByteArray(10000, 'x'));
    }
    dialogs.fileAnswers.push_back(target);
    // Goes through the button this time, which also proves that it is connected to the export.
    page.widgets().exportButton->click();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toBase64().toStdString(),
              s_gateway->state()["plant_file"].get<std::string>());
}

// The plant file opens the plant: only its owner may read the exported copy, whatever the
// umask, also when it replaces a file anyone could read.
TEST_F(Page1Test, TheExportedPlantFileIsTheOwnersAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("plant.bin");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Makes the old file readable by group and others, so the test fails if the export merely
        // keeps the permissions of the file it replaces.
        old.setPermissions(old.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    // With this mask a plainly created file would come out as 0666 less 022, that is 0644 and
    // readable by all. The mask belongs to the whole process, so it is put back straight after the
    // export.
    const mode_t mask = ::umask(022);
    dialogs.fileAnswers.push_back(target);
    Page1 page(ctx, area);
    page.show();
    page.SaveFileConf();
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask 0777 strips the file type from the mode and leaves the permission bits: read and
    // write for the owner, nothing for the rest.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().isEmpty());
}

TEST_F(Page1Test, AnEmptyPlantFileIsAWarningNotAFile) {
    ojson state = sim::SimulatedGateway::defaultState();
    state["plant_file"] = "";
    useState(state);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file name stands ready, so an export that went on regardless would create the file. The
    // single recorded call, a warning, shows that the chooser never opened.
    dialogs.fileAnswers.push_back(dir.filePath("plant.bin"));
    Page1 page(ctx, area);
    page.show();
    page.SaveFileConf();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "warning");
    EXPECT_EQ(dialogs.calls[0].title, "Warning");
    EXPECT_EQ(dialogs.calls[0].text, "The gateway's plant file is empty: nothing was exported");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(Page1Test, ExportAbandonsAnUndecodableReply) {
    Page1 page(ctx, area);
    page.show();
    s_gateway->setScenario({sim::Fault::NotJson, 35});
    page.SaveFileConf();
    // Neither a message nor the save dialog: the export ends at the reply.
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Page1Test, EraseThenSaveSendsNoVendorId) {
    Page1 page(ctx, area);
    page.show();
    s_gateway->clearRequests();
    // No answer is scripted, which the dialogs take as OK, so the erase goes ahead.
    page.Erase();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "okCancel");
    EXPECT_EQ(dialogs.calls[0].title, "Zelvo");
    EXPECT_EQ(dialogs.calls[0].text, "The plant data will be erased");

    // After the erase (12) the page reads the plant record again (19); the fields and the snapshot
    // checked below come from that reply.
    EXPECT_EQ(sentCommands(), (std::vector<int>{12, 19}));
    const ojson erase = sent()[0];
    EXPECT_EQ(erase["arg"]["chunk_index"], 1);
    EXPECT_EQ(erase["arg"]["controllers"][0]["EraseSection"], 10);
    EXPECT_EQ(page.widgets().vendorLine->text(), "");
    EXPECT_EQ(snapshot().Jcmd19["vendor_id"], "");
    EXPECT_EQ(page.widgets().plantname->text(), "");             // the gateway forgot it
    EXPECT_EQ(page.widgets().devicename->text(), "Boiler room"); // refilled from the new record

    s_gateway->clearRequests();
    page.widgets().plantname->setText("Fresh");
    page.widgets().password->setText("pw");
    dialogs.fileAnswers.clear(); // the export that follows is cancelled
    page.SaveConfig();
    ASSERT_FALSE(sent().empty());
    // The key is left out altogether, not sent empty. Compare the category test, where a known
    // vendor id is part of the same request.
    EXPECT_FALSE(sent()[0]["arg"].contains("vendor_id"));
}

// Two ways for an erase to come to nothing: the user declines, or the snapshot lists no
// controllers to erase. In both the fields keep their text.
TEST_F(Page1Test, EraseCancelledOrWithoutControllersSendsNothing) {
    {
        Page1 page(ctx, area);
        page.show();
        s_gateway->clearRequests();
        dialogs.okAnswers.push_back(false);
        page.widgets().eraseButton->click();
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(page.widgets().plantname->text(), "Demo plant");
    }
    dialogs.calls.clear();
    useState(stateWith("plant", "plant_name", "Demo plant")); // fresh snapshot
    // Has to come after useState, which reads the snapshot anew and would fill this record again.
    snapshot().Jcmd11Full = {};
    Page1 page(ctx, area);
    page.show();
    s_gateway->clearRequests();
    page.Erase();
    EXPECT_TRUE(sent().empty());
    // One call, and it is the error: without controllers the user isn't even asked to confirm.
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "error");
    EXPECT_EQ(page.widgets().plantname->text(), "Demo plant");
}

// Takes one page through three pop-ups: closed without a file, refused by the gateway, and
// accepted. Each ends with the pop-up gone, whatever the outcome.
TEST_F(Page1Test, UploadPopup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("plant.bin");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 2 bytes, 10 for "plant file" and 1 more make 13.
    const QByteArray bytes("\x00\x01plant file\xff", 13);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Page1 page(ctx, area);
    page.show();
    s_gateway->clearRequests();

    // Without a file the button only closes the pop-up.
    page.widgets().uploadButton->click();
    // QPointer turns null when the pop-up is destroyed, so the test can wait for that without
    // touching a dead object.
    QPointer<UploadPopup> popup = page.popup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isWindow());
    EXPECT_FALSE(popup->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(popup->windowTitle().isEmpty());
    EXPECT_EQ(popup->widgets().entrypassword->echoMode(), QLineEdit::Password);
    popup->widgets().uploadButton->click();
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); }));
    EXPECT_TRUE(sent().empty());

    // Wrong password: command 34, then "Wrong password or name".
    page.ReadFileConf();
    popup = page.popup();
    ASSERT_TRUE(popup);
    // Queued before the click, because the chooser opens and takes its answer within it.
    dialogs.fileAnswers.push_back(path);
    popup->widgets().selectButton->click();
    ASSERT_EQ(dialogs.calls.back().kind, "openFile");
    EXPECT_EQ(dialogs.calls.back().title, "Select file");
    EXPECT_EQ(dialogs.calls.back().filter, "config files (*.bin);;all files (*.*)");
    popup->widgets().entryplant->setText("Demo plant");
    popup->widgets().entrypassword->setText("wrong");
    popup->widgets().uploadButton->click();
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); }));
    // A refused upload stops at 34; the plant record isn't read again.
    EXPECT_EQ(sentCommands(), std::vector<int>{34});
    EXPECT_EQ(dialogs.calls.back().kind, "error");
    EXPECT_EQ(dialogs.calls.back().title, "Error");
    EXPECT_EQ(dialogs.calls.back().text, "Wrong password or name");

    // Accepted: 34 with the file in Base64, then 19; the page shows the record again.
    s_gateway->clearRequests();
    // Show would keep text already in the entry. Finding "Demo plant" here at the end therefore
    // proves that an accepted upload overwrites it from the record.
    page.widgets().plantname->setText("typed");
    page.ReadFileConf();
    popup = page.popup();
    dialogs.fileAnswers.push_back(path);
    // Calls the page's own methods for choosing and uploading, where the round before clicked the
    // pop-up's buttons.
    page.askfile();
    popup->widgets().entryplant->setText("Demo plant");
    popup->widgets().entrypassword->setText("demo1234");
    // Counted after the chooser has opened, so an equal count later means that the successful
    // upload showed no box.
    const auto callsBefore = dialogs.calls.size();
    page.hidewin();
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); }));
    EXPECT_EQ(sentCommands(), (std::vector<int>{34, 19}));
    const ojson upload = sent()[0]["arg"];
    EXPECT_EQ(keys(upload),
              (std::vector<std::string>{"plant_name", "plant_password", "plant_file"}));
    EXPECT_EQ(upload["plant_file"], bytes.toBase64().toStdString());
    EXPECT_EQ(s_gateway->state()["plant_file"], bytes.toBase64().toStdString());
    EXPECT_EQ(dialogs.calls.size(), callsBefore);
    EXPECT_EQ(page.widgets().plantname->text(), "Demo plant");
}

// Going forward is refused while the category, serial code or password differs from the record.
// The broker name isn't part of that check: changing it alone lets the user leave.
TEST_F(Page1Test, HideForwardAsksForUnsavedChanges) {
    struct Case {
        const char* what;
        const char* field; // which entry to change
        QString value;
        bool leaves;
    };
    const Case cases[] = {
        {"nothing changed", nullptr, {}, true},
        {"category changed", "category", "Other", false},
        {"serial code changed", "serial", "SN-9", false},
        {"password changed", "password", "x", false},
        {"broker name changed", "broker", "mqtt.example", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.calls.clear();
        Page1 page(ctx, area);
        page.show();
        if (c.field) {
            const std::string f = c.field;
            QLineEdit* e = f == "category"   ? page.widgets().PlantCategory
                           : f == "serial"   ? page.widgets().serialcode
                           : f == "password" ? page.widgets().password
                                             : page.widgets().brockername;
            e->setText(c.value);
        }
        EXPECT_EQ(page.hide(Direction::Fort), c.leaves);
        // The poll stops when the page is left and carries on when it stays, so a refused move
        // must leave the flag clear and a timer armed.
        EXPECT_EQ(page.stop_threads, c.leaves);
        EXPECT_EQ(page.frame()->isHidden(), c.leaves);
        if (c.leaves) {
            EXPECT_TRUE(dialogs.calls.empty());
        } else {
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].kind, "error");
            EXPECT_EQ(dialogs.calls[0].title, "");
            EXPECT_EQ(dialogs.calls[0].text, "Save canfiguration before leaving!");
            EXPECT_TRUE(page.pollScheduled());
        }
    }
}

TEST_F(Page1Test, HideForwardRefusesEmptyRequiredFieldsOfAnEmptyRecord) {
    ojson state = sim::SimulatedGateway::defaultState();
    // Empty in the record and therefore in the field too, so the two agree and nothing counts as
    // changed. The refusal can come from nowhere but the empty field.
    state["plant"]["unit_name"] = "";
    useState(state);
    Page1 page(ctx, area);
    page.show();
    EXPECT_FALSE(page.hide(Direction::Fort));
}

// Going back asks nothing, even with unsaved text, and drops what was typed and shown.
TEST_F(Page1Test, HideBackAlwaysLeavesAndForgetsThisGateway) {
    Page1 page(ctx, area);
    page.show();
    page.widgets().PlantCategory->setText("unsaved");
    page.widgets().brockername->setText("mqtt.example");
    EXPECT_TRUE(page.hide(Direction::Back));
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(page.stop_threads);
    const Page1::Widgets& w = page.widgets();
    // Show fills empty entries and keeps the rest, so any text left here would turn up on the page
    // as if it belonged to the next gateway.
    for (QLineEdit* e :
         {w.plantname, w.password, w.PlantCategory, w.devicename, w.serialcode, w.brockername})
        EXPECT_EQ(e->text(), "");
    EXPECT_EQ(w.vendorLine->text(), "");
    EXPECT_EQ(page.widgets().deviceIdLine->text(), "");
}

} // namespace
} // namespace zelvo::wizard::testing
