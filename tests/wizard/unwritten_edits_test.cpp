// Edits the pages hold and the gateway does not: kept as a file when a fatal fault ends the tool,
// named in the close question, and only while they are not written.
#include "frame_fixture.h"
#include "menu_choice.h"
#include "settings/documents/recovery.h"
#include "settings/documents/settings_reader.h"
#include "settings/sequences/config_apply.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/apply/page6.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// Runs the real main window against a simulated gateway, with XDG_STATE_HOME pointed at a
// temporary folder so that recovery files land there. Tests edit page fields, then end the tool
// through CloseForFatal or ask ask_quit, and check the recorded dialogs, the kept files and the
// commands the gateway received. start() has to come before the helpers that touch a page, since
// they go through the window it builds. Gateway, dialogs and folder live as long as one test, so a
// test that opens several windows counts dialogs from a starting point or clears what earlier
// rounds left.
int modeOf(const QString& path) {
    struct stat st {};
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // regular file with st_mode 0100600 gives 0600. A failed stat gives -1, which equals no mode,
    // so a missing path fails the comparison.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class UnwrittenEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.started()) << gateway.error().toStdString();
        ASSERT_TRUE(state.isValid());
        // Both the presence and the value are saved before the variable is replaced, because
        // qgetenv returns an empty array for an unset variable as well as for an empty one.
        m_hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        m_state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }
    void TearDown() override {
        // The window goes first, while the dialogs, ports and folder it was set up with still
        // exist. QPointer does not own it, but turns null if the window has already deleted
        // itself, and deleting null does nothing.
        delete window.data();
        if (m_hadState)
            qputenv("XDG_STATE_HOME", m_state);
        else
            qunsetenv("XDG_STATE_HOME");
    }

    void start() {
        // Lets a test call start() repeatedly: the previous window is gone before the next one
        // opens the same simulated port.
        delete window.data();
        window = new MainWindow(testOptions(ports, dialogs, end, &console));
        ASSERT_TRUE(window->started());
        ASSERT_EQ(window->navigation()->visible(), 1);
        window->show();
    }
    // The reference dies with the window, so fetch it again after start().
    Page1& page1() { return *static_cast<Page1*>(window->page1()); }
    // A new device name on the plant page, and a new netmask on the IP address page.
    void editTwoPages() {
        page1().widgets().devicename->setText(QStringLiteral("Cellar"));
        // The page must be shown before its field is set: showing fills the fields, and a page
        // that was not shown does not count as edited.
        window->page4()->show();
        window->page4()->widgets().netmask->setText(QStringLiteral("255.255.0.0"));
    }
    Page2& chooseOtherDst() {
        auto& page2 = *static_cast<Page2*>(window->page2());
        page2.show();
        // Picks an index that differs from the current one whatever the gateway holds: 1 becomes
        // 2, and everything else becomes 1. The choice is therefore a real edit even after an
        // earlier case has written a rule.
        const int other = page2.widgets().dstMenu->currentIndex() == 1 ? 2 : 1;
        page2.chooseDst(option_list.at(other));
        return page2;
    }
    // A folder that does not exist gives an empty list, the same as an empty folder.
    QStringList keptFiles() const {
        return QDir(settings::recoveryFolder()).entryList(QDir::Files);
    }

    SerialGateway gateway;
    // Initialised from gateway, so it must stay declared after it.
    FixedPortEnumerator ports = gateway.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    QStringList console;
    // A QPointer because the window can delete itself after a fatal close; tests also use its
    // turning null as the sign that it has gone.
    QPointer<MainWindow> window;
    QTemporaryDir state;

private:
    QByteArray m_state;
    bool m_hadState = false;
};

} // namespace

