// Drives the window through every view it can show, for the language tests.
#include "tour.h"

#include "../frame_fixture.h"

#include "settings/sequences/profile_upload.h"
#include "wizard/pages/controllers/controller_popups.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/controllers/transfer_progress.h"
#include "wizard/pages/device_selection/page_s.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/shell/mainwindow.h"
#include "wizard/shell/wait_line.h"
#include "zelvo/link/ports.h"
#include "zelvo/sim/gateway.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace zelvo::wizard::tour {

namespace {

using frametest::waitUntil;

// Lets a choice's reaction and the layout run before the view is measured.
void visitNow(const Visitor& visit, const QString& name, std::vector<const QWidget*> windows) {
    // A layout that grows asks its parent's layout again: a few rounds let the window settle
    // as it does on screen before anything is measured.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    visit({name, std::move(windows)});
}

// The names of the controllers page's menu entries by position (the entries themselves are
// translated, so the position is what picks a group).
const char* const kGroupViews[] = {"internal", "com 1",           "com 2",
                                   "com 3",    "virtual devices", "custom"};

void controllersPage(MainWindow& window, const Visitor& visit) {
    Page3& page = *window.page3();
    ASSERT_EQ(page.widgets().menu->currentIndex(), 0);
    visitNow(visit, QStringLiteral("page 3 internal"), {&window});

    // The first row showing a status: its tooltip after the pointer rested on it, then the
    // erase pop-up its address link opens.
    ControllerRow* row = nullptr;
    for (ControllerRow* placed : page.placedRows())
        if (!row && placed->label->isVisible())
            row = placed;
    ASSERT_NE(row, nullptr);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), row->label->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(row->label, &enter);
    ASSERT_TRUE(waitUntil([&] { return row->ttp->window() != nullptr; }));
    visitNow(visit, QStringLiteral("page 3 status tooltip"), {&window, row->ttp->window()});
    row->ttp->leave();

    QTest::mouseClick(row->labadd, Qt::LeftButton);
    ASSERT_NE(row->winres->window(), nullptr);
    visitNow(visit, QStringLiteral("page 3 erase pop-up"), {&window, row->winres->window()});
    row->winres->closeButton()->click();

    for (int choice = 1; choice < page.widgets().menu->count(); ++choice) {
        page.widgets().menu->setCurrentIndex(choice);
        const QString group = choice < int(std::size(kGroupViews))
                                  ? QString::fromLatin1(kGroupViews[choice])
                                  : QStringLiteral("entry %1").arg(choice);
        visitNow(visit, QStringLiteral("page 3 ") + group, {&window});
    }
    page.widgets().menu->setCurrentIndex(0);
}

void ipAddressPage(MainWindow& window, const Visitor& visit) {
    QComboBox* mode = window.page4()->widgets().modeMenu;
    const int shown = mode->currentIndex();
    // The menu offers static addresses first, then DHCP.
    mode->setCurrentIndex(0);
    visitNow(visit, QStringLiteral("page 4 static"), {&window});
    mode->setCurrentIndex(1);
    visitNow(visit, QStringLiteral("page 4 dynamic"), {&window});
    mode->setCurrentIndex(shown);
}

void modbusPage(MainWindow& window, const Visitor& visit) {
    const Page5::Widgets& page = window.page5()->widgets();
    // Modbus TCP offers No, then Yes; the operation Raw bridge, then Cloud. Switching TCP on
    // puts the gateway's operation back, so the operation is chosen after it.
    page.tcp_enabled->setCurrentIndex(1);
    page.operation->setCurrentIndex(0);
    visitNow(visit, QStringLiteral("page 5 tcp on, raw bridge"), {&window});
    page.operation->setCurrentIndex(1);
    visitNow(visit, QStringLiteral("page 5 tcp on, cloud"), {&window});
    page.tcp_enabled->setCurrentIndex(0);
    visitNow(visit, QStringLiteral("page 5 tcp off"), {&window});
}

// The window in front of the page while a table travels; the page itself is page 6's view.
void transferWindow(MainWindow& window, const Visitor& visit) {
    const struct {
        const QString& dest;
        const char* name;
    } tables[] = {{settings::kProfileDest, "transfer window, profile table"},
                  {settings::kLanguageDest, "transfer window, language table"}};
    for (const auto& t : tables) {
        TransferProgress progress(&window);
        progress.startTable(t.dest, 100, 20000);
        progress.acknowledged({t.dest, 37, 100, 7400, 20000});
        visitNow(visit, QString::fromLatin1(t.name), {&progress});
        progress.finish();
    }
}

