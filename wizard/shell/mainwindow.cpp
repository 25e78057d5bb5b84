// The main window: start-up, the frame with its navigation bar, and the ways the tool ends.
#include "wizard/shell/mainwindow.h"

#include "zelvo/link/hand_off.h"

#include "settings/sequences/profile_upload.h"
#include "zelvo/link/gateway.h"

#include "wizard/kit/looks.h"
#include "wizard/pages/apply/page6.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/device_selection/page_s.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/shell/icon.h"
#include "wizard/shell/page_plan.h"
#include "wizard/shell/startup_notice.h"
#include "wizard/shell/unwritten_edits.h"
#include "wizard/shell/wait_line.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zelvo::wizard {

namespace {

PageMaker defaultPage1Maker() {
    return makePage<Page1>;
}

PageMaker defaultPage2Maker() {
    return makePage<Page2>;
}

// How often a close request made during an action looks whether the action is over.
constexpr std::chrono::milliseconds kQuitRetry{20};

QPushButton* navButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

MainWindow::MainWindow(StartupOptions options) : m_options(std::move(options)) {
    if (!m_options.dialogs) {
        m_ownDialogs = std::make_unique<WidgetDialogs>(this);
        m_options.dialogs = m_ownDialogs.get();
    }
    if (!m_options.console) {
        m_options.console = defaultConsole();
    }
    m_ctx.dialogs = m_options.dialogs;
    m_ctx.timing = m_options.timing;
    m_ctx.waits = m_options.waits;
    m_ctx.browse = m_options.browse;
    m_ctx.openUrl = m_options.openUrl;
    m_ctx.console = m_options.console;
    m_ctx.records = m_options.records.get();
    // Every way to end goes through the relay, so a call that comes after the window is gone
    // (from a thread that still held the context) does nothing.
    m_relay->window = this;
    m_ctx.CloseForAction = [relay = m_relay](const QString& text) {
        relayClose(relay, Ending::Action, text, {});
    };
    m_ctx.CloseForError = [relay = m_relay](const QString& text) {
        relayClose(relay, Ending::Error, text, {});
    };
    m_ctx.CloseForFatal = [relay = m_relay](FatalFault fault) {
        relayClose(relay, Ending::Error, toText(fault), whatToCheck(fault));
    };
    start();
}

MainWindow::~MainWindow() {
    // A fault reported from now on has no window left to close.
    m_relay->window = nullptr;
    if (m_link) {
        m_link->setFatalHandler({});
    }
    stopAllPolls();
    // Pages go before the link they talk through and the navigation they ask (a pop-up that
    // closes with its page clears the navigation's `mutex`).
    m_edits.reset();
    m_page6.reset();
    m_page5.reset();
    m_page4.reset();
    m_page3.reset();
    m_page2 = {};
    m_page1 = {};
    m_pageLogin.reset();
    m_pageS.reset();
    m_ctx.host = nullptr;
    m_nav.reset();
}

void MainWindow::start() {
    // The icon is installed from memory: no temporary file is left behind.
    QApplication::setWindowIcon(transparentIcon());

    // The window and its named looks.
    setObjectName(QStringLiteral("zelvoWindow"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(zelvo::wizard::styleSheet()); // not QWidget::styleSheet()
    // Smaller, the captions overlap and the buttons collapse.
    setMinimumSize(305, 690);
    resize(305, 690);
    setWindowTitle(QStringLiteral("ZELVO V1091R06"));

    // Main frame: row 0 the navigation bar, row 1 the page area.
    m_mainFrame = new QFrame(this);
    m_mainFrame->setObjectName(QStringLiteral("mainFrame"));
    auto* mainGrid = new QGridLayout(m_mainFrame);
    mainGrid->setContentsMargins(0, 0, 0, 0);
    mainGrid->setSpacing(0);
    auto* bar = new QFrame(m_mainFrame);
    bar->setObjectName(QStringLiteral("navigationBar"));
    auto* barGrid = new QGridLayout(bar);
    // Each button has colpadx on both sides.
    barGrid->setContentsMargins(colpadx, 0, colpadx, 0);
    barGrid->setHorizontalSpacing(2 * colpadx);
    m_prev = navButton(QCoreApplication::translate("mainwindow", "Prev"), bar);
    m_next = navButton(QCoreApplication::translate("mainwindow", "Next"), bar);
    barGrid->addWidget(m_prev, 0, 0);
    barGrid->addWidget(m_next, 0, 1);
    mainGrid->addWidget(bar, 0, 0, Qt::AlignHCenter);
    m_pageArea = new QFrame(m_mainFrame);
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    auto* areaGrid = new QGridLayout(m_pageArea);
    areaGrid->setContentsMargins(0, 0, 0, 0);
    mainGrid->addWidget(m_pageArea, 1, 0);
    mainGrid->setRowStretch(1, 1);
    m_waitLine = new WaitLine(m_options.timing.waitNotice, m_mainFrame);
    mainGrid->addWidget(m_waitLine, 2, 0);

    // The gateway on USB, if one is plugged in.
    m_link = std::make_unique<Link>(m_options.timing);
    m_ctx.link = m_link.get();
    m_link->setFatalHandler(m_ctx.CloseForFatal);
    if (m_options.trace) {
        m_link->setTrace(m_options.trace);
    }
    // While this thread waits for the gateway, the pointer says so, and the waiting line says
    // what for once it takes long.
    m_link->setBusyHook([line = m_waitLine](bool busy, const LinkWait& wait) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
        line->follow(busy, wait);
    });
    // Opening the port and reading the snapshot over USB take seconds (read time-outs by
    // design) before any window shows: the notice says what is going on meanwhile. Every
    // box of the start-up is said after it has gone.
    GatewayRoad road;
    road.ports = m_options.ports;
    if (!m_options.serialPath.isEmpty()) {
        road.kind = GatewayRoad::Kind::SerialPath;
        road.serialPath = m_options.serialPath;
    }
    GatewayProgress progress;
    progress.opening = [this](const QString& path) { say(StartupNotice::opening(path)); };
    progress.reading = [this] {
        // The snapshot read over USB leaves Prev disabled until a page enables it.
        m_prev->setEnabled(false);
        say(StartupNotice::reading());
    };
    const GatewayFault fault = openGateway(*m_link, road, progress);
    const bool serial = !fault.failed();
    if (fault.port.failed() && fault.port.fault != PortFault::NoGatewayPort) {
        // Said before the network road starts, so the installer knows why it did.
        m_notice.reset();
        const QString text = toSentence(road, fault, SentenceStyle::Box);
        if (road.kind == GatewayRoad::Kind::SerialPath) {
            m_options.dialogs->error(QCoreApplication::translate("mainwindow", "Error"), text);
        } else {
            m_options.dialogs->warning(QCoreApplication::translate("mainwindow", "Warning"), text);
        }
    } else if (fault.link != LinkFailure::None) {
        // A fatal fault is on its way (or done): no page is ever shown.
        return;
    }
    m_notice.reset();
    if (m_closing) {
        return;
    }

    buildPages();
    m_nav->showFirstPage(serial);

    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    // The window keeps its own size; pages wider than it are cut at its edge, not widen it.
    windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
    windowLayout->addWidget(m_mainFrame);

    connect(m_next, &QPushButton::clicked, this, [this] { m_nav->nextb(); });
    connect(m_prev, &QPushButton::clicked, this, [this] { m_nav->prevb(); });
    m_started = true;
}

void MainWindow::say(const QString& text) {
    if (!m_notice) {
        m_notice = std::make_unique<StartupNotice>();
    }
    m_notice->say(text);
}

void MainWindow::buildPages() {
    // The pages ask the navigation's state from their first show on.
    m_nav = std::make_unique<Navigation>(m_ctx, m_next, m_prev);
    m_ctx.host = &m_nav->state();
    m_pageS = std::make_unique<PageS>(m_ctx, m_pageArea);
    m_pageLogin = std::make_unique<PageLogin>(m_ctx, m_pageArea);
    m_page1 = (m_options.makePage1 ? m_options.makePage1 : defaultPage1Maker())(m_ctx, m_pageArea);
    m_page2 = (m_options.makePage2 ? m_options.makePage2 : defaultPage2Maker())(m_ctx, m_pageArea);
    m_page3 = std::make_unique<Page3>(m_ctx, m_pageArea);
    m_page4 = std::make_unique<Page4>(m_ctx, m_pageArea);
    m_page5 = std::make_unique<Page5>(m_ctx, m_pageArea);
    const PlanPages held{m_page1.plant, m_page2.clock, m_page3.get(), m_page4.get(), m_page5.get()};
    ApplySources sources = applySources(held);
    sources.written = [this](const settings::ApplyPlan& plan) { m_edits->noteWritten(plan); };
    ApplySinks sinks = applySinks(held);
    // What the pages took from a restore is theirs until written, as an edit is.
    sinks.taken = [this] { m_edits->noteTaken(); };
    m_page6 = std::make_unique<Page6>(m_ctx, m_pageArea, std::move(sources), std::move(sinks));
    m_edits = std::make_unique<UnwrittenEdits>(
        m_ctx,
        EditedPages{m_pageS.get(),
                    {nullptr, m_page1.page.get(), m_page2.page.get(), m_page3.get(), m_page4.get(),
                     m_page5.get()},
                    held},
        m_options.serialPath);
    m_pagesBuilt = true;
    m_nav->setPages(PageSet{m_pageS.get(), m_pageLogin.get(), m_page1.page.get(),
                            m_page2.page.get(), m_page3.get(), m_page4.get(), m_page5.get(),
                            m_page6.get()});
    // Another gateway starts from its own values: edits not yet written are dropped, and Enter
    // must not do that.
    m_nav->askBeforeLeavingGateway([this] {
        const QStringList unwritten = m_edits->unwrittenPages();
        return unwritten.isEmpty() ||
               m_ctx.dialogs->okCancel(QStringLiteral("Zelvo"),
                                       UnwrittenEdits::leaveQuestion(unwritten),
                                       Consequence::Destructive);
    });
}

std::vector<Page*> MainWindow::pages() const {
    std::vector<Page*> out;
    for (Page* page : {static_cast<Page*>(m_pageS.get()), static_cast<Page*>(m_pageLogin.get()),
                       m_page1.page.get(), m_page2.page.get(), static_cast<Page*>(m_page3.get()),
                       static_cast<Page*>(m_page4.get()), static_cast<Page*>(m_page5.get()),
                       static_cast<Page*>(m_page6.get())}) {
        if (page) {
            out.push_back(page);
        }
    }
    return out;
}

std::chrono::milliseconds MainWindow::stopAllPolls() {
    std::chrono::milliseconds longest(0);
    for (Page* page : pages()) {
        longest = std::max(longest, page->stopPolls());
    }
    return longest;
}

Page* MainWindow::visiblePage() const {
    for (Page* page : pages()) {
        if (!page->frame()->isHidden()) {
            return page;
        }
    }
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_allowClose) {
        event->accept();
        return;
    }
    // The question runs after the close request has been answered, not inside it.
    event->ignore();
    if (!m_closing && !m_quitAsked) {
        m_quitAsked = true;
        QMetaObject::invokeMethod(this, &MainWindow::askQuitWhenIdle, Qt::QueuedConnection);
    }
}

void MainWindow::askQuitWhenIdle() {
    // Inside a nested event loop an action is still under way: an exchange waiting for the
    // gateway, or a dialog it opened. The question comes once the action is over, so that it
    // neither interrupts the action nor gets lost under one of its dialogs.
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(kQuitRetry, this, &MainWindow::askQuitWhenIdle);
        return;
    }
    m_quitAsked = false;
    ask_quit();
}

