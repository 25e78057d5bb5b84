// Every row of the Next and Prev tables and of the button table, driven through the page
// contract with pages whose answers the test sets.
#include "contract_doubles.h"
#include "frame_fixture.h"
#include "settings/documents/restore.h"
#include "wizard/shell/navigation.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <map>
#include <optional>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// The eight pages on one page area, with the buttons and a shared call log.
struct Rig {
    Rig() {
        ctx.dialogs = &dialogs;
        ctx.host = &nav.state();
        s.callLog = &log;
        login.callLog = &log;
        p1.callLog = &log;
        p2.callLog = &log;
        for (ContractDouble* page : {&p3, &p4, &p5, &p6}) {
            page->callLog = &log;
        }
    }

    Page* byNumber(int number) {
        switch (number) {
        case 0:
            return &s;
        case -1:
            return &login;
        case 1:
            return &p1;
        case 2:
            return &p2;
        case 3:
            return &p3;
        case 4:
            return &p4;
        case 5:
            return &p5;
        default:
            return &p6;
        }
    }
    // Puts the wizard on page `number` as if it had been reached there.
    void arriveOn(int number) {
        byNumber(number)->show();
        nav.state().setVisible(number);
        log.clear();
    }
    std::vector<int> shownPages() {
        std::vector<int> shown;
        for (int number : {0, -1, 1, 2, 3, 4, 5, 6}) {
            if (!byNumber(number)->frame()->isHidden()) {
                shown.push_back(number);
            }
        }
        return shown;
    }

    QWidget area;
    AnsweringDialogs dialogs;
    PageServices ctx;
    QPushButton next{QStringLiteral("Next")};
    QPushButton prev{QStringLiteral("Prev")};
    SelectionDouble s{ctx, &area};
    LoginDouble login{ctx, &area};
    Page1Placeholder p1{ctx, &area};
    Page2Placeholder p2{ctx, &area};
    ContractDouble p3{ctx, &area, 3};
    ContractDouble p4{ctx, &area, 4};
    // Runs inside the Modbus page's show, where the real page waits for the gateway.
    std::function<void()> whileModbusShows;
    // The Modbus page enables Next as its first step; the apply page disables it.
    ContractDouble p5{ctx, &area, 5, [this](PageHost& host) {
                          host.setNextEnabled(true);
                          if (whileModbusShows) {
                              whileModbusShows();
                          }
                      }};
    ContractDouble p6{ctx, &area, 6, [](PageHost& host) { host.setNextEnabled(false); }};
    QStringList log;
    bool serial = false;
    // Made, as the window makes it, once the buttons exist.
    Navigation nav{ctx, &next, &prev, PageSet{&s, &login, &p1, &p2, &p3, &p4, &p5, &p6},
                   [this] { return serial; }};
};

enum class Press { Next, Prev };

struct Row {
    const char* name;
    Press press;
    int from;
    std::function<void(Rig&)> setUp; // after arriving on `from`
    int visibleAfter;
    QStringList calls;
    std::optional<bool> nextEnabled; // checked when set
    std::optional<bool> prevEnabled;
    bool warns = false;              // "Select a device!"
};

void none(Rig&) {}
void selectDevice(Rig& r) { r.s.setSelectedAddress(QStringLiteral("127.0.0.1")); }