TEST_F(UnwrittenEditsTest, AFatalFaultKeepsTheEditsAndTheBoxSaysHowToRestoreThem) {
    // Each fault gets an emptied state folder and a new window, so exactly one kept file is
    // expected per round. The dialogs are shared by the rounds, hence the count taken beforehand.
    for (const FatalFault fault :
         {FatalFault::SerialLink, FatalFault::Snapshot, FatalFault::ControllersPoll}) {
        SCOPED_TRACE(toText(fault).toStdString());
        QDir(state.path()).removeRecursively();
        QDir().mkpath(state.path());
        const size_t before = dialogs.shown().size();
        start();
        editTwoPages();
        window->context().CloseForFatal(fault);

        const auto shown = dialogs.shown();
        ASSERT_EQ(shown.size(), before + 1);
        const auto& box = shown.back();
        EXPECT_EQ(box.kind, "error");
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.text, toText(fault));
        const QStringList files = keptFiles();
        ASSERT_EQ(files.size(), 1);
        const QString path = settings::recoveryFolder() + "/" + files[0];
        // Compared as a whole: the advice for the fault, the edited pages by number and title, the
        // path, and a command ending in that same path, so that it can be copied as it stands.
        EXPECT_EQ(box.detail,
                  whatToCheck(fault) +
                      "\n\nThe edits not yet written to the gateway (1. Plant Configuration, "
                      "4. IP Address) were kept in " +
                      path +
                      "\nOnce the gateway answers again, restore them with:\n"
                      "zelvo-cli --serial auto config apply " +
                      path);
        // Owner access alone, for the file as well as its folder.
        EXPECT_EQ(modeOf(path), 0600);
        EXPECT_EQ(modeOf(settings::recoveryFolder()), 0700);
        EXPECT_EQ(end.status, 1);

        // The file is what `config apply` reads, and it would write exactly the two edits.
        const settings::Result<ojson> read = settings::readSettingsFile(path);
        ASSERT_TRUE(read) << read.error().toText().toStdString();
        EXPECT_EQ((*read)["plant"]["device_name"], "Cellar");
        // The whole network object is compared, not just the netmask, so an unedited field
        // slipping into the file would fail here.
        EXPECT_EQ((*read)["network"], ojson::parse(R"({"subnet_mask": "255.255.0.0"})"));
        // Restored as the command line would: a link of its own, once the window has gone.
        ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
        Link link(testOptions(ports, dialogs, end).timing);
        ASSERT_FALSE(link.InitSerial(ports).failed());
        ASSERT_EQ(link.ReadDeviceUSB(), LinkFailure::None);
        // Opening the link and identifying the gateway send requests of their own; clearing them
        // leaves just those of the dry run for the check below.
        gateway.gateway().clearRequests();
        const settings::SettingsApplyResult dry = settings::applySettingsFile(link, *read, true);
        ASSERT_FALSE(dry.refused) << dry.refused->inFile(path).toText().toStdString();
        EXPECT_FALSE(dry.applied);
        // Exactly one review line may mention the new netmask; none would mean the edit was lost.
        EXPECT_EQ(dry.review.filter("255.255.0.0").size(), 1)
            << dry.review.join('\n').toStdString();
        for (int cmd : gateway.commands())
            EXPECT_TRUE(cmd == 30 || cmd == 36) << "a dry run only reads, but sent " << cmd;
    }
}

// Only pages shown count: here pages 2 to 5 were never filled (the IP address page's fields are
// empty), and the plant page holds what the gateway holds.
TEST_F(UnwrittenEditsTest, WithoutEditsNothingIsWrittenAndTheBoxIsAsAlways) {
    start();
    window->context().CloseForFatal(FatalFault::SerialLink);
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].detail, whatToCheck(FatalFault::SerialLink));
    // The folder itself must be absent, not merely empty. The fixture's temporary folder is new
    // for this test, so nothing older can be in it.
    EXPECT_FALSE(QFileInfo::exists(settings::recoveryFolder()));
}

TEST_F(UnwrittenEditsTest, AFileThatCannotBeWrittenIsSaidAndNoneClaimed) {
    // A regular file stands where the state folder should be, so no folder can be created beneath
    // it, whatever rights the user running the test has.
    const QString blocker = state.filePath("not-a-folder");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Replaces the value from SetUp; TearDown still restores the original, which was saved before
    // either change.
    qputenv("XDG_STATE_HOME", QFile::encodeName(blocker));
    start();
    editTwoPages();
    window->context().CloseForFatal(FatalFault::ControllersPoll);
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    // The advice for the fault must still come first, with the failed save added after a blank
    // line.
    EXPECT_TRUE(shown[0].detail.startsWith(whatToCheck(FatalFault::ControllersPoll) + "\n\n"));
    EXPECT_TRUE(shown[0].detail.contains(
        "The edits not yet written to the gateway (1. Plant Configuration, 4. IP Address) could "
        "not be kept in " +
        blocker + "/zelvo-setup/unwritten/"))
        << shown[0].detail.toStdString();
    // With no file there is nothing to restore, so neither the restore command nor a claim of
    // success may appear.
    EXPECT_FALSE(shown[0].detail.contains("zelvo-cli"));
    EXPECT_FALSE(shown[0].detail.contains("were kept"));
}

