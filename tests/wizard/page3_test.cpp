// The controllers page against the simulated gateway: menu, rows, refreshes, the poll,
// automatic addressing and the two pop-ups.
#include "page12_fixture.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/controllers/transfer_progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace zelvo::wizard::testing {
namespace {

// Runs the controllers page from the gateway's list to its widgets and back to the requests it
// sends. A test builds a list from the small JSON helpers, installs it before the page exists or
// changes it while the page is open, then works the menu, the rows and the pop-ups. Reads complete
// later than the tick that starts them, so tests wait for the refresh counter to move before they
// look at rows. Outcomes are read from the widgets, the gateway's request log and the scripted
// dialogs, which are emptied between cases where old entries would be counted again.
ojson controller(const char* name, long long port, int addr, bool online, const char* id = "DV-1") {
    return ojson{{"unit_name", name}, {"serial_number", ""}, {"emulated", false},
                 {"online", online},  {"com_port", port},    {"device_addr", addr},
                 {"device_id", id},   {"build", "2.3.7"},    {"packet_recv", 10},
                 {"packet_sent", 12}, {"status_code", 0},    {"log_records", 0}};
}

// Off line with status code 1. Automatic addressing must not take such a position as free: on,
// conflict, off gives address 3, not 2.
ojson conflict(const char* name, long long port, int addr) {
    ojson c = controller(name, port, addr, false);
    c["status_code"] = 1;
    return c;
}

// The Profile key is what sets this entry apart from an ordinary controller on line. It puts the
// row into group 4 whatever the port code says.
ojson custom(const char* name, long long port, int addr) {
    ojson c = controller(name, port, addr, true);
    c["Profile"] = "boiler_v2";
    return c;
}

// Common ground for the tests of rows, refreshes and pop-ups, and the base of the transfer tests.
// Its helpers separate the state a page starts from, the changes made while it is open, and the
// requests that result.
class Page3Test : public Page12Fixture {
protected:
    // The base set-up runs first because it prepares ctx and the window. The window has to be
    // shown: isVisible() is false for a widget whose parents are hidden, and many checks rely on
    // it.
    void SetUp() override {
        Page12Fixture::SetUp();
        ctx.waits = WizardTiming::shrunk(100);
        window->show();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before its own clean-up, so a fault still set on the
        // gateway is also removed here.
        s_gateway->clearScenario();
        Page12Fixture::TearDown();
    }

