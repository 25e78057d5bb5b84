// The Modbus page against the simulated gateway's Modbus settings.
#include "menu_choice.h"
#include "page12_fixture.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/modbus/page5.h"
#include "zelvo/sim/gateway.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zelvo::wizard::testing {
namespace {

using Page5Test = Page12Fixture;
using menutest::choice;
using menutest::choose;

// Drives the Modbus page on the shared fixture. A test may first change the gateway's state with
// modbusState(), which edits just the Modbus part of the default state; show() then reads the
// settings with command 36 and fills the widgets. Choices in the menus grey or ungrey blocks of
// fields, a port switch moves values between the widgets and the per-port arrays, and hide()
// checks the ranges before the page may be left. arg37() shows what would be written, so many
// tests compare the widgets with that request.
ojson modbusState(const std::function<void(ojson&)>& edit) {
    ojson state = sim::SimulatedGateway::defaultState();
    edit(state["modbus"]);
    return state;
}

// Builds the request from the page's present settings and returns its argument without sending it,
// so a test can look at the outgoing values at any moment, even while the page is shown.
ojson arg37(Page5& page) {
    return ojson::parse(settings::configureModbus(page.modbusSettings()).toStdString())["arg"];
}

TEST_F(Page5Test, ShowsTheRecordAndTheReactionsFollowTheChoices) {
    // Disabled beforehand, so the check after show() can pass only if show() enabled it.
    b1->setEnabled(false);
    Page5 page(ctx, area);
    EXPECT_EQ(page.modbusRead(), 0);
    EXPECT_EQ(page.show(), 5);
    EXPECT_TRUE(b1->isEnabled());
    EXPECT_EQ(page.modbusRead(), 1);
    EXPECT_EQ(sentCommands(), (std::vector<int>{36}));
    EXPECT_EQ(choice(page.widgets().tcp_enabled), "Yes");
    EXPECT_EQ(choice(page.widgets().operation), "Cloud");
    EXPECT_EQ(page.widgets().boot_delay->text(), "30");
    EXPECT_EQ(page.edit().portNames(), (QStringList{"com1", "com2", "com3"}));
    EXPECT_EQ(choice(page.widgets().rtu_port), "com1");
    EXPECT_EQ(choice(page.widgets().rtu_baud), "19200");
    EXPECT_EQ(choice(page.widgets().rtu_parity), "Even");
    EXPECT_EQ(choice(page.widgets().rtu_stopbit), "1");
    EXPECT_EQ(page.widgets().rtu_timeout->text(), "500");
    EXPECT_EQ(page.widgets().tcp_port->text(), "502");
    EXPECT_EQ(choice(page.widgets().tcp_exception), "False");
    // Cloud: the RTU block is greyed out; TCP on: its fields are not.
    EXPECT_FALSE(page.widgets().rtu_baud->isEnabled());
    EXPECT_FALSE(page.widgets().rtu_port->isEnabled());
    EXPECT_TRUE(page.widgets().tcp_port->isEnabled());

    // Raw bridge opens the RTU block. Turning TCP off then overrides that choice: the mode falls
    // back to Cloud, its menu is greyed along with both blocks, and the request carries mode 2.
    choose(page.widgets().operation, QStringLiteral("Raw bridge"));
    EXPECT_TRUE(page.widgets().rtu_baud->isEnabled());
    EXPECT_TRUE(page.widgets().rtu_port->isEnabled());
    choose(page.widgets().tcp_enabled, QStringLiteral("No"));
    EXPECT_EQ(choice(page.widgets().operation), "Cloud");
    EXPECT_FALSE(page.widgets().operation->isEnabled());
    EXPECT_FALSE(page.widgets().tcp_port->isEnabled());
    EXPECT_FALSE(page.widgets().tcp_exception->isEnabled());
    EXPECT_FALSE(page.widgets().rtu_timeout->isEnabled());
    EXPECT_EQ(arg37(page)["operation_mode"], 2);
    // The Raw bridge chosen earlier is not remembered across the switch to "No" and back.
    choose(page.widgets().tcp_enabled, QStringLiteral("Yes"));
    EXPECT_EQ(choice(page.widgets().operation), "Cloud"); // the gateway's own mode comes back
    EXPECT_TRUE(page.widgets().tcp_port->isEnabled());
}

TEST_F(Page5Test, ReadValuesTheMenusHaveNoChoiceForAreSentBackUnchanged) {
    // Values outside the menus take two paths. Parity 3 and exception 7 leave their menus blank
    // and go back as read. A tcp_enable of 5 counts as "No" and is written as 0, which also forces
    // the mode from 1 to Cloud, written as 2. The erased port arrays must not reappear in the
    // request.
    useState(modbusState([](ojson& m) {
        m["tcp_enable"] = 5;
        m["operation_mode"] = 1;
        m["modbus_rtu"]["parity"] = 3;
        m["modbus_rtu"]["baud_rate"] = 57600;
        m["modbus_tcp"]["exception_on_timeout"] = 7;
        m.erase("ports_rtu");
    }));
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    EXPECT_EQ(choice(page.widgets().tcp_enabled), "No");
    EXPECT_EQ(choice(page.widgets().operation), "Cloud");
    EXPECT_EQ(choice(page.widgets().rtu_parity), "");
    EXPECT_EQ(choice(page.widgets().rtu_baud), "57600");
    EXPECT_EQ(choice(page.widgets().tcp_exception), "");
    const ojson arg = arg37(page);
    EXPECT_EQ(arg["tcp_enable"], 0);
    EXPECT_EQ(arg["operation_mode"], 2);
    EXPECT_EQ(arg["modbus_rtu"]["parity"], 3);
    EXPECT_EQ(arg["modbus_rtu"]["baud_rate"], 57600);
    EXPECT_EQ(arg["modbus_tcp"]["exception_on_timeout"], 7);
    EXPECT_FALSE(arg.contains("ports_rtu"));

    // With TCP left on, mode 1 is shown as "Raw bridge" but written as 0, so reading and writing
    // an untouched page can change this number.
    useState(modbusState([](ojson& m) { m["operation_mode"] = 1; }));
    Page5 rawBridge(ctx, area);
    ASSERT_EQ(rawBridge.show(), 5);
    EXPECT_EQ(choice(rawBridge.widgets().operation), "Raw bridge");
    EXPECT_EQ(arg37(rawBridge)["operation_mode"], 0);
}

TEST_F(Page5Test, ThreeFailedReadsSkipThePage) {
    // The first two replies to command 36 are broken and the third is good, so one show() sends
    // the command three times and still succeeds.
    s_gateway->setScenario(*sim::parseScenario(QStringLiteral("not-json@36x2")));
    Page5 page(ctx, area);
    EXPECT_EQ(page.show(), 5); // the third attempt succeeds
    EXPECT_EQ(sentCommands(), (std::vector<int>{36, 36, 36}));
    ASSERT_TRUE(page.hide());

    // The request log is emptied so that the next count covers one show() only. Without a repeat
    // count the scenario breaks all three replies.
    s_gateway->clearRequests();
    s_gateway->setScenario(*sim::parseScenario(QStringLiteral("not-json@36")));
    b1->setEnabled(false);
    // A return of 0 instead of the page number 5 means the page was skipped, and its frame stays
    // hidden.
    EXPECT_EQ(page.show(), 0);
    EXPECT_TRUE(b1->isEnabled());
    EXPECT_TRUE(page.frame()->isHidden());
    EXPECT_EQ(sentCommands(), (std::vector<int>{36, 36, 36}));
    EXPECT_EQ(page.modbusRead(), 1); // a later failure does not forget the earlier read
    // Skipped, but said: what was read before is still written.
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, "warning");
    EXPECT_EQ(dialogs.calls.back().text,
              "The gateway's Modbus settings could not be read in 3 tries (reply not JSON), so "
              "the Modbus page is skipped.\n\n\"Configure\" writes the Modbus settings read "
              "before and then restarts the gateway.");
    // The failure does not count as unread here, because this page object still holds the settings
    // from its first, successful read.
    EXPECT_FALSE(page.modbusUnread());

