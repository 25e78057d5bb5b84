// The IP address page against the simulated gateway's network record.
#include "page12_fixture.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/network/page4.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace zelvo::wizard::testing {
namespace {

using Page4Test = Page12Fixture;

// Drives the IP address page on the shared fixture. show() fills the fields from the gateway's
// record, the mode menu swaps the static fields for one dynamic label, hide() decides whether the
// page may be left, and ConfigureIP() builds the request text from what the page holds. In Static
// a bad field keeps the page open and is marked; in Dynamic the same texts pass. looks() returns
// the five marks in a fixed order (address, mask, gateway, dns1, dns2), so comparing vectors shows
// which field was refused and that the others were not.
std::vector<Look> looks(const Page4& page) {
    std::vector<Look> out;
    const Page4::Widgets& w = page.widgets();
    for (QLineEdit* e : {w.ipaddress, w.netmask, w.gateway, w.dns1, w.dns2})
        out.push_back(lookOf(e));
    return out;
}

TEST_F(Page4Test, DhcpGatewayShowsDynamicAndTheUnsetAddressBlocksStatic) {
    useState(stateWith("network", "dhcp_enabled", true));
    Page4 page(ctx, area);
    // Index -1 means that no mode is chosen until show() has run. After that, index 0 is Static
    // and 1 is Dynamic.
    EXPECT_EQ(page.widgets().modeMenu->currentIndex(), -1);
    EXPECT_EQ(page.show(), 4);
    EXPECT_EQ(page.widgets().modeMenu->currentText(), "Dynamic");
    EXPECT_EQ(page.widgets().dynamicLabel->text(), "IP address: 192.168.1.50");
    EXPECT_FALSE(page.widgets().dynamicLabel->isHidden());
    EXPECT_TRUE(page.widgets().ipaddress->isHidden());
    EXPECT_EQ(page.widgets().ipaddress->text(), "0.0.0.0");

    page.widgets().modeMenu->setCurrentIndex(0);
    EXPECT_FALSE(page.widgets().ipaddress->isHidden());
    EXPECT_TRUE(page.widgets().dynamicLabel->isHidden());
    EXPECT_EQ(page.widgets().netmask->text(), "255.255.255.0");
    EXPECT_FALSE(page.hide(Direction::Fort));
    EXPECT_FALSE(page.frame()->isHidden());
    EXPECT_EQ(looks(page), (std::vector<Look>{Look::Invalid, Look::Standard, Look::Standard,
                                              Look::Standard, Look::Standard}));
    page.widgets().ipaddress->setText(QStringLiteral("192.168.1.77"));
    EXPECT_TRUE(page.hide(Direction::Fort));
    EXPECT_TRUE(page.frame()->isHidden());
    EXPECT_EQ(looks(page), std::vector<Look>(5, Look::Standard));
    EXPECT_TRUE(sent(true).empty()); // the page sends nothing
}

TEST_F(Page4Test, EveryFieldIsCheckedInBothDirections) {
    Page4 page(ctx, area);
    page.show();
    ASSERT_EQ(page.widgets().modeMenu->currentText(), "Static");
    // Three parts instead of four: going back is refused just like going on.
    page.widgets().dns2->setText(QStringLiteral("1.2.3"));
    for (Direction direction : {Direction::Fort, Direction::Back}) {
        EXPECT_FALSE(page.hide(direction));
        EXPECT_EQ(looks(page), (std::vector<Look>{Look::Standard, Look::Standard, Look::Standard,
                                                  Look::Standard, Look::Invalid}));
    }
    // A leading space makes an address invalid, while a leading zero does not. The mark on dns2
    // goes away even though hide() still fails, since each field is marked on its own.
    page.widgets().gateway->setText(QStringLiteral(" 192.168.1.1"));
    page.widgets().dns2->setText(QStringLiteral("09.9.9.9"));
    EXPECT_FALSE(page.hide(Direction::Back));
    EXPECT_EQ(lookOf(page.widgets().gateway), Look::Invalid);
    EXPECT_EQ(lookOf(page.widgets().dns2), Look::Standard);
}

TEST_F(Page4Test, DynamicAlwaysLeavesAndSendsTheTextsUnchecked) {
    Page4 page(ctx, area);
    page.show();
    page.widgets().netmask->setText(QStringLiteral("not an address"));
    // Dynamic skips the check, so the bad mask reaches the request exactly as typed.
    page.widgets().modeMenu->setCurrentIndex(1);
    EXPECT_TRUE(page.hide(Direction::Fort));
    EXPECT_EQ(page.dhcp(), 1);
    const ojson request = ojson::parse(page.ConfigureIP().toStdString());
    EXPECT_EQ(request["cmd"], 22);
    EXPECT_EQ(request["arg"]["dhcp_enable"], true);
    EXPECT_EQ(request["arg"]["ip_addr"], "192.168.1.50");
    EXPECT_EQ(request["arg"]["subnet_mask"], "not an address");
    // Fields never shown in the static view hand back the gateway's own addresses.
    EXPECT_EQ(request["arg"]["dns"], ojson({"192.168.1.1", "9.9.9.9"}));
}

TEST_F(Page4Test, TypedAddressesSurviveAndTheModeReturnsToTheStoredOne) {
    Page4 page(ctx, area);
    page.show();
    page.widgets().ipaddress->setText(QStringLiteral("10.1.2.3"));
    page.widgets().modeMenu->setCurrentIndex(1);
    ASSERT_TRUE(page.hide(Direction::Fort));
    // A second show() keeps the typed address but drops the unsaved change to Dynamic, going back
    // to the mode in the gateway's record.
    page.show();
    EXPECT_EQ(page.widgets().modeMenu->currentText(), "Static");
    EXPECT_EQ(page.widgets().ipaddress->text(), "10.1.2.3");
    EXPECT_FALSE(page.widgets().ipaddress->isHidden());
    ASSERT_TRUE(page.hide(Direction::Fort));
    EXPECT_EQ(page.dhcp(), 0);
    EXPECT_EQ(ojson::parse(page.ConfigureIP().toStdString())["arg"]["ip_addr"], "10.1.2.3");
}

TEST_F(Page4Test, AFieldHiddenByDynamicHoldsNoFocusAndTakesNoTyping) {
    Page4 page(ctx, area);
    page.show();
    // Qt gives keyboard focus only inside an active window, and activation may arrive later, hence
    // the wait before the real test starts.
    window->show();
    QApplication::setActiveWindow(window.get());
    page.widgets().dns2->setFocus();
    ASSERT_TRUE(waitUntil([&] { return page.widgets().dns2->hasFocus(); }));

    page.widgets().modeMenu->setCurrentIndex(1);
    EXPECT_FALSE(page.widgets().dns2->hasFocus());
    // Nothing to give the focus back to later.
    EXPECT_NE(window->focusWidget(), page.widgets().dns2);
    // The keys are sent straight to the hidden field, focus or not, so an unchanged text shows
    // that the field itself takes no input.
    QTest::keyClicks(page.widgets().dns2, QStringLiteral("77"));
    EXPECT_EQ(page.widgets().dns2->text(), "9.9.9.9");
    ASSERT_TRUE(page.hide(Direction::Fort));
    EXPECT_EQ(ojson::parse(page.ConfigureIP().toStdString())["arg"]["dns"],
              ojson({"192.168.1.1", "9.9.9.9"}));

    // Shown again, the fields take typing as before.
    page.widgets().modeMenu->setCurrentIndex(0);
    page.widgets().dns2->clear();
    QTest::keyClicks(page.widgets().dns2, QStringLiteral("8.8.4.4"));
    EXPECT_EQ(page.widgets().dns2->text(), "8.8.4.4");
}

} // namespace
} // namespace zelvo::wizard::testing