void MainWindow::ask_quit() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &MainWindow::ask_quit, Qt::QueuedConnection);
        return;
    }
    if (m_closing) {
        return;
    }
    // With edits not yet written, closing throws them away: Enter must not do that.
    const QStringList unwritten = m_edits ? m_edits->unwrittenPages() : QStringList();
    if (!m_ctx.dialogs->okCancel(QStringLiteral("Zelvo"), UnwrittenEdits::closeQuestion(unwritten),
                                 unwritten.isEmpty() ? Consequence::Harmless
                                                     : Consequence::Destructive)) {
        return;
    }
    m_closing = true;
    // A poll that was not stopped may be in the middle of its step (the controllers poll's
    // exchange can take seconds).
    const std::chrono::milliseconds stepLeft = stopAllPolls();
    if (stepLeft.count() > 0) {
        pause(stepLeft);
    }
    pause(m_ctx.waits.quitWait);
    destroyWindow();
    endProcess(0, EndMode::LeaveEventLoop);
}

void MainWindow::CloseForAction(const QString& text) {
    m_ctx.CloseForAction(text);
}

void MainWindow::CloseForError(const QString& text) {
    m_ctx.CloseForError(text);
}

void MainWindow::CloseForFatal(FatalFault fault) {
    m_ctx.CloseForFatal(fault);
}