    // Never read: neither the settings nor the restart go out, and the page says why.
    Page5 unread(ctx, area);
    // A new page has no earlier read to fall back on, so the same failure is now kept as the
    // reason for not writing.
    EXPECT_EQ(unread.show(), 0);
    EXPECT_EQ(unread.modbusUnread(), LinkFailure::NotJson);
    EXPECT_TRUE(dialogs.calls.back().text.endsWith(
        "\"Configure\" will neither write the Modbus settings nor restart the gateway."))
        << dialogs.calls.back().text.toStdString();
    // Clean() drops the stored failure, so that it is not held against the next gateway.
    unread.Clean();
    EXPECT_FALSE(unread.modbusUnread()) << "a gateway left behind is not this one";
}

TEST_F(Page5Test, RangesCheckedOnLeaving) {
    // A pointer to member lets the table name a field before any page exists; the loop applies it
    // to the page's widgets.
    struct Case {
        QLineEdit* Page5::Widgets::*field;
        const char* text;
        bool valid;
    };
    // Most rows sit on a limit: the port runs from 2 to 65534, the RTU timeout from 100 to 3000,
    // and the boot delay ends at 1700. Spaces around a number are accepted, as in " 25 ". An empty
    // text is refused, and so is "6e2", although it would equal the allowed 600 as a
    // floating-point number.
    const Case cases[] = {
        {&Page5::Widgets::tcp_port, "1", false},
        {&Page5::Widgets::tcp_port, "65535", false},
        {&Page5::Widgets::tcp_port, "2", true},
        {&Page5::Widgets::tcp_port, "65534", true},
        {&Page5::Widgets::rtu_timeout, "99", false},
        {&Page5::Widgets::rtu_timeout, "100", true},
        {&Page5::Widgets::rtu_timeout, "3001", false},
        {&Page5::Widgets::boot_delay, "1700", true},
        {&Page5::Widgets::boot_delay, "1701", false},
        {&Page5::Widgets::boot_delay, "-1", false},
        {&Page5::Widgets::rtu_idletime, " 25 ", true},
        {&Page5::Widgets::rtu_idletime, "256", false},
        {&Page5::Widgets::rtu_idletime, "", false},
        {&Page5::Widgets::tcp_timeout, "600", true},
        {&Page5::Widgets::tcp_timeout, "6e2", false},
        {&Page5::Widgets::tcp_timeout, "601", false},
    };
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    for (const Case& c : cases) {
        QLineEdit* field = page.widgets().*c.field;
        const QString before = field->text();
        field->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(page.hide(), c.valid) << c.text;
        EXPECT_EQ(lookOf(field), c.valid ? Look::Standard : Look::Invalid) << c.text;
        // The old text goes back so that the next row can fail only through its own field, and
        // show() reopens the page after a row that was allowed to leave.
        field->setText(before);
        page.show();
    }
    // Disabled fields are checked all the same.
    choose(page.widgets().tcp_enabled, QStringLiteral("No"));
    // 0 is below the port's lower limit of 2, and the greyed field still holds the page, on the
    // way back too.
    page.widgets().tcp_port->setText(QStringLiteral("0"));
    EXPECT_FALSE(page.hide(Direction::Back));
}

