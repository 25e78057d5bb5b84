// The device selection page searching a typed address range: gateways found join the list
// after the named ones, the page shows how far it got and can be stopped, ranges beyond the
// window's limits are refused; and the login page names the gateway it logs in to.
#include "../probe_peers.h"
#include "frame_fixture.h"
#include "scripted_search.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/device_selection/page_s.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;
using zelvo::testing::PlainPeer;
using zelvo::testing::ProbePeers;

namespace {

QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

QStringList tooltips(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->toolTip();
    }
    return out;
}

ServiceInfo named(const QString& instance, const QString& ipv4, int port = 80) {
    return {instance + QStringLiteral("._http._tcp.local."), ipv4, port};
}

class RangeSearch : public ::testing::Test {
protected:
    QPointer<MainWindow> open() {
        StartupOptions options = testOptions(ports, dialogs, end);
        options.browse = search.factory();
        // Never waited out where a peer answers at once; a silent one is stopped by hand.
        options.timing.probeTimeout = std::chrono::minutes(5);
        QPointer<MainWindow> w = new MainWindow(options);
        EXPECT_TRUE(w->started());
        w->show();
        return w;
    }

    ScriptedSearch search;
    FixedPortEnumerator ports{{}};
    AnsweringDialogs dialogs;
    EndRecorder end;
};

TEST_F(RangeSearch, FoundGatewaysFollowTheNamedOnesAndTheSelectionStays) {
    // Gateways at .2 and .5, a web server at .3, nothing at .4 and .6.
    ProbePeers peers({5, 2}, {{PlainPeer::Kind::Web, 3}});
    ASSERT_TRUE(peers.started());
    const QString at2 = peers.address(2);
    const QString at5 = peers.address(5);
    search.services = {named("ZELVO-GW-10", "10.0.0.10"), named("ZELVO-GW-2", "10.0.0.2"),
                       named("ZELVO-GW-1", "10.0.0.1"),
                       named("ZELVO-GW-5", "127.0.0.5", peers.port())};
    QPointer<MainWindow> w = open();
    PageS* page = w->pageS();
    QListWidget* list = page->listbox();
    search.add(search.services[0].name);
    search.add(search.services[1].name);
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));
    EXPECT_EQ(lines(list), (QStringList{"ZELVO-GW-2", "ZELVO-GW-10"}));
    EXPECT_EQ(tooltips(list), (QStringList{"10.0.0.2", "10.0.0.10"}));
    EXPECT_TRUE(page->progressLabel()->isHidden()) << "nothing probed before a range is typed";

    page->addressField()->setText(QStringLiteral("127.0.0.2-127.0.0.6:%1").arg(peers.port()));
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(page->progressLabel()->isHidden());
    EXPECT_EQ(lookOf(page->addressField()), Look::Standard);
    ASSERT_TRUE(waitUntil([&] { return !page->searchingRange(); }));
    EXPECT_EQ(page->progressLabel()->text(), "Searching 5 addresses: 5 done, 2 gateways");
    EXPECT_TRUE(page->stopButton()->isHidden());
    EXPECT_EQ(lines(list), (QStringList{"ZELVO-GW-2", "ZELVO-GW-10", at2, at5}));
    EXPECT_EQ(tooltips(list), (QStringList{"10.0.0.2", "10.0.0.10", at2, at5}));
    EXPECT_EQ(page->addresses(), tooltips(list));

    // A named line arriving goes among the named ones; the chosen line stays chosen.
    list->setCurrentRow(3);
    search.add(search.services[2].name);
    ASSERT_TRUE(waitUntil([&] { return list->count() == 5; }));
    EXPECT_EQ(lines(list), (QStringList{"ZELVO-GW-1", "ZELVO-GW-2", "ZELVO-GW-10", at2, at5}));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->currentItem()->text(), at5);

    // The gateway found at .5 is also named by the search: its name takes the line, and the
    // selection goes with it.
    search.add(search.services[3].name);
    ASSERT_TRUE(waitUntil([&] { return lines(list).contains("ZELVO-GW-5"); }));
    EXPECT_EQ(lines(list),
              (QStringList{"ZELVO-GW-1", "ZELVO-GW-2", "ZELVO-GW-5", "ZELVO-GW-10", at2}));
    EXPECT_EQ(page->addresses(), tooltips(list));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->currentItem()->text(), "ZELVO-GW-5");

    // Next logs in to the chosen gateway, named under the login page's title.
    w->nextButton()->click();
    EXPECT_EQ(w->navigation()->visible(), -1);
    EXPECT_EQ(w->navigation()->state().IPselected(), at5);
    EXPECT_EQ(w->pageLogin()->gatewayLabel()->text(), "ZELVO-GW-5 (" + at5 + ")");
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