    // Starts from the default state so that the controllers alone differ. Tests call it before
    // they construct the page, whose show() then reads this list.
    void useControllers(const ojson& list) {
        ojson state = sim::SimulatedGateway::defaultState();
        state["controllers"] = list;
        useState(state);
    }
    // Starts from the gateway's present state, not the default one, and leaves the page's rows
    // alone. The page learns of the change at its next refresh.
    void changeGateway(const std::function<void(ojson&)>& change) {
        ojson state = s_gateway->state();
        change(state);
        s_gateway->setState(state);
    }
    // One poll tick, to its end.
    static void refresh(Page3& page) {
        // Taken before the tick, so a refresh that ends quickly is still seen as an increase. A
        // failed ASSERT leaves this helper only, not the calling test.
        const int before = page.refreshes();
        page.foo();
        ASSERT_TRUE(waitUntil([&] { return page.refreshes() > before; }));
    }
    // The text must match a menu entry exactly; findText() gives -1 otherwise and the menu loses
    // its selection. Choosing the entry that is already current emits no change, so tests that
    // need the view rebuilt go to another entry first.
    static void choose(Page3& page, const char* text) {
        page.widgets().menu->setCurrentIndex(
            page.widgets().menu->findText(QString::fromLatin1(text)));
    }
    // Keeps command 12, which carries both automatic addressing and erasing, in the order sent.
    // List reads and profile chunks are left out, so a poll in between does not disturb the
    // counts.
    static std::vector<ojson> writes() {
        std::vector<ojson> out;
        for (const ojson& r : sent())
            if (r.value("cmd", 0) == 12)
                out.push_back(r);
        return out;
    }
    // Command 11 is the read of the controller list.
    static int listReads() {
        int n = 0;
        for (int cmd : sentCommands())
            n += cmd == 11 ? 1 : 0;
        return n;
    }
    static QStringList menuTexts(const Page3& page) {
        QStringList out;
        for (int i = 0; i < page.widgets().menu->count(); ++i)
            out << page.widgets().menu->itemText(i);
        return out;
    }
};

TEST_F(Page3Test, ShowRefreshesAndLaysOutTheInternalBus) {
    Page3 page(ctx, area);
    EXPECT_EQ(page.show(), 3);
    // show() itself reads the list, and does so once, before the first poll tick.
    EXPECT_EQ(listReads(), 1);
    EXPECT_EQ(page.widgets().menu->currentText(), "Internal");
    EXPECT_FALSE(page.widgets().autoButton->isVisible());
    ASSERT_EQ(page.placedRows().size(), 2u);
    const ControllerRow& main = *page.widgets().statusdev[0][0];
    EXPECT_EQ(main.labadd->text(), "Addr. 1");
    EXPECT_EQ(main.status, "On Line");
    EXPECT_TRUE(main.label->isVisible());
    // The name field is filled but kept hidden in this view, so its text can be checked all the
    // same.
    EXPECT_FALSE(main.name->isVisible()) << "no name row on the internal bus";
    EXPECT_EQ(main.name->text(), "Main board");
    EXPECT_EQ(main.serial_number->text(), "ZB-1001");
    EXPECT_EQ(main.info, "ID: IB-000101 - Build: 2.3.7 - Rx/Tx: 1520/1518");
    // Ordinals count the controllers met over the groups in order.
    EXPECT_EQ(page.widgets().statusdev[0][1]->ordinal, 2);
    // Group 0 holds ordinals 1 and 2, so the first row of group 1 is 3. The numbering does not
    // restart with the group.
    EXPECT_EQ(page.widgets().statusdev[1][0]->ordinal, 3);
    EXPECT_EQ(page.widgets().statusdev[4].back()->ordinal, 14);

    choose(page, "Com 3");
    EXPECT_TRUE(page.widgets().autoButton->isVisible());
    ASSERT_EQ(page.placedRows().size(), 2u);
    EXPECT_EQ(page.widgets().statusdev[3][1]->status, "Address conflict?");
    EXPECT_TRUE(page.widgets().statusdev[3][1]->name->isVisible());

    choose(page, "Vitual Devices");
    EXPECT_FALSE(page.widgets().autoButton->isVisible());
    const ControllerRow& meter = *page.widgets().statusdev[4][0];
    // virt is 1 for a virtual device in use, and the box mirrors it: shown and checked.
    EXPECT_EQ(meter.virt, 1);
    EXPECT_TRUE(meter.virtBox->isVisible());
    EXPECT_TRUE(meter.virtBox->isChecked());
    EXPECT_EQ(page.widgets().statusdev[4][3]->virt, 0); // virtual probe, disabled
    EXPECT_EQ(page.widgets().statusdev[4][1]->virt, 2); // custom RTU: a real device
    EXPECT_TRUE(page.widgets().statusdev[4][1]->label->isVisible());
}

// Dropping the port 2 entries cuts the menu to Internal and Com 1, although port 3 and group 4
// still have controllers. Tests that choose Custom therefore always keep a controller on port 2 in
// their list.
TEST_F(Page3Test, TheMenuFollowsTheCom2GroupAlone) {
    struct Case {
        const char* name;
        bool com2Empty;
        QStringList expected;
    } cases[] = {
        {"Com 2 in use", false, portGroupChoices()},
        {"Com 2 empty, Com 3 and group 4 in use", true, {"Internal", "Com 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ojson list = sim::SimulatedGateway::defaultState()["controllers"];
        if (c.com2Empty) {
            ojson kept = ojson::array();
            for (const ojson& e : list)
                if (e["com_port"] != 2)
                    kept.push_back(e);
            list = kept;
        }
        useControllers(list);
        Page3 page(ctx, area);
        page.show();
        EXPECT_EQ(menuTexts(page), c.expected);
        EXPECT_EQ(page.widgets().menu->currentText(), "Internal");
    }
}

// 12 is shown as bus 2, and 255 and 4 as a disabled 0. Large numbers are IPv4 addresses with the
// first part in the highest byte: 192 * 16777216 + 168 * 65536 + 1 * 256 + 10 is 3232235786. Less
// 4294967296, the same 32 bits read as signed are -1062731510, and both must show one address.
TEST_F(Page3Test, CustomPortFieldsFromThePortCode) {
    struct Case {
        long long port;
        const char* shown;
        bool enabled;
    } cases[] = {
        {12, "2", true},
        {255, "0", false},
        {3232235786LL, "192.168.1.10", true},
        {-1062731510LL, "192.168.1.10", true}, // as a signed 32-bit number
        {4, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        // The Chiller on port 2 is there for the menu: without it there would be no Custom entry
        // to choose.
        useControllers(
            ojson::array({controller("Chiller", 2, 1, true), custom("Boiler", c.port, 17)}));
        Page3 page(ctx, area);
        page.show();
        choose(page, "Custom");
        ASSERT_EQ(page.placedRows().size(), 1u);
        const ControllerRow& row = *page.widgets().statusdev[4][0];
        EXPECT_EQ(row.com_port->text(), c.shown);
        EXPECT_EQ(row.Add->text(), "17");
        EXPECT_EQ(row.customenab, c.enabled ? 1 : 0);
        EXPECT_EQ(row.customBox->isChecked(), c.enabled);
        EXPECT_TRUE(row.com_port->isVisible());
        EXPECT_EQ(row.LabProfile->text(), "boiler_v2");
    }
}

TEST_F(Page3Test, CustomFieldsTheGatewayCannotTakeAsTypedAreMarked) {
    useControllers(ojson::array({controller("Chiller", 2, 1, true), custom("Boiler", 12, 17)}));
    Page3 page(ctx, area);
    page.show();
    choose(page, "Custom");
    ControllerRow& row = *page.widgets().statusdev[4][0];
    EXPECT_EQ(lookOf(row.Add), Look::Standard);
    EXPECT_EQ(lookOf(row.com_port), Look::Standard);
    struct Case {
        QLineEdit* field;
        const char* typed;
        bool accepted;
    } cases[] = {
        {row.Add, "x7", false},
        {row.Add, "", false},
        {row.Add, "7.5", false},
        {row.Add, "-3", false},
        {row.Add, "247", true},
        {row.com_port, "bus9", false},
        {row.com_port, "0.0.0.0", false},
        {row.com_port, "192.168.1.300", false},
        {row.com_port, "4294967296", false},
        {row.com_port, "3", true},
        {row.com_port, "192.168.1.20", true},
        {row.com_port, "4294967295", false}, // a number is a bus 0..3, else an address
        {row.com_port, "4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.field->clear();
        // Typed key by key, so the field goes through the same editing signals as with a user.
        // Clearing first keeps the previous case's text out of this one.
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), c.typed);
        EXPECT_EQ(lookOf(c.field), c.accepted ? Look::Standard : Look::Invalid);
    }
    // An emptied port is the gateway's again at the next refresh, and so no longer marked.
    row.com_port->clear();
    EXPECT_EQ(lookOf(row.com_port), Look::Invalid);
    // The refill comes from the stored port code 12, shown as bus 2.
    refresh(page);
    EXPECT_EQ(row.com_port->text(), "2");
    EXPECT_EQ(lookOf(row.com_port), Look::Standard);
}

// The entry is emulated and has a profile as well. Being virtual decides the layout: it gets the
// caption instead of the name and port fields, while the real custom device beside it keeps its
// load button.
TEST_F(Page3Test, CustomLayoutOfAVirtualDeviceIsOneLine) {
    ojson virt = custom("Meter", 255, 0);
    virt["emulated"] = true;
    useControllers(
        ojson::array({controller("Chiller", 2, 1, true), virt, custom("Boiler", 11, 5)}));
    Page3 page(ctx, area);
    page.show();
    choose(page, "Custom");
    ASSERT_EQ(page.placedRows().size(), 2u);
    EXPECT_FALSE(page.widgets().statusdev[4][0]->name->isVisible());
    EXPECT_FALSE(page.widgets().statusdev[4][0]->customBox->isVisible());
    EXPECT_TRUE(page.widgets().statusdev[4][1]->MyButton->isVisible());
    // The caption is found by its text among the labels in the rows area. The visibility check
    // keeps a leftover hidden label from passing.
    const auto captions = page.rowsArea()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](QLabel* l) {
        return l->text() == "Virtual device selected" && l->isVisible();
    }));
}