// Greyed fields are checked all the same (the Modbus write carries them), so a refused value in
// one would hold the installer on the page with nothing to edit: one warning names each such
// field, its range and what ungreys it; a refused field that can be edited is only marked.
TEST_F(Page5Test, ARefusedValueInAGreyedFieldIsNamedWithTheChoiceThatUngreysIt) {
    // Each row sets the TCP menu first and then the mode. The mode is null when TCP is "No",
    // because that choice forces Cloud and greys the mode menu.
    struct Case {
        const char* what;
        const char* tcp;       // "Enable modbus-tcp"
        const char* operation; // "Operation mode", when the page may choose it
        QLineEdit* Page5::Widgets::*field;
        const char* value;
        QString warning; // empty: none
    };
    // The idle time row must name two choices: TCP "No" also forces Cloud, so setting TCP to "Yes"
    // alone would leave the RTU block greyed. The last row has an editable field, so it expects a
    // mark and no box.
    const Case cases[] = {
        {"TCP port while Modbus TCP is off", "No", nullptr, &Page5::Widgets::tcp_port, "0",
         R"("Listening port" must be a whole number from 2 to 65534. It is greyed out: set )"
         R"("Enable modbus-tcp" to "Yes" to change it.)"},
        {"RTU time-out in Cloud mode", "Yes", "Cloud", &Page5::Widgets::rtu_timeout, "50",
         R"("Timeout" must be a whole number from 100 to 3000. It is greyed out: set )"
         R"("Operation mode" to "Raw bridge" to change it.)"},
        {"RTU idle time while Modbus TCP is off", "No", nullptr, &Page5::Widgets::rtu_idletime, "x",
         R"("Idle time" must be a whole number from 0 to 255. It is greyed out: set )"
         R"("Enable modbus-tcp" to "Yes" and "Operation mode" to "Raw bridge" to change it.)"},
        {"RTU time-out the installer can edit", "Yes", "Raw bridge", &Page5::Widgets::rtu_timeout,
         "50", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog log belongs to the fixture and outlives each page, so it is emptied to count
        // only this row's boxes.
        dialogs.calls.clear();
        Page5 page(ctx, area);
        ASSERT_EQ(page.show(), 5);
        choose(page.widgets().tcp_enabled, QString::fromLatin1(c.tcp));
        if (c.operation)
            choose(page.widgets().operation, QString::fromLatin1(c.operation));
        QLineEdit* field = page.widgets().*c.field;
        field->setText(QString::fromLatin1(c.value));
        // Two refused attempts, one in each direction, are why the expected list holds the same
        // warning twice.
        EXPECT_FALSE(page.hide(Direction::Fort));
        EXPECT_FALSE(page.hide(Direction::Back));
        EXPECT_EQ(lookOf(field), Look::Invalid);
        std::vector<QString> warnings;
        for (const auto& call : dialogs.calls)
            warnings.push_back(call.title + QStringLiteral(" | ") + call.text);
        if (c.warning.isEmpty())
            EXPECT_TRUE(warnings.empty());
        else
            EXPECT_EQ(warnings, (std::vector<QString>(2, QStringLiteral("Warning | ") + c.warning)))
                << "one box for each attempt to leave";

        // What the warning says makes the field editable, and the page can be left.
        choose(page.widgets().tcp_enabled, QStringLiteral("Yes"));
        // TCP has to be "Yes" before this, since the mode menu is greyed while it is "No".
        choose(page.widgets().operation, QStringLiteral("Raw bridge"));
        EXPECT_TRUE(field->isEnabled());
        // 100 fits every field in the table: the port (2 to 65534), the timeout (100 to 3000) and
        // the idle time (0 to 255).
        field->setText(QStringLiteral("100"));
        EXPECT_TRUE(page.hide());
    }

    // Several refused greyed fields: still one box, a line for each.
    dialogs.calls.clear();
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    choose(page.widgets().tcp_enabled, QStringLiteral("No"));
    // Three values are refused but only two of the fields are greyed, so the box has two lines.
    // Their order is the page's own, timeout before port, and not the order in which the texts are
    // set here.
    page.widgets().tcp_port->setText(QStringLiteral("1"));
    page.widgets().rtu_timeout->setText(QStringLiteral("1"));
    page.widgets().boot_delay->setText(QStringLiteral("1701")); // editable: marked only
    EXPECT_FALSE(page.hide());
    ASSERT_EQ(dialogs.calls.size(), 1U);
    const QStringList lines = dialogs.calls[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"Timeout\"")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Listening port\"")));
    EXPECT_EQ(lookOf(page.widgets().boot_delay), Look::Invalid);
}