TEST_F(RangeSearch, StopEndsTheSearchWhereItIs) {
    std::vector<ProbePeers::Plain> mute;
    for (int host = 20; host < 24; ++host) {
        mute.push_back({PlainPeer::Kind::Mute, host});
    }
    ProbePeers peers({}, mute);
    ASSERT_TRUE(peers.started());
    QPointer<MainWindow> w = open();
    PageS* page = w->pageS();
    page->addressField()->setText(QStringLiteral("127.0.0.20-127.0.0.23:%1").arg(peers.port()));
    w->nextButton()->click();
    EXPECT_TRUE(page->searchingRange());
    EXPECT_FALSE(page->stopButton()->isHidden());
    EXPECT_EQ(page->progressLabel()->text(), "Searching 4 addresses: 0 done, 0 gateways");
    ASSERT_TRUE(waitUntil([&] {
        int n = 0;
        for (std::size_t i = 0; i < mute.size(); ++i) {
            n += peers.plain(i).accepted();
        }
        return n == 4;
    }));
    page->stopButton()->click();
    EXPECT_FALSE(page->searchingRange());
    EXPECT_TRUE(page->stopButton()->isHidden());
    EXPECT_FALSE(page->progressLabel()->isHidden());
    EXPECT_EQ(page->progressLabel()->text(), "Searching 4 addresses: 0 done, 0 gateways");
    EXPECT_EQ(page->listbox()->count(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
    delete w.data();
}

TEST_F(RangeSearch, RangesBeyondTheWindowsLimitsAreRefused) {
    QPointer<MainWindow> w = open();
    PageS* page = w->pageS();
    struct Case {
        QString typed;
        QString says;
    };
    const Case cases[] = {
        {QStringLiteral("10.0.0.0/21"),
         QStringLiteral("The address range \"10.0.0.0/21\" cannot be searched here: the range "
                        "holds 2,046 addresses, more than 1,024. This window searches at most "
                        "1,024 private, link-local or loopback addresses.")},
        {QStringLiteral("192.0.2.0/30:8080"),
         QStringLiteral("The address range \"192.0.2.0/30:8080\" cannot be searched here: the "
                        "range reaches 192.0.2.1, outside the private, link-local and loopback "
                        "ranges. This window searches at most 1,024 private, link-local or "
                        "loopback addresses.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        page->addressField()->setText(c.typed);
        w->nextButton()->click();
        EXPECT_EQ(w->navigation()->visible(), 0);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().title, "Warning");
        EXPECT_EQ(dialogs.shown().back().text, c.says);
        EXPECT_EQ(lookOf(page->addressField()), Look::Invalid);
        EXPECT_FALSE(page->searchingRange());
        EXPECT_TRUE(page->progressLabel()->isHidden());
    }
    // The web page link never searches: with a range typed it asks for a line.
    page->addressField()->setText(QStringLiteral("127.0.0.2-127.0.0.3"));
    page->webcallback();
    EXPECT_EQ(dialogs.shown().back().text, "Select a device!");
    EXPECT_FALSE(page->searchingRange());
    delete w.data();
}

TEST_F(RangeSearch, LoginPageNamesTheGatewayUnderItsTitle) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close(); // the login is refused at once; the line is set before it
    QPointer<MainWindow> w = open();
    struct Case {
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("ZELVO-0042"), QStringLiteral("ZELVO-0042 (%1)").arg(address)},
        {QString(), address},
        {address, address}, // a typed address is not said twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        w->navigation()->state().choose(address, c.name);
        w->pageLogin()->show();
        EXPECT_EQ(w->pageLogin()->gatewayLabel()->text(), c.shown);
    }
    delete w.data();
}

} // namespace
