// A replacement unit through the window: gateway A's backup made with "Save backup…", restored
// onto gateway B (same controllers, other names, DHCP) with "Restore from file…" and
// "Configure"; afterwards B holds A's settings member by member, and A's plant file, whichever
// plant B held before.
#include "frame_fixture.h"
#include "settings/documents/settings_file.h"
#include "wizard/pages/apply/page6.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/plant/page1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

using ojson = nlohmann::ordered_json;

// A window on `gateway`, walked with Next to the apply page.
QPointer<MainWindow> windowAtApply(const FixedPortEnumerator& ports, AnsweringDialogs& dialogs,
                                   EndRecorder& end) {
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end));
    w->show();
    for (int page = 2; page <= 6 && w->navigation()->visible() == page - 1; ++page)
        w->nextButton()->click();
    return w;
}

// What `gateway` holds, as `config get --include-secrets` reads it afresh, without what is one
// gateway's own by nature and never written: its ids, build and MAC address, its internal bus's
// names, and the address DHCP gave it.
ojson writableDocument(SerialGateway& gateway) {
    Timing timing = Timing::shrunk(20);
    timing.serialSilence = std::chrono::milliseconds(5);
    Link link(timing);
    link.setConsole([](const QString&) {});
    EXPECT_FALSE(link.openSerialPath(gateway.gateway().ptyPath()).failed());
    EXPECT_EQ(link.ReadDeviceUSB(), LinkFailure::None);
    const settings::Result<ojson> got = settings::gatewayDocument(link, true);
    EXPECT_TRUE(got) << got.error().toText().toStdString();
    ojson doc = got ? *got : ojson::object();
    doc["plant"].erase("info");
    doc["network"].erase("current_ip_addr");
    for (ojson& c : doc["controllers"])
        c.erase("info");
    return doc;
}

// B fresh from the box holds A's plant (the default one) or a plant of its own: then the plant
// file can only go in once B was given A's plant.
class RestoreOntoAnother : public ::testing::TestWithParam<bool> {};