// The address offered is the position on the bus, counted from 1, of the first controller that is
// off line and not in conflict: on, on, off, off gives 3. A bus that begins with an off-line
// controller, or has none off line, gets the refusal box and no write.
TEST_F(Page3Test, AutoaddressOffersTheFirstFreePosition) {
    struct Case {
        const char* name;
        ojson com1;
        std::optional<int> address; // nothing: "Autoaddress not allowed!"
    } cases[] = {
        {"on, on, off, off",
         ojson::array({controller("A", 1, 1, true), controller("B", 1, 2, true),
                       controller("C", 1, 3, false), controller("D", 1, 4, false)}),
         3},
        {"off, on", ojson::array({controller("A", 1, 1, false), controller("B", 1, 2, true)}),
         std::nullopt},
        {"one on line", ojson::array({controller("A", 1, 1, true)}), std::nullopt},
        {"on, conflict, off",
         ojson::array(
             {controller("A", 1, 1, true), conflict("B", 1, 2), controller("C", 1, 3, false)}),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Main stands first in the gateway's list, so the first Com 1 controller is number 2
        // there. This tells chunk_index, which counts over the whole list, from the position on
        // the bus.
        ojson list = ojson::array({controller("Main", 0, 1, true)});
        for (const ojson& e : c.com1)
            list.push_back(e);
        useControllers(list);
        dialogs.calls.clear();
        Page3 page(ctx, area);
        page.show();
        choose(page, "Com 1");
        ASSERT_TRUE(page.widgets().autoButton->isVisible());
        // Removes the writes of the case before, which would otherwise be counted in this one.
        s_gateway->clearRequests();
        page.widgets().autoButton->click();
        if (c.address) {
            const std::vector<ojson> w = writes();
            ASSERT_EQ(w.size(), 1u);
            const ojson& arg = w[0]["arg"];
            EXPECT_EQ(arg["chunk_index"], 2); // the bus's first controller
            EXPECT_EQ(arg["controllers"][0]["BleAdd"], *c.address);
            EXPECT_EQ(arg["controllers"][0]["EraseSection"], 0);
            EXPECT_TRUE(dialogs.calls.empty());
        } else {
            EXPECT_TRUE(writes().empty());
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].kind, "error");
            EXPECT_EQ(dialogs.calls[0].title, "");
            EXPECT_EQ(dialogs.calls[0].text, "Autoaddress not allowed!");
        }
    }
}

TEST_F(Page3Test, AutoaddressRefusedByTheGatewaySaysSo) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Com 1"); // Pump A on line, Pump B off line: address 2
    // The fault is aimed at command 12, so list reads still succeed and the page stays in order.
    s_gateway->setScenario({sim::Fault::ResponseCode, 12, -1});
    page.AutoAdress();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    // A refusal by the gateway has its own text, apart from the one for a bus without a free
    // position. The request did go out, as the logged address 2 shows.
    EXPECT_EQ(dialogs.calls[0].text, "Error writing command!");
    EXPECT_EQ(writes().at(0)["arg"]["controllers"][0]["BleAdd"], 2);
}

// A field with text in it belongs to the user and is left alone by a refresh; an empty one is
// filled from the gateway. Port and address of a custom device go together, so emptying the port
// also gives up the typed 99.
TEST_F(Page3Test, RefreshesKeepWhatWasTypedAndRefillWhatWasEmptied) {
    useControllers(ojson::array({controller("Pump", 1, 1, true), custom("Boiler", 12, 17)}));
    Page3 page(ctx, area);
    page.show();
    ControllerRow& pump = *page.widgets().statusdev[1][0];
    ControllerRow& boiler = *page.widgets().statusdev[4][0];
    pump.name->setText("Typed");
    boiler.Add->setText("99");
    boiler.com_port->clear();
    // The gateway's values change before the refresh, so a refill shows Renamed or 18 and cannot
    // be mistaken for an old value that was kept.
    changeGateway([](ojson& s) {
        s["controllers"][0]["unit_name"] = "Renamed";
        s["controllers"][1]["device_addr"] = 18;
    });
    refresh(page);
    EXPECT_EQ(pump.name->text(), "Typed");
    EXPECT_EQ(boiler.com_port->text(), "2");
    EXPECT_EQ(boiler.Add->text(), "18") << "an emptied port field brings both fields back";

    pump.name->clear();
    refresh(page);
    EXPECT_EQ(pump.name->text(), "Renamed");
}