const Row kRows[] = {
    // --- Next ---
    {"next 0, nothing selected", Press::Next, 0, none, 0, {"S.hide"}, true, false, true},
    {"next 0, login refused", Press::Next, 0, selectDevice, -1, {"S.hide", "Login.show"}, true,
     true},
    {"next 0, login accepted at once", Press::Next, 0,
     [](Rig& r) {
         selectDevice(r);
         r.login.setLoginAccepted(true);
     },
     1, {"S.hide", "Login.show", "1.show"}, true, true},
    {"next 0, gateway unreachable", Press::Next, 0,
     [](Rig& r) {
         selectDevice(r);
         r.login.setOutcome(LoginDouble::Outcome::Unreachable);
     },
     0, {"S.hide", "Login.show", "S.show"}, true, false},
    {"next -1, login refused", Press::Next, -1, none, -1, {"Login.hide"}, true, true},
    {"next -1, login accepted", Press::Next, -1,
     [](Rig& r) { r.login.setLoginAccepted(true); }, 1, {"Login.hide", "1.show"}, true, true},
    {"next 1, unsaved changes", Press::Next, 1, [](Rig& r) { r.p1.setUnsavedChanges(true); }, 1,
     {"1.hide(fort)"}, true, true},
    {"next 1, saved", Press::Next, 1, none, 2, {"1.hide(fort)", "2.show"}, true, true},
    {"next 2", Press::Next, 2, none, 3, {"2.hide", "3.show"}, true, true},
    {"next 3", Press::Next, 3, none, 4, {"3.hide", "4.show"}, true, true},
    {"next 4, invalid fields", Press::Next, 4, [](Rig& r) { r.p4.setFieldsValid(false); }, 4,
     {"4.hide"}, true, true},
    {"next 4, Modbus page read", Press::Next, 4, none, 5, {"4.hide", "5.show"}, true, true},
    {"next 4, Modbus page skipped", Press::Next, 4,
     [](Rig& r) { r.p5.setModbusReadable(false); }, 6, {"4.hide", "5.show", "6.show"}, false,
     true},
    {"next 5, invalid fields", Press::Next, 5, [](Rig& r) { r.p5.setFieldsValid(false); }, 5,
     {"5.hide"}, true, true},
    {"next 5, valid", Press::Next, 5, none, 6, {"5.hide", "6.show"}, false, true},
    {"next 6 does nothing", Press::Next, 6, none, 6, {}, false, true},
    // --- Prev ---
    {"prev -1 over the network", Press::Prev, -1, none, 0, {"Login.hidenops", "S.show"}, true,
     false},
    {"prev 1 over the network", Press::Prev, 1, none, 0, {"S.show", "1.hide(back)", "2.Clean", "3.Clean", "4.Clean", "5.Clean"},
     true, false},
    {"prev 1 over the network leaves unsaved changes", Press::Prev, 1,
     [](Rig& r) { r.p1.setUnsavedChanges(true); }, 0, {"S.show", "1.hide(back)", "2.Clean", "3.Clean", "4.Clean", "5.Clean"},
     true, false},
    {"prev 1 over USB does nothing", Press::Prev, 1, [](Rig& r) { r.serial = true; }, 1, {},
     true, true},
    {"prev 2", Press::Prev, 2, none, 1, {"2.hide", "1.show"}, true, true},
    {"prev 3", Press::Prev, 3, none, 2, {"3.hide", "2.show"}, true, true},
    {"prev 4, invalid fields", Press::Prev, 4, [](Rig& r) { r.p4.setFieldsValid(false); }, 4,
     {"4.hide"}, true, true},
    {"prev 4, valid", Press::Prev, 4, none, 3, {"4.hide", "3.show"}, true, true},
    {"prev 5, invalid fields", Press::Prev, 5, [](Rig& r) { r.p5.setFieldsValid(false); }, 5,
     {"5.hide"}, true, true},
    {"prev 5, valid", Press::Prev, 5, none, 4, {"5.hide", "4.show"}, true, true},
    {"prev 6, Modbus page read", Press::Prev, 6, none, 5, {"6.hide", "5.show"}, true, true},
    {"prev 6, Modbus page skipped", Press::Prev, 6,
     [](Rig& r) { r.p5.setModbusReadable(false); }, 4, {"6.hide", "5.show", "4.show"}, true,
     true},
    {"prev 0 does nothing", Press::Prev, 0, none, 0, {}, true, false},
};

} // namespace

TEST(Navigation, EveryRowOfTheNextAndPrevTables) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.arriveOn(row.from);
        row.setUp(rig);
        (row.press == Press::Next ? rig.nav.nextb() : rig.nav.prevb());

        EXPECT_EQ(rig.nav.visible(), row.visibleAfter);
        EXPECT_EQ(rig.log, row.calls);
        EXPECT_EQ(rig.shownPages(), std::vector<int>{row.visibleAfter}) << "exactly one page shows";
        if (row.nextEnabled) {
            EXPECT_EQ(rig.next.isEnabled(), *row.nextEnabled) << "Next";
        }
        if (row.prevEnabled) {
            EXPECT_EQ(rig.prev.isEnabled(), *row.prevEnabled) << "Prev";
        }
        const auto shown = rig.dialogs.shown();
        if (row.warns) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, "warning");
            EXPECT_EQ(shown[0].title, "Warning");
            EXPECT_EQ(shown[0].text, "Select a device!");
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// A restore read from a file is laid over the gateway it was read for. Every way back to the
// device list drops it, so that no other gateway is written with it; no other page change does.
TEST(Navigation, APendingRestoreIsDroppedExactlyWhenTheDeviceListShowsAgain) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.arriveOn(row.from);
        row.setUp(rig);
        rig.nav.state().setRestore(std::make_shared<const settings::RestorePlan>());
        (row.press == Press::Next ? rig.nav.nextb() : rig.nav.prevb());
        EXPECT_EQ(rig.nav.state().restore() == nullptr, row.calls.contains("S.show"));
    }
}