TEST_P(RestoreOntoAnother, BackupOfAThroughTheWindowMakesBEqualToAMemberByMember) {
    const bool ownPlant = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SerialGateway a(1);
    SerialGateway b(1);
    ASSERT_TRUE(a.started()) << a.error().toStdString();
    ASSERT_TRUE(b.started()) << b.error().toStdString();

    ojson stateA = sim::SimulatedGateway::defaultState();
    stateA["plant"]["plant_cat"] = "Cheese";
    stateA["plant"]["unit_name"] = "Cellar";
    stateA["plant"]["plant_part_num"] = "SN-A";
    stateA["cloud"]["use_default_broker"] = false;
    stateA["cloud"]["custom_broker"] = "mqtt.a.example";
    stateA["cloud"]["mqtt_send_all_reg"] = true;
    stateA["plant_file"] = QByteArray("plant file of A").toBase64().toStdString();
    stateA["network"]["ip_addr"] = "192.168.7.20";
    stateA["network"]["dns"] = ojson::array({"192.168.7.1", "1.1.1.1"});
    stateA["modbus"]["boot_delay"] = 40;
    stateA["modbus"]["modbus_tcp"]["port"] = 1502;
    stateA["modbus"]["ports_rtu"]["timeout"] = ojson::array({700, 800, 900});
    stateA["modbus"]["modbus_rtu"]["timeout"] = 700;
    stateA["clock"]["rtc_dst"] = 2;
    stateA["clock"]["time_zone"] = 120;
    stateA["clock"]["sync_clock_with_cloud"] = false;
    stateA["controllers"][2]["online"] = false; // the virtual meter disabled
    a.gateway().setState(stateA);

    ojson stateB = sim::SimulatedGateway::defaultState();
    for (ojson& c : stateB["controllers"]) {
        if (c["com_port"] != 0) {
            c["unit_name"] = "B " + c["unit_name"].get<std::string>();
            c["serial_number"] = "B-SN";
        }
        c["device_id"] = "B-" + c["device_id"].get<std::string>();
    }
    stateB["controllers"][0]["unit_name"] = "B main board";
    stateB["plant"]["plant_id"] = "P-B";
    stateB["plant"]["curr_controller_id"] = "B0000000000000000000000";
    stateB["network"]["wlan_bssid"] = "3C:71:BF:00:00:0B";
    stateB["network"]["dhcp_enabled"] = true; // fresh from the box
    stateB["system"]["build"] = "1.9.5";
    if (ownPlant) {
        stateB["plant"]["plant_name"] = "Plant B";
        stateB["plant"]["plant_password"] = "B secret";
        stateB["plant_file"] = QByteArray("plant file of B").toBase64().toStdString();
    }
    b.gateway().setState(stateB);

    const QString backup = dir.filePath(QStringLiteral("gateway-a.json"));
    {
        const FixedPortEnumerator ports = a.ports();
        AnsweringDialogs dialogs;
        EndRecorder end;
        QPointer<MainWindow> w = windowAtApply(ports, dialogs, end);
        ASSERT_EQ(w->navigation()->visible(), 6);
        dialogs.fileAnswers = {backup};
        dialogs.okAnswers = {true}; // with the plant password and the plant file
        w->page6()->widgets().backupButton->click();
        ASSERT_EQ(dialogs.shown().back().kind, "information")
            << dialogs.shown().back().text.toStdString();
        delete w.data();
    }

    const FixedPortEnumerator ports = b.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    QPointer<MainWindow> w = windowAtApply(ports, dialogs, end);
    ASSERT_EQ(w->navigation()->visible(), 6);
    dialogs.fileAnswers = {backup};
    w->page6()->widgets().restoreButton->click();
    ASSERT_EQ(dialogs.shown().back().kind, "openFile") << dialogs.shown().back().text.toStdString();
    const QStringList review = w->page6()->reviewLines();
    EXPECT_FALSE(review.filter("Plant file: upload 15 bytes").isEmpty())
        << review.join('\n').toStdString();

    // The installer looks through the pages: each shows A's values, page 1 lets itself be left.
    for (int page = 5; page >= 1; --page) {
        w->prevButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page);
    }
    auto* plant = dynamic_cast<Page1*>(w->page1());
    ASSERT_TRUE(plant);
    EXPECT_EQ(plant->widgets().devicename->text(), "Cellar");
    EXPECT_FALSE(plant->widgets().saveButton->isEnabled());
    for (int page = 2; page <= 6; ++page) {
        w->nextButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page) << dialogs.shown().back().text.toStdString();
    }
    EXPECT_EQ(w->page4()->widgets().ipaddress->text(), "192.168.7.20");

    w->page6()->widgets().configureButton->click();
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0; }));
    EXPECT_EQ(dialogs.shown().back().text, "Application restart!");
    delete w.data();
    ASSERT_TRUE(b.gateway().waitUntilBack(std::chrono::seconds(10)));

    EXPECT_EQ(writableDocument(b), writableDocument(a));
    // What is B's own stayed B's.
    const ojson after = b.gateway().state();
    EXPECT_EQ(after["plant_file"], stateA["plant_file"]);
    // Another plant name and password make a new plant, with an id B's gateway gives it.
    if (ownPlant)
        EXPECT_NE(after["plant"]["plant_id"], "P-B");
    else
        EXPECT_EQ(after["plant"]["plant_id"], "P-B");
    EXPECT_EQ(after["network"]["wlan_bssid"], "3C:71:BF:00:00:0B");
    EXPECT_EQ(after["controllers"][0]["unit_name"], "B main board");
}

INSTANTIATE_TEST_SUITE_P(B, RestoreOntoAnother, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithAPlantOfItsOwn" : "WithAsPlant");
});

} // namespace
