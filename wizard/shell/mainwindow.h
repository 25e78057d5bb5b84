#pragma once
// The main window: start-up in its fixed order, the Next/Prev bar, the eight pages and the
// three ways the tool ends.
#include "wizard/kit/dialogs.h"
#include "wizard/kit/page.h"
#include "wizard/shell/navigation.h"
#include "zelvo/link/link.h"
#include "zelvo/link/ports.h"

#include <QThread>
#include <QWidget>
#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

class QPushButton;

namespace zelvo::wizard {

class PageS;
class PageLogin;
class StartupNotice;
class Page1;
class Page2;
class Page3;
class Page4;
class Page5;
class Page6;
class WaitLine;
class UnwrittenEdits;

// How the process ends once the window is gone: after the window was closed by the user the
// event loop may simply end; after CloseForAction / CloseForError nothing may run on, so the
// process ends at once.
enum class EndMode { LeaveEventLoop, Immediately };
using EndProcess = std::function<void(int status, EndMode mode)>;

// A page object built by a replaceable maker. A stand-in for the plant or clock page holds
// nothing and takes nothing: only the real page is named as such.
struct BuiltPage {
    std::unique_ptr<Page> page;
    Page1* plant = nullptr;
    Page2* clock = nullptr;
};
using PageMaker = std::function<BuiltPage(PageServices&, QWidget* pageArea)>;

template <class P> BuiltPage makePage(PageServices& ctx, QWidget* pageArea) {
    auto page = std::make_unique<P>(ctx, pageArea);
    BuiltPage built;
    if constexpr (std::is_base_of_v<Page1, P>)
        built.plant = page.get();
    if constexpr (std::is_base_of_v<Page2, P>)
        built.clock = page.get();
    built.page = std::move(page);
    return built;
}

struct StartupOptions {
    const PortEnumerator* ports = nullptr; // null: the computer's serial ports
    Dialogs* dialogs = nullptr;            // null: real message boxes and file choosers
    Timing timing;
    WizardTiming waits;
    EndProcess endProcess; // empty: leave the event loop, or end the process at once
    ConsoleSink console;   // empty: standard output
    PageMaker makePage1;   // empty: the plant configuration page
    PageMaker makePage2;   // empty: the date and time page
    // How the device selection page searches the network; empty: no search at all (the
    // application passes the mDNS browser, tests pass their own).
    BrowserFactory browse;
    // Non-empty: open this serial port instead of looking for the gateway's (a gateway behind
    // an adapter with another vendor id, or a port that cannot be identified).
    QString serialPath;
    std::shared_ptr<Trace> trace;             // every request and reply also goes here
    std::function<void(const QUrl&)> openUrl; // empty: the desktop's default web browser
    // Keeps each gateway's settings as found before the first write to it; null: none are kept
    // (the application passes its own, tests that look at the records theirs).
    std::shared_ptr<settings::AsFoundRecords> records;
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(StartupOptions options = {});
    ~MainWindow() override;

    // The handler of the window's close request: asks, then stops the polls and ends.
    void ask_quit();
    // End the tool with a warning / an error box. Callable from any thread; the box, the
    // waits and the end always run on the window's thread.
    void CloseForAction(const QString& text);
    void CloseForError(const QString& text);
    // The same for a fatal fault: its text, with the line that says what to check beneath.
    void CloseForFatal(FatalFault fault);

    PageServices& context() { return m_ctx; }
    Link& link() { return *m_link; }
    // Next and Prev and the state the pages ask for; null until the pages are built.
    Navigation* navigation() const { return m_nav.get(); }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* prevButton() const { return m_prev; }
    QWidget* pageArea() const { return m_pageArea; }
    // The line that says what a long wait for the gateway is for (hidden otherwise).
    WaitLine* waitLine() const { return m_waitLine; }

    // True once the pages exist and the first one is shown.
    bool started() const { return m_started; }
    bool closing() const { return m_closing; }

    PageS* pageS() const { return m_pageS.get(); }
    PageLogin* pageLogin() const { return m_pageLogin.get(); }
    Page* page1() const { return m_page1.page.get(); }
    Page* page2() const { return m_page2.page.get(); }
    Page3* page3() const { return m_page3.get(); }
    Page4* page4() const { return m_page4.get(); }
    Page5* page5() const { return m_page5.get(); }
    Page6* page6() const { return m_page6.get(); }
    // The page currently shown, or null.
    Page* visiblePage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Ending { Action, Error };
    void start();
    void buildPages();
    // Shows the start-up notice (made at the first call) with `text`.
    void say(const QString& text);
    // The eight pages in building order (none before they are built).
    std::vector<Page*> pages() const;
    // Stops every page's polls; returns the longest time a step under way may still need.
    std::chrono::milliseconds stopAllPolls();
    void closeWith(Ending ending, const QString& text, const QString& detail);
    void askQuitWhenIdle();
    void pause(std::chrono::milliseconds duration);
    void destroyWindow();
    void endProcess(int status, EndMode mode);

    // Where every way to end goes: the window while it lives, nothing after. Read and
    // changed on the window's thread only; other threads queue their call to it.
    struct CloseRelay {
        MainWindow* window = nullptr;
        QThread* const gui = QThread::currentThread();
    };
    static void relayClose(const std::shared_ptr<CloseRelay>& relay, Ending ending,
                           const QString& text, const QString& detail);

    StartupOptions m_options;
    std::shared_ptr<CloseRelay> m_relay = std::make_shared<CloseRelay>();
    std::unique_ptr<Dialogs> m_ownDialogs;
    PageServices m_ctx;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<StartupNotice> m_notice; // only while start-up waits for the gateway
    QWidget* m_mainFrame = nullptr;
    QPushButton* m_next = nullptr; // b1
    QPushButton* m_prev = nullptr; // b2
    QWidget* m_pageArea = nullptr;
    WaitLine* m_waitLine = nullptr;

    std::unique_ptr<PageS> m_pageS;
    std::unique_ptr<PageLogin> m_pageLogin;
    BuiltPage m_page1;
    BuiltPage m_page2;
    std::unique_ptr<Page3> m_page3;
    std::unique_ptr<Page4> m_page4;
    std::unique_ptr<Page5> m_page5;
    std::unique_ptr<Page6> m_page6;
    std::unique_ptr<Navigation> m_nav;
    std::unique_ptr<UnwrittenEdits> m_edits; // once the pages exist

    bool m_pagesBuilt = false;
    bool m_started = false;
    bool m_closing = false;
    bool m_allowClose = false;
    bool m_quitAsked = false; // a close request waits for its question
};

} // namespace zelvo::wizard