// The box states what the user wants and the status what the gateway reports. A refresh that
// brings the device on line updates the status and must leave virt at 0 until the box is ticked.
TEST_F(Page3Test, VirtualDeviceKeepsItsBoxWhenItComesOnLine) {
    ojson virt = controller("Probe", 255, 0, false);
    virt["emulated"] = true;
    useControllers(ojson::array({virt}));
    Page3 page(ctx, area);
    page.show();
    ControllerRow& row = *page.widgets().statusdev[4][0];
    EXPECT_EQ(row.virt, 0);
    changeGateway([](ojson& s) { s["controllers"][0]["online"] = true; });
    refresh(page);
    EXPECT_EQ(row.virt, 0);
    EXPECT_EQ(row.status, "On Line");
    row.virtBox->setChecked(true);
    EXPECT_EQ(row.virt, 1);
}

TEST_F(Page3Test, AControllerAddedBetweenRefreshesIsPlacedAtTheNextViewBuild) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Com 1");
    ASSERT_EQ(page.placedRows().size(), 3u);
    changeGateway([](ojson& s) { s["controllers"].push_back(controller("Pump D", 1, 4, false)); });
    refresh(page);
    ASSERT_EQ(page.widgets().statusdev[1].size(), 4u);
    // Two internal controllers and three on Com 1 come before it, hence 6, although it stands last
    // in the gateway's list.
    EXPECT_EQ(page.widgets().statusdev[1][3]->ordinal, 6);
    EXPECT_EQ(page.widgets().statusdev[1][3]->status, "Off Line");
    // The row exists but is not laid out yet. Leaving the group and coming back rebuilds the view
    // and places it.
    EXPECT_EQ(page.placedRows().size(), 3u);
    choose(page, "Internal");
    choose(page, "Com 1");
    EXPECT_EQ(page.placedRows().size(), 4u);
    EXPECT_TRUE(page.widgets().statusdev[1][3]->name->isVisible());
}

// Each failure adds one and a good refresh takes one off instead of starting from zero. fffg goes
// 1, 2, 3, 2, and fgfff goes 1, 0, 1, 2, 3, so both go on. ffff reaches 4, which closes the tool
// and ends the poll.
TEST_F(Page3Test, FailedRefreshesAreCountedAndTheFourthInARowEndsTheTool) {
    struct Case {
        const char* outcomes; // after the good first tick: 'f' failed, 'g' good
        int cnterr;
        bool ends;
    } cases[] = {
        {"fffg", 2, false},
        {"ffff", 4, true},
        {"fgfff", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcomes);
        // Filled by the case before if that one ended the tool, so it is emptied for each case.
        closedFor.clear();
        Page3 page(ctx, area);
        page.show();
        for (const char* o = c.outcomes; *o; ++o) {
            // The fault hits the list read alone: the answer arrives but does not decode.
            if (*o == 'f')
                s_gateway->setScenario({sim::Fault::NotJson, 11});
            else
                s_gateway->clearScenario();
            refresh(page);
        }
        s_gateway->clearScenario();
        EXPECT_EQ(page.cnterr(), c.cnterr);
        EXPECT_EQ(closedFor,
                  c.ends ? std::vector<QString>{"Fatal Error 3"} : std::vector<QString>{});
        EXPECT_EQ(page.widgets().statusdev[0].size(), 2u) << "the last good list stays shown";
        EXPECT_EQ(page.pollScheduled(), !c.ends);
    }
}

// The line names the time of the first failure in a run, so at 10:00:10 it still says 10:00:05.
// The good read at 10:00:15 ends the run, and the failure at 10:00:20 starts a new one with its
// own time.
TEST_F(Page3Test, AListThatIsNotCurrentSaysSinceWhenAndGreysItsStatuses) {
    QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0));
    // Captured by reference, so that assigning now in each step moves the page's clock.
    ctx.now = [&now] { return now; };
    Page3 page(ctx, area);
    page.show();
    ControllerRow& main = *page.widgets().statusdev[0][0];
    const auto current = [&] {
        EXPECT_TRUE(page.widgets().staleLine->isHidden());
        EXPECT_EQ(main.label->text(), "<span style=\"color:green\">On Line</span>");
    };
    current();
    struct Step {
        int atSecond;
        bool good;
        const char* line; // while not current
    } steps[] = {
        {5, false,
         "Not current: no usable list from the gateway since 10:00:05 (the list does not decode)."},
        {10, false,
         "Not current: no usable list from the gateway since 10:00:05 (the list does not decode)."},
        {15, true, nullptr},
        {20, false,
         "Not current: no usable list from the gateway since 10:00:20 (the list does not decode)."},
        {25, true, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atSecond);
        now = QDateTime(QDate(2024, 3, 5), QTime(10, 0, step.atSecond));
        if (step.good)
            s_gateway->clearScenario();
        else
            s_gateway->setScenario({sim::Fault::NotJson, 11});
        ASSERT_TRUE(tickPoll());
        if (step.good) {
            current();
            continue;
        }
        EXPECT_FALSE(page.widgets().staleLine->isHidden());
        EXPECT_EQ(page.widgets().staleLine->text(), step.line);
        // The grey is in the label's markup only; the status field keeps the last reported text
        // without change.
        EXPECT_EQ(main.label->text(), "<span style=\"color:grey\">On Line</span>");
        EXPECT_EQ(main.status, "On Line") << "the last good list stays shown";
    }
    s_gateway->clearScenario();
}

