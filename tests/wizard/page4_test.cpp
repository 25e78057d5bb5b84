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

std::vector<Look> looks(const Page4& page) {
    std::vector<Look> out;
    for (QLineEdit* e : {page.ipaddress, page.netmask, page.gateway, page.dns1, page.dns2})
        out.push_back(lookOf(e));
    return out;
}

TEST_F(Page4Test, DhcpGatewayShowsDynamicAndTheUnsetAddressBlocksStatic) {
    useState(stateWith("network", "dhcp_enabled", true));
    Page4 page(ctx, area);
    EXPECT_EQ(page.modeMenu->currentIndex(), -1);
    EXPECT_EQ(page.show(), 4);
    EXPECT_EQ(page.modeMenu->currentText(), "Dynamic");
    EXPECT_EQ(page.dynamicLabel->text(), "IP address: 192.168.1.50");
    EXPECT_FALSE(page.dynamicLabel->isHidden());
    EXPECT_TRUE(page.ipaddress->isHidden());
    EXPECT_EQ(page.ipaddress->text(), "0.0.0.0");

    page.modeMenu->setCurrentIndex(0);
    EXPECT_FALSE(page.ipaddress->isHidden());
    EXPECT_TRUE(page.dynamicLabel->isHidden());
    EXPECT_EQ(page.netmask->text(), "255.255.255.0");
    EXPECT_FALSE(page.hide(Direction::Fort));
    EXPECT_FALSE(page.frame()->isHidden());
    EXPECT_EQ(looks(page), (std::vector<Look>{Look::Invalid, Look::Standard, Look::Standard,
                                              Look::Standard, Look::Standard}));
    page.ipaddress->setText(QStringLiteral("192.168.1.77"));
    EXPECT_TRUE(page.hide(Direction::Fort));
    EXPECT_TRUE(page.frame()->isHidden());
    EXPECT_EQ(looks(page), std::vector<Look>(5, Look::Standard));
    EXPECT_TRUE(sent(true).empty()); // the page sends nothing
}

TEST_F(Page4Test, EveryFieldIsCheckedInBothDirections) {
    Page4 page(ctx, area);
    page.show();
    ASSERT_EQ(page.modeMenu->currentText(), "Static");
    page.dns2->setText(QStringLiteral("1.2.3"));
    for (Direction direction : {Direction::Fort, Direction::Back}) {
        EXPECT_FALSE(page.hide(direction));
        EXPECT_EQ(looks(page), (std::vector<Look>{Look::Standard, Look::Standard, Look::Standard,
                                                  Look::Standard, Look::Invalid}));
    }
    page.gateway->setText(QStringLiteral(" 192.168.1.1"));
    page.dns2->setText(QStringLiteral("09.9.9.9"));
    EXPECT_FALSE(page.hide(Direction::Back));
    EXPECT_EQ(lookOf(page.gateway), Look::Invalid);
    EXPECT_EQ(lookOf(page.dns2), Look::Standard);
}

TEST_F(Page4Test, DynamicAlwaysLeavesAndSendsTheTextsUnchecked) {
    Page4 page(ctx, area);
    page.show();
    page.netmask->setText(QStringLiteral("not an address"));
    page.modeMenu->setCurrentIndex(1);
    EXPECT_TRUE(page.hide(Direction::Fort));
    EXPECT_EQ(page.dhcp, 1);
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
    page.ipaddress->setText(QStringLiteral("10.1.2.3"));
    page.modeMenu->setCurrentIndex(1);
    ASSERT_TRUE(page.hide(Direction::Fort));
    page.show();
    EXPECT_EQ(page.modeMenu->currentText(), "Static");
    EXPECT_EQ(page.ipaddress->text(), "10.1.2.3");
    EXPECT_FALSE(page.ipaddress->isHidden());
    ASSERT_TRUE(page.hide(Direction::Fort));
    EXPECT_EQ(page.dhcp, 0);
    EXPECT_EQ(ojson::parse(page.ConfigureIP().toStdString())["arg"]["ip_addr"], "10.1.2.3");
}

TEST_F(Page4Test, AFieldHiddenByDynamicHoldsNoFocusAndTakesNoTyping) {
    Page4 page(ctx, area);
    page.show();
    window->show();
    QApplication::setActiveWindow(window.get());
    page.dns2->setFocus();
    ASSERT_TRUE(waitUntil([&] { return page.dns2->hasFocus(); }));

    page.modeMenu->setCurrentIndex(1);
    EXPECT_FALSE(page.dns2->hasFocus());
    EXPECT_NE(window->focusWidget(), page.dns2); // nothing to give the focus back to later
    QTest::keyClicks(page.dns2, QStringLiteral("77"));
    EXPECT_EQ(page.dns2->text(), "9.9.9.9");
    ASSERT_TRUE(page.hide(Direction::Fort));
    EXPECT_EQ(ojson::parse(page.ConfigureIP().toStdString())["arg"]["dns"],
              ojson({"192.168.1.1", "9.9.9.9"}));

    // Shown again, the fields take typing as before.
    page.modeMenu->setCurrentIndex(0);
    page.dns2->clear();
    QTest::keyClicks(page.dns2, QStringLiteral("8.8.4.4"));
    EXPECT_EQ(page.dns2->text(), "8.8.4.4");
}

} // namespace
} // namespace zelvo::wizard::testing