// A field greyed out while it has the keyboard focus gives it to no one: the toolkit would pass
// it on to the next field with its text selected, and typing "77" replaced the listening port.
TEST_F(Page5Test, AFieldGreyedOutWhileItHasTheFocusTakesNoTyping) {
    // A row starts with both blocks editable, puts the focus in one field and then makes the
    // choice that greys it.
    struct Case {
        const char* what;
        QLineEdit* Page5::Widgets::*focused;
        const char* tcp;
        const char* operation;
        const char* greyingChoice;
    };
    const Case cases[] = {
        {"Cloud greys the RTU block", &Page5::Widgets::rtu_timeout, "Yes", "Raw bridge", "Cloud"},
        {"Modbus TCP off greys its block", &Page5::Widgets::tcp_port, "Yes", "Raw bridge", "No"},
    };
    // As in the window, no button takes the focus.
    b1->setFocusPolicy(Qt::NoFocus);
    b2->setFocusPolicy(Qt::NoFocus);
    window->show();
    // The window's activation must not arrive after the greying, on a loaded machine, and
    // hand the focus to the page's first entry as a fresh window would.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page5 page(ctx, area);
        ASSERT_EQ(page.show(), 5);
        choose(page.widgets().tcp_enabled, QString::fromLatin1(c.tcp));
        choose(page.widgets().operation, QString::fromLatin1(c.operation));
        QLineEdit* field = page.widgets().*c.focused;
        field->setFocus();
        ASSERT_EQ(window->focusWidget(), field);
        // Collects the text of every line edit in the frame, so a key that lands in any of them
        // shows up as a difference, not just one in the field that had the focus.
        const auto texts = [&] {
            QStringList out;
            for (const QLineEdit* e : page.frame()->findChildren<QLineEdit*>())
                out << e->text();
            return out;
        };
        const QStringList before = texts();

        const QString choice = QString::fromLatin1(c.greyingChoice);
        // "No" belongs to the TCP menu and "Cloud" to the mode menu, so the text alone picks the
        // menu to change.
        choose(choice == "No" ? page.widgets().tcp_enabled : page.widgets().operation, choice);
        ASSERT_FALSE(field->isEnabled());
        // The keys go to the window and not to a widget, so Qt routes them by focus as it does
        // with a real keyboard. Sent to the greyed field directly, they would not show where the
        // focus went.
        QTest::keyClick(window->windowHandle(), '7');
        QTest::keyClick(window->windowHandle(), '7');

        EXPECT_EQ(texts(), before);
        EXPECT_EQ(window->focusWidget(), nullptr);
    }
}