// The waiting line under the page, with the longest of its texts at the real waits: a read tried
// three times, the login's steps, a command, the controller list.
void waitLines(MainWindow& window, const Visitor& visit) {
    using std::chrono::milliseconds;
    const struct {
        LinkWait wait;
        const char* name;
    } waits[] = {
        {{LinkWait::Kind::Command, 36, milliseconds(10000), {}, 2, 3}, "waiting line, a try"},
        {{LinkWait::Kind::Login, 33, milliseconds(105000), milliseconds(10000)},
         "waiting line, login"},
        {{LinkWait::Kind::Command, 37, milliseconds(10000)}, "waiting line, a write"},
        {{LinkWait::Kind::ControllerList, 11, milliseconds(35000)}, "waiting line, list"},
    };
    WaitLine* line = window.waitLine();
    for (const auto& w : waits) {
        line->follow(true, w.wait);
        ASSERT_TRUE(waitUntil([&] { return line->isVisible(); }));
        visitNow(visit, QString::fromLatin1(w.name), {&window});
        line->follow(false, w.wait);
    }
}

} // namespace

void everyView(const Visitor& visit) {
    SilentDialogs dialogs;
    // The window tests' options: shrunk waits, no search of the real network, no browser.
    frametest::EndRecorder end;
    // The network road: device selection with the hint of an empty network, then the login.
    {
        sim::Options simOptions;
        simOptions.serial = false;
        simOptions.websocket = true;
        sim::SimulatedGateway gateway(simOptions);
        ASSERT_TRUE(gateway.start());
        FixedPortEnumerator none({});
        StartupOptions o = frametest::testOptions(none, dialogs, end);
        o.browse = fixedBrowserFactory({{QStringLiteral("ZELVO-0042._http._tcp.local."),
                                         QStringLiteral("127.0.0.1"), gateway.wsPort()}});
        QPointer<MainWindow> window = new MainWindow(o);
        window->show();
        ASSERT_TRUE(window->started());
        window->pageS()->hintLabel()->show();
        visitNow(visit, QStringLiteral("device selection"), {window.data()});
        ASSERT_TRUE(waitUntil([&] { return window->pageS()->listbox()->count() == 1; }));
        window->pageS()->listbox()->setCurrentRow(0);
        window->nextButton()->click();
        EXPECT_EQ(window->navigation()->visible(), -1);
        visitNow(visit, QStringLiteral("login"), {window.data()});
        delete window.data();
    }
    // The USB road: every page from the plant page on, with its variants.
    sim::Options simOptions;
    simOptions.serial = true;
    simOptions.websocket = false;
    sim::SimulatedGateway gateway(simOptions);
    ASSERT_TRUE(gateway.start());
    const FixedPortEnumerator ports(
        {{QStringLiteral("ttyACM0"), QStringLiteral("Simulated gateway"),
          QStringLiteral("USB VID:PID=0483:5740 SER=SIM LOCATION=1-1"), gateway.ptyPath()}});
    QPointer<MainWindow> window = new MainWindow(frametest::testOptions(ports, dialogs, end));
    const auto closeWindow = qScopeGuard([&] { delete window.data(); });
    window->show();
    ASSERT_TRUE(window->started());
    EXPECT_EQ(window->size(), QSize(305, 690));
    for (int page = 1; page <= 6; ++page) {
        if (page > 1)
            window->nextButton()->click();
        ASSERT_EQ(window->navigation()->visible(), page);
        switch (page) {
        case 3:
            controllersPage(*window, visit);
            break;
        case 4:
            ipAddressPage(*window, visit);
            break;
        case 5:
            modbusPage(*window, visit);
            break;
        default:
            visitNow(visit, QStringLiteral("page %1").arg(page), {window.data()});
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
    waitLines(*window, visit);
    transferWindow(*window, visit);
}

std::vector<const QWidget*> shownWidgets(const View& view) {
    std::vector<const QWidget*> out;
    for (const QWidget* window : view.windows)
        if (window->isVisible())
            out.push_back(window);
    for (const QWidget* window : view.windows)
        for (const QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible())
                out.push_back(w);
    return out;
}

} // namespace zelvo::wizard::tour