// An empty list is an answer, not a failure: it takes the error count from 1 back to 0 and
// replaces the stored list.
TEST_F(Page3Test, AGatewayWithoutControllersIsAGoodRefresh) {
    Page3 page(ctx, area);
    page.show();
    s_gateway->setScenario({sim::Fault::NotJson, 11});
    refresh(page);
    ASSERT_EQ(page.cnterr(), 1);
    s_gateway->clearScenario();
    changeGateway([](ojson& s) { s["controllers"] = ojson::array(); });
    refresh(page);
    EXPECT_EQ(page.cnterr(), 0);
    EXPECT_TRUE(snapshot().Jcmd11Full.entries.empty());
    EXPECT_EQ(page.widgets().statusdev[0].size(), 2u) << "rows stay until Clean";
    // Two changes of the menu force a new build of the Internal view, which then has nothing to
    // place.
    choose(page, "Com 1");
    choose(page, "Internal");
    EXPECT_TRUE(page.placedRows().empty());
}

// --- profile transfer ----------------------------------------------------------------------

const QString kWorkbook = QStringLiteral(ZELVO_TEST_DATA "/example-profile.xlsx");

// A file that cannot be opened gives an empty array, so the comparison with a table that holds
// bytes fails rather than passing by accident.
QByteArray golden(const char* name) {
    QFile file(QStringLiteral(ZELVO_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds what a profile transfer needs: a list with two custom devices, a short pause between
// chunks, and views of the chunks sent, the boxes shown and the progress window.
class TransferTest : public Page3Test {
protected:
    void SetUp() override {
        Page3Test::SetUp();
        // Keeps a five-chunk load short without removing the pause, so the code between chunks
        // still runs.
        ctx.timing.chunkPause = std::chrono::milliseconds(1);
        // Two custom devices after two bus controllers: running ordinals 3 and 4, whatever
        // their Modbus addresses.
        useControllers(
            ojson::array({controller("Main", 0, 1, true), controller("Chiller", 2, 1, true),
                          custom("Boiler", 11, 5), custom("Pump", 12, 9)}));
    }
    // Returns the arguments of command 38 only, in the order sent.
    static std::vector<ojson> chunks() {
        std::vector<ojson> out;
        for (const ojson& r : sent())
            if (r.value("cmd", 0) == 38)
                out.push_back(r["arg"]);
        return out;
    }
    // Looks through the application's top-level windows instead of asking the page, so a window
    // left on screen is found even when the page no longer refers to it.
    static bool progressWindowOpen() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TransferProgress*>(w) && w->isVisible())
                return true;
        return false;
    }
    // Joins kind, title and text so that one comparison covers a box. An empty title leaves two
    // bars together, as in information||Done!
    std::vector<QString> boxes() const {
        std::vector<QString> out;
        for (const auto& call : dialogs.calls)
            out.push_back(call.kind + "|" + call.title + "|" + call.text);
        return out;
    }
};

TEST_F(TransferTest, LoadSendsTheProfileThenTheLanguageTableAndSaysDone) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Custom");
    ControllerRow& row = *page.widgets().statusdev[4][0];
    ASSERT_EQ(row.ordinal, 3);
    // The log must begin with the first chunk, because the whole sequence of commands is compared
    // at the end.
    s_gateway->clearRequests();
    dialogs.fileAnswers = {kWorkbook};

    struct Seen {
        QString table;
        int acked, count;
        qsizetype bytes;
        bool pollResting;
        QString rowText;
        bool pointerWaits;
    };
    std::vector<Seen> seen;
    // The state is noted at every acknowledgement, while the load is still running inside click().
    // Once click() returns, the progress window is gone and the poll is active again.
    QObject::connect(&page, &Page3::chunkAcknowledged, [&] {
        const TransferProgress* p = page.transferProgress();
        ASSERT_NE(p, nullptr);
        seen.push_back({p->tableText(), p->chunksAcknowledged(), p->chunkCount(), p->bytesSent(),
                        page.stop_threads && !page.pollScheduled(), row.LabProfile->text(),
                        QApplication::overrideCursor() != nullptr &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor});
    });
    // Both start as true, so the checks below fail if the closing box never appears.
    bool progressOpenAtBox = true;
    bool pointerWaitsAtBox = true;
    dialogs.onCall = [&](const ScriptedDialogs::Call& call) {
        if (call.kind == "information") {
            // Read while the box is being asked for: the progress window must be closed and the
            // wait pointer taken back before the user has to answer.
            progressOpenAtBox = progressWindowOpen();
            pointerWaitsAtBox = QApplication::overrideCursor() != nullptr;
        }
    };
    row.MyButton->click();

    const auto p = QStringLiteral("Sending the profile table");
    const auto l = QStringLiteral("Sending the language table");
    ASSERT_EQ(seen.size(), 5u); // 440 bytes in three chunks, 326 in two
    // A chunk carries at most 200 bytes, and the last one the rest: 200 + 200 + 40 is 440 and 200
    // + 126 is 326. Bytes and chunk numbers start again with the second table.
    const std::vector<std::tuple<QString, int, int, qsizetype>> expected{
        {p, 1, 3, 200}, {p, 2, 3, 400}, {p, 3, 3, 440}, {l, 1, 2, 200}, {l, 2, 2, 326}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(std::tie(seen[i].table, seen[i].acked, seen[i].count, seen[i].bytes),
                  std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]),
                           std::get<2>(expected[i]), std::get<3>(expected[i])))
            << i;
        EXPECT_TRUE(seen[i].pollResting) << i;
        EXPECT_EQ(seen[i].rowText, "WAIT!!!!") << i;
        EXPECT_TRUE(seen[i].pointerWaits) << i << ": also between chunks";
    }
    EXPECT_FALSE(progressOpenAtBox);
    EXPECT_FALSE(pointerWaitsAtBox);
    EXPECT_EQ(page.transferProgress(), nullptr);

    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].kind, "openFile");
    EXPECT_EQ(dialogs.calls[0].title, "Select file");
    EXPECT_EQ(dialogs.calls[0].filter, "xlsx config files (*.xlsx)");
    EXPECT_EQ(boxes()[1], "information||Done!");

    for (const ojson& arg : chunks()) {
        // The key is called device_addr but carries the row's running ordinal, 3, and not the
        // Modbus address 5 given in the set-up.
        EXPECT_EQ(arg["device_addr"], 3);
        EXPECT_EQ(arg["name"], "example-profile.xlsx");
    }
    const ojson tables = s_gateway->state()["received_tables"];
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]["Dest"], "Profile");
    // The table as put together by the gateway is decoded from base64 and compared with a stored
    // binary, so a lost, repeated or misplaced chunk shows up.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(tables[0]["data"])),
              golden("example-profile.profile.bin"));
    EXPECT_EQ(tables[1]["Dest"], "Language");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(tables[1]["data"])),
              golden("example-profile.language.bin"));

    // The resumed poll's refresh writes the profile the gateway now reports.
    ASSERT_TRUE(waitUntil([&] { return page.refreshes() >= 2; }));
    // Five chunks, then the resumed poll's read at once; no poll read in between.
    const std::vector<int> expectedCommands{38, 38, 38, 38, 38, 11};
    EXPECT_EQ(sentCommands(), expectedCommands);
    // The row goes from WAIT!!!! to the new profile's name, which is the workbook's name without
    // its extension.
    EXPECT_EQ(row.LabProfile->text(), "example-profile");
    EXPECT_TRUE(page.pollScheduled());
    page.hide();
}