void MainWindow::relayClose(const std::shared_ptr<CloseRelay>& relay, Ending ending,
                            const QString& text, const QString& detail) {
    if (QThread::currentThread() == relay->gui) {
        // The window can only go away on this thread, so what the relay holds is current.
        if (relay->window) {
            relay->window->closeWith(ending, text, detail);
        }
        return;
    }
    // From another thread: a queued call to the application, which outlives every window;
    // it looks on arrival whether the window is still there.
    postTo(QCoreApplication::instance(), [relay, ending, text, detail] {
        if (relay->window) {
            relay->window->closeWith(ending, text, detail);
        }
    });
}

void MainWindow::closeWith(Ending ending, const QString& text, const QString& detail) {
    // Only the first way to end counts: a second fault while closing changes nothing.
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_notice.reset(); // a fault during start-up: the box alone says what happened
    QString beneath = detail;
    if (ending == Ending::Error && m_edits) {
        // What the installer typed is kept before the tool ends, and the box says where.
        const ojson edits = m_edits->document();
        if (!edits.empty()) {
            const QString kept = m_edits->keep(edits);
            beneath = beneath.isEmpty() ? kept : beneath + QStringLiteral("\n\n") + kept;
        }
    }
    if (ending == Ending::Action) {
        m_ctx.dialogs->warning(QCoreApplication::translate("mainwindow", "Warning"), text);
    } else if (beneath.isEmpty()) {
        m_ctx.dialogs->error(QCoreApplication::translate("mainwindow", "Error"), text);
    } else {
        m_ctx.dialogs->detailedError(QCoreApplication::translate("mainwindow", "Error"), text,
                                     beneath);
    }
    if (m_pagesBuilt) {
        stopAllPolls();
    } else {
        m_options.console(QStringLiteral("Fail thread"));
    }
    pause(ending == Ending::Action ? m_ctx.waits.actionWait : m_ctx.waits.errorWait);
    destroyWindow();
    // A fatal fault is not a normal end: the process reports it in its exit status.
    endProcess(ending == Ending::Action ? 0 : 1, EndMode::Immediately);
}

void MainWindow::pause(std::chrono::milliseconds duration) {
    // The window keeps painting but takes no input while a poll step under way finishes.
    settings::pauseWithoutInput(duration);
}

void MainWindow::destroyWindow() {
    m_allowClose = true;
    close();
    deleteLater();
}

void MainWindow::endProcess(int status, EndMode mode) {
    if (m_options.endProcess) {
        m_options.endProcess(status, mode);
        return;
    }
    if (mode == EndMode::LeaveEventLoop) {
        QCoreApplication::exit(status);
        return;
    }
    // The caller (a page action, a link exchange) must not carry on once the tool ended.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace zelvo::wizard