TEST_F(UnwrittenEditsTest, TheCloseQuestionNamesThePagesAndDefaultsToCancel) {
    // The expected default button follows the text: Ok when nothing would be lost, Cancel as soon
    // as a page is named, so that a hasty Enter keeps the window open.
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString text;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        {"nothing edited", [] {}, "The application will be closed", QMessageBox::Ok},
        {"plant and IP address pages", [this] { editTwoPages(); },
         "The application will be closed\n"
         "Not yet written to the gateway: 1. Plant Configuration, 4. IP Address",
         QMessageBox::Cancel},
        {"a daylight-saving rule chosen", [this] { chooseOtherDst(); },
         "The application will be closed\nNot yet written to the gateway: 2. Date and Time",
         QMessageBox::Cancel},
        // "Set time settings" writes it.
        {"a daylight-saving rule chosen and set",
         [this] { chooseOtherDst().widgets().setButton->click(); },
         "The application will be closed", QMessageBox::Ok},
        // A page left as it was filled counts as untouched.
        {"IP address page shown, edit undone",
         [this] {
             window->page4()->show();
             // Read after show(), which fills the field. Putting the same text back must clear the
             // edit, so what counts is the value and not whether the field was touched.
             const QString was = window->page4()->widgets().gateway->text();
             window->page4()->widgets().gateway->setText("10.0.0.1");
             window->page4()->widgets().gateway->setText(was);
         },
         "The application will be closed", QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case drops the edits of the one before, but the gateway is shared, so a
        // rule that was set stays written there.
        start();
        c.edit();
        // Counted after the edit, so a box raised by the edit itself is not taken for the close
        // question.
        const size_t before = dialogs.shown().size();
        // false answers the question with Cancel, which is why the window must not be closing at
        // the end.
        dialogs.okAnswers = {false};
        window->ask_quit();
        const auto shown = dialogs.shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().kind, "okCancel");
        EXPECT_EQ(shown.back().title, "Zelvo");
        EXPECT_EQ(shown.back().text, c.text);
        EXPECT_EQ(shown.back().defaultButton, c.defaultButton);
        EXPECT_FALSE(window->closing());
    }
}

// A gateway without Modbus settings: the apply page writes everything and the tool goes on;
// what it wrote is no longer unwritten, and what is edited afterwards is.
TEST_F(UnwrittenEditsTest, WhatTheApplyPageWroteIsNoLongerUnwritten) {
    ojson state = sim::SimulatedGateway::defaultState();
    state.erase("modbus");
    // Set before start(), so the window meets a gateway without Modbus settings from its first
    // read.
    gateway.gateway().setState(state);
    start();
    window->page4()->show();
    window->page4()->widgets().netmask->setText(QStringLiteral("255.255.0.0"));
    window->page3()->show(); // as the way to the apply page passes it
    window->page6()->show();
    window->page6()->configure();
    ASSERT_EQ(window->page6()->lastResult().end, settings::ApplyEnd::Done)
        << window->page6()->lastResult().line().toStdString();

    // One Cancel for each of the two questions asked below.
    dialogs.okAnswers = {false, false};
    window->ask_quit();
    EXPECT_EQ(dialogs.shown().back().text.toStdString(), "The application will be closed");

    // Only the IP address page is named afterwards, though its netmask was edited earlier too: the
    // page is now compared with what the apply wrote.
    window->page4()->widgets().dns2->setText("1.1.1.1");
    window->ask_quit();
    EXPECT_EQ(dialogs.shown().back().text.toStdString(),
              "The application will be closed\nNot yet written to the gateway: 4. IP Address");
}

// The close question asks every page for its settings; answered with Cancel, the installer
// finds the Modbus page as they left it: on the port they chose, with the values they typed.
TEST_F(UnwrittenEditsTest, TheCloseQuestionLeavesTheModbusPageOnThePortShown) {
    start();
    Page5& page = *window->page5();
    const Page5::Widgets& w = page.widgets();
    ASSERT_EQ(page.show(), 5);
    // The port is chosen before the baud rate and timeout, because those fields hold the values of
    // the port on show; in the other order they would be entered for a different port.
    menutest::choose(w.operation, QStringLiteral("Raw bridge"));
    menutest::choose(w.rtu_port, QStringLiteral("com2"));
    menutest::choose(w.rtu_baud, QStringLiteral("4800"));
    w.rtu_timeout->setText(QStringLiteral("700"));

    dialogs.okAnswers = {false};
    window->ask_quit();
    EXPECT_EQ(dialogs.shown().back().text,
              "The application will be closed\nNot yet written to the gateway: 5. Modbus");
    EXPECT_FALSE(window->closing());
    // Gathering the settings must not leave the menu on another port, nor reload the fields from
    // the gateway's values over the typed ones.
    EXPECT_EQ(menutest::choice(w.rtu_port), "com2");
    EXPECT_EQ(menutest::choice(w.rtu_baud), "4800");
    EXPECT_EQ(w.rtu_timeout->text(), "700");
}