TEST_F(TransferTest, AChunkTheGatewayDoesNotAcknowledgeEndsTheLoad) {
    struct Case {
        const char* scenario;
        const char* text;
    };
    // Both faults hit command 38. An answer with response code 1 is reported as a device error,
    // one that does not decode as a timeout.
    for (const Case& c : {Case{"response:1@38x1", "Message error from device"},
                          Case{"not-json@38x1", "Device timeout"}}) {
        SCOPED_TRACE(c.scenario);
        dialogs.calls.clear();
        Page3 page(ctx, area);
        page.show();
        s_gateway->clearRequests();
        s_gateway->setScenario(*sim::parseScenario(QString::fromLatin1(c.scenario)));
        dialogs.fileAnswers = {kWorkbook};
        bool progressOpenAtBox = true;
        dialogs.onCall = [&](const ScriptedDialogs::Call& call) {
            if (call.kind == "error")
                progressOpenAtBox = progressWindowOpen();
        };
        // Noted before the load, because the poll resumes on its own afterwards and may finish its
        // read before the test looks.
        const int before = page.refreshes();
        page.LoadProfile({3, QStringLiteral("boiler_v2")});

        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1], QStringLiteral("error|Error|") + c.text);
        EXPECT_FALSE(progressOpenAtBox);
        // The first chunk only, no language table, and the poll reads again at once.
        ASSERT_TRUE(waitUntil([&] { return page.refreshes() > before; }));
        // A single 38 shows that the load neither repeats the failed chunk nor goes on to the next
        // one.
        EXPECT_EQ(sentCommands(), (std::vector<int>{38, 11}));
        EXPECT_TRUE(s_gateway->state()["received_tables"].empty());
        EXPECT_TRUE(page.pollScheduled());
        page.hide();
        // The fault is removed before the next case, whose show() and first read need a gateway
        // that answers.
        s_gateway->clearScenario();
    }
}

TEST_F(TransferTest, NothingIsSentWhenNoTableIsBuilt) {
    QTemporaryDir dir;
    // The name passes the chooser's filter but the content is plain text, so the load fails while
    // reading the workbook. The inner block closes the file, and so writes it out, before the page
    // opens it.
    const QString broken = dir.filePath("broken.xlsx");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    struct Case {
        const char* name;
        std::deque<QString> answers;
        std::vector<QString> kinds; // boxes after the chooser
    };
    // No scripted file answer stands for a cancelled chooser, which ends the load without a box. A
    // broken workbook brings one error box.
    for (const Case& c : {Case{"cancelled chooser", {}, {}},
                          Case{"broken workbook", {broken}, {QStringLiteral("error")}}}) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        Page3 page(ctx, area);
        page.show();
        choose(page, "Custom");
        ControllerRow& row = *page.widgets().statusdev[4][1];
        s_gateway->clearRequests();
        dialogs.fileAnswers = c.answers;
        QString rowTextAtChooser;
        // The row's text is read while the chooser is open, which shows that the waiting text is
        // set before the user is asked for a file.
        dialogs.onCall = [&](const ScriptedDialogs::Call& call) {
            if (call.kind == "openFile")
                rowTextAtChooser = row.LabProfile->text();
        };
        const int before = page.refreshes();
        row.MyButton->click();

        EXPECT_EQ(rowTextAtChooser, "WAIT!!!!");
        ASSERT_EQ(dialogs.calls.size(), 1 + c.kinds.size());
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(dialogs.calls[i + 1].kind, c.kinds[i]);
            // The fixed text with where the fault lies beneath it.
            EXPECT_FALSE(dialogs.calls[i + 1].text.isEmpty());
            EXPECT_FALSE(dialogs.calls[i + 1].detail.isEmpty());
        }
        // The refresh puts back the profile the gateway reports.
        ASSERT_TRUE(waitUntil([&] { return page.refreshes() > before; }));
        EXPECT_EQ(sentCommands(), std::vector<int>{11}) << "the resumed poll's read alone";
        EXPECT_EQ(row.LabProfile->text(), "boiler_v2");
        EXPECT_TRUE(page.pollScheduled());
        page.hide();
    }
}