TEST_F(Page5Test, PortSwitchCarriesEachPortsValuesInItsArrays) {
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    choose(page.widgets().operation, QStringLiteral("Raw bridge"));
    // The switch loads com2's values from position 1 of the arrays: 9600 baud, no parity and a
    // timeout of 1000.
    choose(page.widgets().rtu_port, QStringLiteral("com2"));
    EXPECT_EQ(choice(page.widgets().rtu_baud), "9600");
    EXPECT_EQ(choice(page.widgets().rtu_parity), "None");
    EXPECT_EQ(page.widgets().rtu_timeout->text(), "1000");
    choose(page.widgets().rtu_baud, QStringLiteral("19200"));
    choose(page.widgets().rtu_stopbit, QStringLiteral("2"));
    // Applying without choosing another port: com2's edits reach position 1, and
    // modbus_rtu holds the current port's (position 0) values with port 0.
    const ojson arg = arg37(page);
    // Only position 1 changes: the baud rate goes from 9600 to 19200, and stop bits "2" is stored
    // as 20. Position 0 keeps com1's 10, which the menu shows as "1".
    EXPECT_EQ(arg["ports_rtu"]["baud_rate"], ojson({19200, 19200, 38400}));
    EXPECT_EQ(arg["ports_rtu"]["stop_bits"], ojson({10, 20, 20}));
    EXPECT_EQ(arg["modbus_rtu"],
              ojson::parse(R"({"port": 0, "baud_rate": 19200, "parity": 2, "stop_bits": 10,
                               "timeout": 500, "idle_time": 10})"));
    // Asking for the settings leaves the page as it is: still on com2.
    EXPECT_EQ(choice(page.widgets().rtu_port), "com2");
}

TEST_F(Page5Test, APortSwitchWithAnInvalidTimeoutIsRefused) {
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    // The middle character is the letter O, so the text is not a number.
    page.widgets().rtu_timeout->setText(QStringLiteral("5O0"));
    // Switching would have to store the shown values under com1 first. As the timeout is invalid,
    // the menu returns to com1, the bad text stays for correction and the arrays are untouched.
    choose(page.widgets().rtu_port, QStringLiteral("com3"));
    EXPECT_EQ(choice(page.widgets().rtu_port), "com1");
    EXPECT_EQ(page.edit().shownPort(), 0);
    EXPECT_EQ(lookOf(page.widgets().rtu_timeout), Look::Invalid);
    EXPECT_EQ(page.widgets().rtu_timeout->text(), "5O0");
    EXPECT_EQ(page.edit().record()["ports_rtu"]["timeout"], ojson({500, 1000, 300}));
    page.widgets().rtu_timeout->setText(QStringLiteral("700"));
    // With 700 in place the switch goes through, and com1's timeout in position 0 changes from 500
    // to 700.
    choose(page.widgets().rtu_port, QStringLiteral("com3"));
    EXPECT_EQ(choice(page.widgets().rtu_port), "com3");
    EXPECT_EQ(page.edit().record()["ports_rtu"]["timeout"], ojson({700, 1000, 300}));
}

