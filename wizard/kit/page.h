#pragma once
// The page contract used by the navigation, and what every page gets from its surroundings.
#include "zelvo/link/discovery.h"
#include "zelvo/link/link.h"
#include "wizard/kit/dialogs.h"
#include "wizard/kit/page_poll.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;
class QPushButton;

namespace zelvo::settings {
struct RestorePlan;
}

namespace zelvo::wizard {

// The pauses of the three ways to end, so tests can shrink them.
struct WizardTiming {
    std::chrono::milliseconds quitPollWait{3000}; // ask_quit, when the controllers poll still ran
    std::chrono::milliseconds quitWait{1000};     // ask_quit, in every case
    std::chrono::milliseconds actionWait{1000};   // CloseForAction
    std::chrono::milliseconds errorWait{2000};    // CloseForError
    std::chrono::milliseconds tooltipDelay{500};  // pointer on a status label to its tooltip

    // The defaults divided by `factor` (at least 1 ms each).
    static WizardTiming shrunk(int factor);
};

// Shared by all pages; owned by the main window and alive as long as it.
struct WizardContext {
    Link* link = nullptr; // exchanges (WriteCmd, ...) and the device snapshot
    Dialogs* dialogs = nullptr;
    Timing timing;      // waits and poll periods
    WizardTiming waits; // pauses before the tool ends
    // What arms the polls' next steps; empty: Qt timers.
    PollTimerFactory pollTimers;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QPushButton* b1 = nullptr;        // Next
    QPushButton* b2 = nullptr;        // Prev
    std::atomic<bool> mutex{false};   // true while an erase pop-up is open
    int visible = 0;                  // number of the page on show
    QString IPselected;               // address chosen on the device selection page
    QString gatewayName;              // its name there (or the typed address), for messages
    BrowserFactory browse;            // how the device selection page searches; empty: not at all
    std::function<void(const QUrl&)> openUrl; // the desktop's web browser
    ConsoleSink console = defaultConsole();   // "error service", "Service  updated"
    // End the tool (shown on the GUI thread, callable from any thread).
    std::function<void(const QString&)> CloseForAction;
    std::function<void(const QString&)> CloseForError;
    // End the tool for a fatal fault: its text with the line that says what to check.
    std::function<void(FatalFault)> CloseForFatal;
    // A settings file laid over this gateway and waiting for "Configure"; null when none. The
    // pages start from its values meanwhile, not from the gateway's records.
    std::shared_ptr<const settings::RestorePlan> restore;
};

enum class Direction { Back, Fort };

// Every page builds its widgets into its own frame (hidden until shown).
class Page : public QObject {
    Q_OBJECT
public:
    Page(WizardContext& ctx, QWidget* pageArea);
    ~Page() override;
    QWidget* frame() const { return m_frame; }

    // Makes the page visible and returns its page number (or another number, per page).
    virtual int show() = 0;
    // Tries to leave the page; false keeps it visible. Pages without a condition return true.
    virtual bool hide(Direction direction = Direction::Fort) = 0;
    // Stops every poll of the page at once (the close operations); a step under way ends at
    // its next check. Returns how long such a step may still need before the window may
    // go, beyond the wait every ending makes: zero when no such poll ran.
    virtual std::chrono::milliseconds stopPolls() { return std::chrono::milliseconds(0); }
    // Forgets everything the page shows or holds of the gateway, when the user goes back to
    // choose another gateway: the next gateway's pages start from its own values, so none of
    // this one's (or of what was typed for it) can be written to the next.
    virtual void Clean() {}

protected:
    WizardContext& m_ctx;
    QWidget* m_frame = nullptr;
};

} // namespace zelvo::wizard
