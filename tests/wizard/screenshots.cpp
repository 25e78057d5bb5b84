// Renders every page the tool can show into PNG files, off-screen, against the simulated
// gateway: what an installer sees on each page. Usage: wizard_screenshots <folder> [settle ms]
// With --languages first, it renders the plant page in each translated language instead
// (plant-page-XX.png).
#include "../probe_peers.h"
#include "../unprivileged.h"
#include "menu_choice.h"
#include "wizard/kit/language.h"
#include "wizard/pages/controllers/controller_popups.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/controllers/transfer_progress.h"
#include "wizard/pages/device_selection/page_s.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/shell/mainwindow.h"
#include "wizard/shell/startup_notice.h"
#include "wizard/shell/wait_line.h"
#include "zelvo/link/ports.h"
#include "zelvo/profile/load_my_profile.h"
#include "zelvo/sim/gateway.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace zelvo;
using namespace zelvo::wizard;

namespace {

// Boxes are not part of the pictures: each is noted and answered with Cancel.
class NotingDialogs final : public Dialogs {
public:
    void warning(const QString& t, const QString& x) override { note("warning", t, x); }
    void error(const QString& t, const QString& x) override { note("error", t, x); }
    void information(const QString& t, const QString& x) override { note("information", t, x); }
    bool okCancel(const QString& t, const QString& x, Consequence) override {
        note("question", t, x);
        return false;
    }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    int count = 0;
    QString lastTitle, lastText;

private:
    void note(const char* kind, const QString& title, const QString& text) {
        ++count;
        lastTitle = title;
        lastText = text;
        std::fprintf(stderr, "%s box: [%s] %s\n", kind, qPrintable(title), qPrintable(text));
    }
};

// How long each page may run before its picture: long enough for live values in the pictures of
// docs/; the test run only checks that every picture can be taken, and asks for less.
int g_settleMs = 400;

// Lets polls and redraws run for a while, so the page shows live values.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

bool shoot(MainWindow& window, const QDir& folder, const QString& name) {
    settle(g_settleMs);
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (page %d)\n", qPrintable(path), window.navigation()->visible());
    return true;
}

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

StartupOptions options(const PortEnumerator& ports, Dialogs& dialogs) {
    StartupOptions o;
    o.ports = &ports;
    o.dialogs = &dialogs;
    o.endProcess = [](int status, EndMode) {
        std::fprintf(stderr, "the tool ended (status %d)\n", status);
    };
    // Pictures never search the real network or open a browser.
    o.browse = fixedBrowserFactory({});
    o.openUrl = [](const QUrl&) {};
    return o;
}

// The simulated gateway on a pseudo-terminal only (`serial`) or on 127.0.0.1 only; null,
// said on stderr, when it cannot start.
std::unique_ptr<sim::SimulatedGateway> startGateway(bool serial) {
    sim::Options simOptions;
    simOptions.serial = serial;
    simOptions.websocket = !serial;
    auto gateway = std::make_unique<sim::SimulatedGateway>(simOptions);
    if (const sim::Result<> started = gateway->start(); !started) {
        std::fprintf(stderr, "simulated gateway: %s\n", qPrintable(started.error()));
        return nullptr;
    }
    return gateway;
}

// The port list of a computer with `gateway` plugged in over USB.
FixedPortEnumerator usbPorts(const sim::SimulatedGateway& gateway) {
    return FixedPortEnumerator(
        {{QStringLiteral("ttyACM0"), QStringLiteral("Simulated gateway"),
          QStringLiteral("USB VID:PID=0483:5740 SER=SIM LOCATION=1-1"), gateway.ptyPath()}});
}

// The plant page in each translated language, against the simulated gateway on USB.
bool shootLanguages(const QDir& folder, Dialogs& dialogs) {
    bool ok = true;
    for (const QString& code : translatedLanguages()) {
        if (!installLanguage(code)) {
            std::fprintf(stderr, "no translation for %s\n", qPrintable(code));
            ok = false;
            continue;
        }
        const auto gateway = startGateway(true);
        if (!gateway)
            return false;
        const FixedPortEnumerator ports = usbPorts(*gateway);
        StartupOptions o = options(ports, dialogs);
        // The start-up's waits shrunk: only the page's words differ from the English picture.
        o.timing = Timing::shrunk(10);
        QPointer<MainWindow> window = new MainWindow(o);
        window->show();
        ok &= window->started() && window->navigation()->visible() == 1 &&
              shoot(*window, folder, QStringLiteral("plant-page-") + code);
        delete window.data();
    }
    installLanguage(QStringLiteral("en"));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool languages = !args.isEmpty() && args.first() == QLatin1String("--languages");
    if (languages)
        args.removeFirst();
    const QDir folder(!args.isEmpty() ? args.at(0) : QStringLiteral("screenshots"));
    if (args.size() > 1)
        g_settleMs = std::max(0, args.at(1).toInt());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    NotingDialogs dialogs;
    if (languages) {
        bool ok = shootLanguages(folder, dialogs);
        if (dialogs.count > 0) {
            std::fprintf(stderr, "%d unexpected box(es)\n", dialogs.count);
            ok = false;
        }
        return ok ? 0 : 1;
    }
    bool ok = true;

    // No gateway on USB: device selection (listing a simulated gateway on 127.0.0.1, found
    // without any multicast), then the login page.
    {
        const auto gateway = startGateway(false);
        if (!gateway)
            return 1;
        FixedPortEnumerator none({});
        StartupOptions o = options(none, dialogs);
        o.browse = fixedBrowserFactory({{QStringLiteral("ZELVO-0042._http._tcp.local."),
                                         QStringLiteral("127.0.0.1"), gateway->wsPort()}});
        QPointer<MainWindow> window = new MainWindow(o);
        window->show();
        settle(100);
        ok &= window->started() && shoot(*window, folder, QStringLiteral("device-selection"));
        window->pageS()->listbox()->setCurrentRow(0);
        window->nextButton()->click();
        ok &= window->navigation()->visible() == -1 &&
              shoot(*window, folder, QStringLiteral("plant-login"));
        delete window.data();
    }

    // An address search under way: a named gateway, one found at 127.0.0.2, and 127.0.0.3
    // taking the connection without ever answering, so the search still runs.
    {
        testing::ProbePeers peers({2}, {{testing::PlainPeer::Kind::Mute, 3}});
        FixedPortEnumerator none({});
        StartupOptions o = options(none, dialogs);
        o.browse = fixedBrowserFactory(
            {{QStringLiteral("ZELVO-0042._http._tcp.local."), QStringLiteral("10.0.0.42"), 80}});
        o.timing.probeTimeout = std::chrono::minutes(1);
        QPointer<MainWindow> window = new MainWindow(o);
        window->show();
        settle(100);
        window->pageS()->addressField()->setText(
            QStringLiteral("127.0.0.2-127.0.0.3:%1").arg(peers.port()));
        window->nextButton()->click();
        settle(300);
        ok &= peers.started() && window->pageS()->searchingRange() &&
              shoot(*window, folder, QStringLiteral("device-selection-range-search"));
        delete window.data();
    }

    // A network where the search finds nothing: the hint with the likely causes.
    {
        FixedPortEnumerator none({});
        StartupOptions o = options(none, dialogs);
        o.browse = fixedBrowserFactory({});
        o.timing.discoveryHint = std::chrono::milliseconds(50);
        QPointer<MainWindow> window = new MainWindow(o);
        window->show();
        settle(200);
        ok &= window->started() && !window->pageS()->hintLabel()->isHidden() &&
              shoot(*window, folder, QStringLiteral("device-selection-nothing-found"));
        delete window.data();
    }

    // The simulated gateway on a pseudo-terminal: every page from the plant page on.
    {
        const auto gateway = startGateway(true);
        if (!gateway)
            return 1;
        const FixedPortEnumerator ports = usbPorts(*gateway);
        QPointer<MainWindow> window = new MainWindow(options(ports, dialogs));
        window->show();
        ok &= window->started() && window->navigation()->visible() == 1;
        const QString names[] = {"plant-page", "date-and-time", "controllers",
                                 "ip-address", "modbus",        "apply"};
        for (int page = 1; ok && page <= 6; ++page) {
            if (page > 1) {
                window->nextButton()->click();
            }
            ok &=
                window->navigation()->visible() == page && shoot(*window, folder, names[page - 1]);
            if (ok && page == 4) {
                // The dynamic view, then back to static with a refused address marked.
                window->page4()->widgets().modeMenu->setCurrentIndex(1);
                ok &= shoot(*window, folder, QStringLiteral("ip-address-dynamic"));
                window->page4()->widgets().modeMenu->setCurrentIndex(0);
                window->page4()->widgets().dns2->setText(QStringLiteral("9.9.9"));
                window->nextButton()->click();
                ok &= window->navigation()->visible() == 4 &&
                      shoot(*window, folder, QStringLiteral("ip-address-refused"));
                window->page4()->widgets().dns2->setText(QStringLiteral("9.9.9.9"));
            }
            if (ok && page == 6) {
                // The waiting line beneath the page during the second try of a slow read.
                WaitLine* line = window->waitLine();
                const LinkWait wait{
                    LinkWait::Kind::Command, 36, std::chrono::seconds(10), {}, 2, 3};
                line->follow(true, wait);
                QElapsedTimer bound;
                bound.start();
                while (!line->isVisible() && bound.elapsed() < 5000)
                    settle(10);
                ok &= line->isVisible() && shoot(*window, folder, QStringLiteral("waiting-line"));
                line->follow(false, wait);
            }
            if (ok && page == 5) {
                // Modbus TCP off forces Cloud; a few edits show up on the apply page.
                const Page5::Widgets& modbus = window->page5()->widgets();
                menutest::choose(modbus.tcp_enabled, QStringLiteral("No"));
                ok &= shoot(*window, folder, QStringLiteral("modbus-tcp-off"));
                menutest::choose(modbus.tcp_enabled, QStringLiteral("Yes"));
                menutest::choose(modbus.operation, QStringLiteral("Raw bridge"));
                modbus.boot_delay->setText(QStringLiteral("45"));
                ok &= shoot(*window, folder, QStringLiteral("modbus-raw-bridge"));
            }
            if (ok && page == 3) {
                // The erase pop-up of the first controller.
                CreateEraserWin& eraser = *window->page3()->widgets().statusdev[0][0]->winres;
                eraser.showtip();
                settle(100);
                ok &= eraser.window() != nullptr &&
                      save(*eraser.window(), folder, QStringLiteral("erase-popup"));
                eraser.hidetip();
                // Every port group's layout, with controllers in each state.
                QComboBox* menu = window->page3()->widgets().menu;
                const char* groups[] = {"com-1", "com-2", "com-3", "virtual-devices", "custom"};
                for (int choice = 1; ok && choice <= 5; ++choice) {
                    menu->setCurrentIndex(menu->findText(portGroupChoices().at(choice)));
                    ok &= menu->currentIndex() >= 0 &&
                          shoot(*window, folder,
                                QStringLiteral("controllers-") +
                                    QString::fromLatin1(groups[choice - 1]));
                }
            }
        }
        delete window.data();
    }

    // The profile transfer's progress window, a third of the way through a profile table.
    {
        TransferProgress progress(nullptr);
        progress.startTable(QStringLiteral("Profile"), 100, 20000);
        progress.acknowledged({QStringLiteral("Profile"), 37, 100, 7400, 20000});
        settle(50);
        ok &= save(progress, folder, QStringLiteral("profile-transfer"));
        progress.finish();
    }

    // A workbook that does not compile: the fixed text, and beneath it where the fault lies.
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath(QStringLiteral("pump.xlsx"));
        QFile file(broken);
        ok &= file.open(QIODevice::WriteOnly) && file.write("not a workbook") > 0;
        file.close();
        LoadMyProfile loader;
        const auto result = loader.compile(broken);
        ok &= !result.ok();
        if (!result.ok()) {
            const ProfileError& e = result.error();
            QTimer::singleShot(300, [&] {
                QWidget* box = QApplication::activeModalWidget();
                ok &= box != nullptr && save(*box, folder, QStringLiteral("profile-error"));
                if (box != nullptr)
                    box->close();
            });
            WidgetDialogs boxes;
            if (e.warning)
                boxes.detailedWarning(e.title, e.text, e.detail);
            else
                boxes.detailedError(e.title, e.text, e.detail);
        }
    }