// A field of the page left must not keep the keyboard focus: typing after Prev turned the
// Modbus page's listening port 502 into 5029, unseen. After every row of the tables the
// typing reaches the page shown, and only a page that stays keeps its field's focus.
TEST(Navigation, TypingAfterAPageChangeReachesOnlyThePageShown) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        std::map<int, QLineEdit*> fields;
        for (int number : {0, -1, 1, 2, 3, 4, 5, 6}) {
            fields[number] = new QLineEdit(QStringLiteral("502"), rig.byNumber(number)->frame());
        }
        rig.area.show();
        rig.arriveOn(row.from);
        row.setUp(rig);
        fields[row.from]->setFocus();
        ASSERT_EQ(rig.area.focusWidget(), fields[row.from]);

        (row.press == Press::Next ? rig.nav.nextb() : rig.nav.prevb());
        QTest::keyClick(rig.area.windowHandle(), '9');

        const bool stayed = rig.nav.visible() == row.from;
        for (const auto& [number, field] : fields) {
            EXPECT_EQ(field->text(), stayed && number == row.from ? "5029" : "502")
                << "page " << number;
        }
        const QWidget* focus = rig.area.focusWidget();
        EXPECT_TRUE(focus == nullptr || focus->isVisibleTo(&rig.area));
    }
}

TEST(Navigation, ChosenAddressAndTheSearch) {
    Rig rig;
    rig.arriveOn(0);
    rig.nav.nextb();
    EXPECT_TRUE(rig.s.searching()) << "the search goes on without a selection";
    EXPECT_TRUE(rig.nav.state().IPselected().isEmpty());

    rig.s.setSelectedAddress(QStringLiteral("127.0.0.7"));
    rig.nav.nextb();
    EXPECT_FALSE(rig.s.searching());
    EXPECT_EQ(rig.nav.state().IPselected(), "127.0.0.7");
    EXPECT_EQ(rig.login.loginAttempts(), 1);

    // Back to the device list and forward again: the login is tried at once with the entries.
    rig.nav.prevb();
    EXPECT_TRUE(rig.s.searching());
    rig.login.setLoginAccepted(true);
    rig.nav.nextb();
    EXPECT_EQ(rig.nav.visible(), 1);
    EXPECT_EQ(rig.login.loginAttempts(), 2);
}

TEST(Navigation, NextIsDisabledExactlyWhileTheApplyPageShows) {
    Rig rig;
    rig.p5.setModbusReadable(false);
    rig.arriveOn(4);
    rig.nav.nextb();
    ASSERT_EQ(rig.nav.visible(), 6);
    EXPECT_FALSE(rig.next.isEnabled());
    rig.nav.prevb(); // the Modbus page is skipped again, its show enables Next
    ASSERT_EQ(rig.nav.visible(), 4);
    EXPECT_TRUE(rig.next.isEnabled());
    // A full walk back and forth on the network road.
    rig.p5.setModbusReadable(true);
    const std::vector<int> forward = {5, 6};
    for (int expected : forward) {
        rig.nav.nextb();
        EXPECT_EQ(rig.nav.visible(), expected);
        EXPECT_EQ(rig.next.isEnabled(), expected != 6);
    }
    for (int expected : {5, 4, 3, 2, 1, 0}) {
        rig.nav.prevb();
        EXPECT_EQ(rig.nav.visible(), expected);
        EXPECT_TRUE(rig.next.isEnabled());
        EXPECT_EQ(rig.prev.isEnabled(), expected != 0);
    }
    EXPECT_EQ(rig.p3.cleans(), 1);
}

namespace {

// Next and Prev wired to the navigation as the window wires them.
void wire(Rig& rig) {
    QObject::connect(&rig.next, &QPushButton::clicked, [&rig] { rig.nav.nextb(); });
    QObject::connect(&rig.prev, &QPushButton::clicked, [&rig] { rig.nav.prevb(); });
}

// What a button is sent for a double click: press, release, double click, release.
void doubleClick(QPushButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
}

} // namespace

TEST(Navigation, ADoubleClickOnNextOrPrevChangesOnePage) {
    Rig rig;
    wire(rig);
    rig.arriveOn(1);
    doubleClick(rig.next);
    EXPECT_EQ(rig.nav.visible(), 2) << "plant page to the date and time page, not beyond";
    doubleClick(rig.prev);
    EXPECT_EQ(rig.nav.visible(), 1);
    EXPECT_EQ(rig.log, (QStringList{"1.hide(fort)", "2.show", "2.hide", "1.show"}));
    QTest::mouseClick(&rig.next, Qt::LeftButton);
    EXPECT_EQ(rig.nav.visible(), 2) << "a single click still counts";
}

TEST(Navigation, AClickMadeWhileThePageChangesDoesNothing) {
    struct Case {
        const char* name;
        bool deliveredDuringChange; // else held back until the change is over
    };
    for (const Case c : {Case{"delivered while the change runs", true},
                         Case{"held back until the change is over", false}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        wire(rig);
        rig.arriveOn(4);
        rig.whileModbusShows = [&rig, c] {
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QCoreApplication::postEvent(
                    &rig.next, new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                               type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                : Qt::NoButton,
                                               Qt::NoModifier));
            }
            if (c.deliveredDuringChange) {
                QCoreApplication::processEvents();
            }
        };
        QTest::mouseClick(&rig.next, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.nav.visible(), 5) << "the Modbus page, not the apply page after it";
        EXPECT_EQ(rig.log, (QStringList{"4.hide", "5.show"}));
    }
}