// The rest is elapsed * (count - acked) / acked, rounded to whole seconds: 1100 * 89 / 11 is 8900
// ms, shown as 9 s, and 6000 * 110 / 10 is 66 s, shown as 1 min 6 s. Without an acknowledged chunk
// there is no pace to divide by, so a text without a number is shown.
TEST(TransferProgressText, TimeLeftAtThePaceSoFar) {
    struct Case {
        qint64 elapsedMs;
        int acked, count;
        const char* text;
    };
    for (const Case& c :
         {Case{0, 0, 100, "Estimating the time left"},
          Case{250, 1, 3, "About 1 s left"}, // 500 ms rounds up
          Case{1100, 11, 100, "About 9 s left"}, Case{6000, 10, 120, "About 1 min 6 s left"},
          Case{5000, 100, 100, "About 0 s left"}})
        EXPECT_EQ(timeLeftText(c.elapsedMs, c.acked, c.count), c.text) << c.elapsedMs;
}

TEST_F(TransferTest, EachRowSendsItsOwnRunningOrdinal) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Custom");
    // The second row goes first, so an ordinal that merely counted the loads would be noticed: row
    // 1 must send 4, then row 0 sends 3.
    for (int i : {1, 0}) {
        // chunks() reads the whole log, so the earlier row's five chunks have to go first.
        s_gateway->clearRequests();
        dialogs.fileAnswers = {kWorkbook};
        page.widgets().statusdev[4][size_t(i)]->MyButton->click();
        const std::vector<ojson> sentChunks = chunks();
        ASSERT_EQ(sentChunks.size(), 5u);
        for (const ojson& arg : sentChunks)
            EXPECT_EQ(arg["device_addr"], 3 + i);
    }
    page.hide();
}

// A refresh keeps typed text, but Clean drops the rows that hold it. The next show() builds rows
// from the gateway's list, so Typed gives way to Pump A.
TEST_F(Page3Test, CleanDropsTheRowsAndTheNextShowMakesFreshOnes) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Com 1");
    page.widgets().statusdev[1][0]->name->setText("Typed");
    page.hide(Direction::Back);
    page.Clean();
    for (const auto& rows : page.widgets().statusdev)
        EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(page.placedRows().empty());
    page.show();
    EXPECT_EQ(page.widgets().statusdev[1][0]->name->text(), "Pump A");
}

// --- tooltip -------------------------------------------------------------------------------

void enter(QWidget* w) {
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack. No real pointer movement is needed.
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}
void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

TEST_F(Page3Test, TooltipOpensAfterItsDelayAndFollowsTheCounters) {
    // Set before the page makes its rows. It is short enough for a quick test, yet long enough for
    // enter and leave to fall within it.
    ctx.waits.tooltipDelay = std::chrono::milliseconds(20);
    Page3 page(ctx, area);
    page.show();
    ControllerRow& main = *page.widgets().statusdev[0][0];

    enter(main.label); // crossing the label faster than the delay opens nothing
    EXPECT_TRUE(main.ttp->pending());
    leave(main.label);
    EXPECT_FALSE(main.ttp->pending());
    EXPECT_EQ(main.ttp->window(), nullptr);

    enter(main.label);
    ASSERT_TRUE(waitUntil([&] { return main.ttp->window() != nullptr; }));
    EXPECT_EQ(main.ttp->window()->text(), "ID: IB-000101 - Build: 2.3.7 - Rx/Tx: 1520/1518");
    // The window opens 10 to the right of and 20 below the label's upper left corner, in screen
    // coordinates.
    const QPoint corner = main.label->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(main.ttp->window()->pos(), corner + QPoint(10, 20));

    changeGateway([](ojson& s) { s["controllers"][0]["packet_recv"] = 1600; });
    refresh(page);
    // The same open window takes the new counter, so the user need not leave the label and come
    // back.
    EXPECT_EQ(main.ttp->window()->text(), "ID: IB-000101 - Build: 2.3.7 - Rx/Tx: 1600/1518");

    QTest::mousePress(main.label, Qt::LeftButton); // a press closes it at once
    EXPECT_EQ(main.ttp->window(), nullptr);
}

// --- erase pop-up --------------------------------------------------------------------------