TEST_F(Page5Test, EditsSurviveLeavingAndComingBack) {
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    page.widgets().boot_delay->setText(QStringLiteral("99"));
    choose(page.widgets().rtu_port, QStringLiteral("com2"));
    choose(page.widgets().rtu_baud, QStringLiteral("4800"));
    // Going back to com1 leaves com2's 4800 in the record alone and no longer in a widget, so the
    // check at the end shows that a second show() keeps the edited record too.
    choose(page.widgets().rtu_port, QStringLiteral("com1"));
    choose(page.widgets().tcp_exception, QStringLiteral("True"));
    ASSERT_TRUE(page.hide());
    ASSERT_EQ(page.show(), 5);
    EXPECT_EQ(page.widgets().boot_delay->text(), "99");
    EXPECT_EQ(choice(page.widgets().tcp_exception), "True");
    choose(page.widgets().rtu_port, QStringLiteral("com2"));
    EXPECT_EQ(choice(page.widgets().rtu_baud), "4800");
}

TEST_F(Page5Test, CurrentPortNotFirstKeepsTheOtherPortsValues) {
    // Port 2 is position 2, com3, and the values set here equal that position's entries in the
    // arrays.
    useState(modbusState([](ojson& m) {
        m["modbus_rtu"]["port"] = 2;
        m["modbus_rtu"]["baud_rate"] = 38400;
        m["modbus_rtu"]["timeout"] = 300;
    }));
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    EXPECT_EQ(choice(page.widgets().rtu_port), "com3");
    const ojson arg = arg37(page);
    // If the shown values were stored at position 0 instead of the current port's, the first baud
    // rate would turn from 19200 into 38400.
    EXPECT_EQ(arg["ports_rtu"]["baud_rate"], ojson({19200, 9600, 38400}));
    EXPECT_EQ(arg["ports_rtu"]["timeout"], ojson({500, 1000, 300}));
    EXPECT_EQ(arg["modbus_rtu"]["baud_rate"], 38400);
}

TEST_F(Page5Test, WithoutPortsOrPerPortArraysThePortMenuChangesNothing) {
    // Without the arrays there is nothing to load for com3, so the typed 800 stays in the field
    // and is what gets written.
    useState(modbusState([](ojson& m) { m.erase("ports_rtu"); }));
    Page5 page(ctx, area);
    ASSERT_EQ(page.show(), 5);
    choose(page.widgets().operation, QStringLiteral("Raw bridge"));
    page.widgets().rtu_timeout->setText(QStringLiteral("800"));
    choose(page.widgets().rtu_port, QStringLiteral("com3"));
    EXPECT_EQ(page.widgets().rtu_timeout->text(), "800");
    EXPECT_EQ(arg37(page)["modbus_rtu"]["timeout"], 800);

    // An empty port list leaves the port menu empty and greyed even in Raw bridge, while the other
    // RTU fields stay editable and the baud rate read from the gateway is still written.
    useState(modbusState([](ojson& m) {
        m["modbus_rtu"]["available_ports"] = ojson::array();
        m.erase("ports_rtu");
    }));
    Page5 none(ctx, area);
    ASSERT_EQ(none.show(), 5);
    choose(none.widgets().operation, QStringLiteral("Raw bridge"));
    EXPECT_EQ(none.widgets().rtu_port->count(), 0);
    EXPECT_FALSE(none.widgets().rtu_port->isEnabled());
    EXPECT_TRUE(none.widgets().rtu_baud->isEnabled());
    EXPECT_EQ(arg37(none)["modbus_rtu"]["baud_rate"], 19200);
}

} // namespace
} // namespace zelvo::wizard::testing