    // Start-up over USB: the notice while the gateway's settings are read (a slow gateway, so
    // that the picture is surely taken inside the wait).
    {
        const auto gateway = startGateway(true);
        if (!gateway)
            return 1;
        gateway->setScenario(*sim::parseScenario(QStringLiteral("slow:100@19")));
        const FixedPortEnumerator ports = usbPorts(*gateway);
        StartupOptions o = options(ports, dialogs);
        o.timing = Timing::shrunk(10);
        bool shot = false;
        QTimer spy;
        spy.setInterval(1);
        QObject::connect(&spy, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* notice = qobject_cast<StartupNotice*>(top);
                if (!shot && notice && notice->isVisible() &&
                    notice->text() == StartupNotice::reading()) {
                    shot = true;
                    ok &= save(*notice, folder, QStringLiteral("startup-notice"));
                }
            }
        });
        spy.start();
        QPointer<MainWindow> window = new MainWindow(o);
        spy.stop();
        ok &= shot && window->started();
        delete window.data();
    }

    // The gateway's port is there but this user may not open it (as before the udev rule gave
    // the desktop user access): the box that says why and what helps.
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/dev-XXXXXX"));
        const QString noAccess = dir.filePath(QStringLiteral("ttyACM0"));
        QFile file(noAccess);
        ok &= dir.isValid() && file.open(QIODevice::WriteOnly);
        file.close();
        ok &= QFile::setPermissions(noAccess, {});
        FixedPortEnumerator ports({{QStringLiteral("ttyACM0"), QStringLiteral("Gateway"),
                                    QStringLiteral("USB VID:PID=0483:5740"), noAccess}});
        NotingDialogs boxes;
        QPointer<MainWindow> window;
        {
            const testsupport::OrdinaryUserFiles rights;
            window = new MainWindow(options(ports, boxes));
        }
        ok &= window->started() && boxes.count == 1 &&
              boxes.lastText.contains(QStringLiteral("permission denied"));
        const std::unique_ptr<QMessageBox> box =
            makeMessageBox(QMessageBox::Warning, boxes.lastTitle, boxes.lastText);
        box->show();
        settle(100);
        ok &= save(*box, folder, QStringLiteral("port-permission-denied"));
        delete window.data();
    }

    if (dialogs.count > 0) {
        std::fprintf(stderr, "%d unexpected box(es)\n", dialogs.count);
        ok = false;
    }
    return ok ? 0 : 1;
}