TEST_F(Page3Test, ErasePopupPaths) {
    struct Case {
        const char* name;
        int section; // 0: none chosen
        bool ok;
        bool sends;
        bool staysOpen;
    } cases[] = {
        {"no section", 0, true, false, true},
        {"data recording, Cancel", 13, false, false, false},
        {"configuration, OK", 11, true, true, false},
        {"data recording, OK", 13, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A and B have list positions 2 and 3 but addresses 7 and 8, so a request that mixes up
        // the two values, or the two rows, is noticed.
        useControllers(ojson::array({controller("Main", 0, 1, true), controller("A", 1, 7, true),
                                     controller("B", 1, 8, true)}));
        dialogs.calls.clear();
        dialogs.okAnswers = {c.ok};
        Page3 page(ctx, area);
        page.show();
        choose(page, "Com 1");
        ControllerRow& row = *page.widgets().statusdev[1][1];
        QTest::mouseClick(row.labadd, Qt::LeftButton);
        ASSERT_NE(row.winres->window(), nullptr);
        // The mutex is held for as long as the pop-up is open.
        EXPECT_TRUE(host->mutex());
        // Section 0 means that no button is pressed, which leaves the erase button without a
        // target.
        if (c.section != 0)
            QTest::mouseClick(static_cast<QAbstractButton*>(row.winres->sectionButton(c.section)),
                              Qt::LeftButton);
        s_gateway->clearRequests();
        row.winres->eraseButton()->click();

        // The question is put only when a section is chosen. Without one the click does nothing
        // and the pop-up stays open.
        EXPECT_EQ(dialogs.calls.size(), c.section != 0 ? 1u : 0u);
        if (!dialogs.calls.empty()) {
            EXPECT_EQ(dialogs.calls[0].kind, "okCancel");
            EXPECT_EQ(dialogs.calls[0].title, "Zelvo");
            EXPECT_EQ(dialogs.calls[0].text, "The section will be erased");
        }
        if (c.sends) {
            const std::vector<ojson> w = writes();
            ASSERT_EQ(w.size(), 1u);
            const ojson& arg = w[0]["arg"];
            // Index 3 of 3: the request names B by its place in the whole list, Main included.
            EXPECT_EQ(arg["chunk_index"], 3);
            EXPECT_EQ(arg["chunk_num"], 3);
            EXPECT_EQ(arg["controllers"][0]["EraseSection"], c.section);
            EXPECT_EQ(arg["controllers"][0]["BleAdd"], 8);
            // The name is emptied after a sent erase, and an empty field is what a later refresh
            // fills from the gateway. A cancelled erase leaves it as it was.
            EXPECT_EQ(row.name->text(), "");
        } else {
            EXPECT_TRUE(writes().empty());
            EXPECT_EQ(row.name->text(), "B");
        }
        EXPECT_EQ(row.winres->window() != nullptr, c.staysOpen);
        EXPECT_EQ(host->mutex(), c.staysOpen);
        // Only the case without a section gets here with a window. Closing it gives back the
        // mutex, which the next case needs to open its own.
        if (row.winres->window())
            row.winres->closeButton()->click();
        EXPECT_FALSE(host->mutex());
    }
}

TEST_F(Page3Test, OneErasePopupAtATimeAndNoneOutlivesItsRow) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Com 1");
    ControllerRow& first = *page.widgets().statusdev[1][0];
    ControllerRow& second = *page.widgets().statusdev[1][1];
    QTest::mouseClick(first.labadd, Qt::LeftButton);
    // The first pop-up holds the mutex, so this click opens nothing and leaves the first one in
    // place.
    QTest::mouseClick(second.labadd, Qt::LeftButton);
    EXPECT_NE(first.winres->window(), nullptr);
    EXPECT_EQ(second.winres->window(), nullptr);

    // Back to the device list while it is open: it goes with its row and sends nothing.
    QPointer<QWidget> popup = first.winres->window();
    s_gateway->clearRequests();
    // Same order as in use: the page is hidden first, then Clean drops the rows and their pop-ups.
    // The mutex must be free straight after that.
    page.hide(Direction::Back);
    page.Clean();
    EXPECT_FALSE(host->mutex());
    ASSERT_TRUE(waitUntil([&] { return popup.isNull(); }));
    EXPECT_TRUE(writes().empty());
}

// Closed by something other than its buttons (the window system, a click outside it), the
// pop-up no longer counts as open: the next address link opens its own.
TEST_F(Page3Test, AnErasePopupClosedFromOutsideLetsTheNextOpen) {
    Page3 page(ctx, area);
    page.show();
    choose(page, "Com 1");
    ControllerRow& first = *page.widgets().statusdev[1][0];
    ControllerRow& second = *page.widgets().statusdev[1][1];
    QTest::mouseClick(first.labadd, Qt::LeftButton);
    ASSERT_NE(first.winres->window(), nullptr);
    // Closes the window directly, not through the pop-up's own buttons, so giving back the mutex
    // has to hang on the window closing.
    first.winres->window()->close();
    EXPECT_EQ(first.winres->window(), nullptr);
    EXPECT_FALSE(host->mutex());
    QTest::mouseClick(second.labadd, Qt::LeftButton);
    EXPECT_NE(second.winres->window(), nullptr);
    // Closes the second pop-up, so that the test does not end with one open.
    second.winres->hidetip();
}

// The list position has to be looked up afresh and not remembered from when the row was made, or
// the erase would go to another controller.
TEST_F(Page3Test, EraseGoesToTheControllerTheRowShowsAfterTheListChangedOrder) {
    useControllers(ojson::array({controller("Main", 0, 1, true), controller("A", 1, 7, true)}));
    Page3 page(ctx, area);
    page.show();
    choose(page, "Com 1");
    ControllerRow& row = *page.widgets().statusdev[1][0];
    // A controller that appears earlier in the gateway's list moves "A" to index 2.
    changeGateway([](ojson& s) {
        // Display takes position 1 and moves Main to 2 and A to 3. It is on the internal bus, so A
        // stays the first row of Com 1 and the reference to its row remains good.
        s["controllers"].insert(s["controllers"].begin(), controller("Display", 0, 2, true));
    });
    refresh(page);
    QTest::mouseClick(row.labadd, Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton*>(row.winres->sectionButton(11)), Qt::LeftButton);
    s_gateway->clearRequests();
    row.winres->Erase();
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0]["arg"]["chunk_index"], 3);
    // The name confirms that position 3 is still the controller shown in the row that was clicked.
    EXPECT_EQ(writes()[0]["arg"]["controllers"][0]["unit_name"], "A");
}

} // namespace
} // namespace zelvo::wizard::testing
