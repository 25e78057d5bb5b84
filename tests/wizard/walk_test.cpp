// End to end: the window on the simulated gateway over a pseudo-terminal, Next through every
// page with edits on the way, "Configure", and the gateway's log and state afterwards.
#include "frame_fixture.h"
#include "menu_choice.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/apply/page6.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// Drives the whole wizard as an installer would, through its Next button, and then compares three
// views of the same edits: the review lines, the commands sent and the state the simulated gateway
// ends with. Edits are made while their page is on show, since Next is what checks a page and
// moves on. The request log is cleared just before "Configure", so the command check covers the
// apply alone. The test ends once the recorder sees the tool finish with status 0.
TEST(WalkThrough, EveryPageThenConfigureWritesTheGatewayAndRestartsIt) {
    SerialGateway gateway;
    ASSERT_TRUE(gateway.started()) << gateway.error().toStdString();
    const FixedPortEnumerator ports = gateway.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    // A QPointer, because the window may already have deleted itself by the final delete, which
    // then does nothing.
    QPointer<MainWindow> w = new MainWindow(testOptions(ports, dialogs, end));
    ASSERT_TRUE(w->started());
    w->show();
    for (int page : {2, 3}) {
        w->nextButton()->click();
        ASSERT_EQ(w->navigation()->visible(), page);
    }
    // A name on Com 1 and the custom device moved to an address on the network.
    Page3* controllers = w->page3();
    // Row 1 of both lists is used below; stopping here avoids indexing past the end if the
    // gateway's default devices change.
    ASSERT_GE(controllers->widgets().statusdev[1].size(), 2u);
    ASSERT_GE(controllers->widgets().statusdev[4].size(), 2u);
    controllers->widgets().statusdev[1][1]->name->setText(QStringLiteral("Pump 2"));
    controllers->widgets().statusdev[4][1]->Add->setText(QStringLiteral("20"));
    controllers->widgets().statusdev[4][1]->com_port->setText(QStringLiteral("192.168.1.10"));
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 4);
    Page4* ip = w->page4();
    // 300 is above 255, the highest value of an address byte, so Next must stay on page 4 until
    // the address is corrected.
    ip->widgets().ipaddress->setText(QStringLiteral("192.168.1.300"));
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 4) << "a refused address keeps the page";
    ip->widgets().ipaddress->setText(QStringLiteral("192.168.1.60"));
    ip->widgets().dns2->setText(QStringLiteral("1.1.1.1"));
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 5);

    const Page5::Widgets& modbus = w->page5()->widgets();
    modbus.boot_delay->setText(QStringLiteral("45"));
    menutest::choose(modbus.operation, QStringLiteral("Raw bridge"));
    // Port before baud rate: the rate is entered for the port on show, and the review below
    // expects it under com2.
    menutest::choose(modbus.rtu_port, QStringLiteral("com2"));
    menutest::choose(modbus.rtu_baud, QStringLiteral("4800"));
    w->nextButton()->click();
    ASSERT_EQ(w->navigation()->visible(), 6);
    const QStringList review = w->page6()->reviewLines();
    EXPECT_TRUE(review.contains("Modbus Delay after boot: 30 → 45"))
        << review.join('\n').toStdString();
    EXPECT_TRUE(review.contains("Modbus com2 Baud rate: 9600 → 4800"));
    EXPECT_TRUE(review.contains("Modbus Operation mode: Cloud → Raw bridge"));
    EXPECT_TRUE(review.contains(R"(Com 1 Addr. 2 "Pump B": name "Pump B" → "Pump 2")"));
    EXPECT_TRUE(review.contains(
        R"(Devices Addr. 2 "Custom RTU": address 17 → 20, port bus 1 → 192.168.1.10)"));

    gateway.gateway().clearRequests();
    w->page6()->widgets().configureButton->click();
    // The apply and the restart take time, so the test waits for the recorded end before it looks
    // at anything.
    ASSERT_TRUE(waitUntil([&] { return end.calls > 0; }));
    EXPECT_EQ(end.status, 0);
    const auto shown = dialogs.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, "warning");
    EXPECT_EQ(shown.back().title, "Warning");
    EXPECT_EQ(shown.back().text, "Application restart!");

    std::vector<int> writes;
    // Polls can fall between the writes at varying moments, so they are filtered out to leave a
    // sequence that can be compared.
    for (int cmd : gateway.commands())
        if (cmd != 30 && cmd != 11) // status and controller list polls
            writes.push_back(cmd);
    // Fourteen times 12, then 37, 14, 22 and 31. Comparing whole vectors fixes count and order, so
    // a missing, repeated or reordered write fails.
    std::vector<int> expected(14, 12);
    expected.insert(expected.end(), {37, 14, 22, 31});
    EXPECT_EQ(writes, expected);
    const auto state = gateway.gateway().state();
    EXPECT_EQ(state["network"]["ip_addr"], "192.168.1.60");
    // The first server was not edited and must survive next to the new second one.
    EXPECT_EQ(state["network"]["dns"], sim::ojson({"192.168.1.1", "1.1.1.1"}));
    EXPECT_EQ(state["modbus"]["boot_delay"], 45);
    EXPECT_EQ(state["modbus"]["operation_mode"], 0);
    // One entry per port: com2 is the middle one, going from 9600 to 4800, while its neighbours
    // keep their rates.
    EXPECT_EQ(state["modbus"]["ports_rtu"]["baud_rate"], sim::ojson({19200, 4800, 38400}));
    // The gateway's list is flat, unlike the page's rows grouped by port: row [1][1] is entry 3
    // here, and row [4][1] is entry 10.
    EXPECT_EQ(state["controllers"][3]["unit_name"], "Pump 2");
    EXPECT_EQ(state["controllers"][10]["device_addr"], 20);
    EXPECT_EQ(state["controllers"][10]["com_port"], -1062731510) << "192.168.1.10";
    // The restart may still be running or already be over; in the second case the changed boot
    // count proves it.
    EXPECT_TRUE(gateway.gateway().restarting() ||
                state["system"]["boot_count"] !=
                    sim::SimulatedGateway::defaultState()["system"]["boot_count"]);
    delete w.data();
}

} // namespace
