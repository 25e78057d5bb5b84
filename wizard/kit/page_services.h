#pragma once
// What every page gets from its surroundings: the link, the dialogs, the waits, the clock, the
// ways the tool ends, and the host it shows in.
#include "wizard/kit/dialogs.h"
#include "wizard/kit/page_poll.h"
#include "zelvo/link/discovery.h"
#include "zelvo/link/link.h"

#include <QDateTime>
#include <QUrl>
#include <chrono>
#include <functional>

namespace zelvo::settings {
class AsFoundRecords;
} // namespace zelvo::settings

namespace zelvo::wizard {

class PageHost;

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

// Shared by all pages; owned by the main window and alive as long as it. Tests fill in what
// they replace.
struct PageServices {
    Link* link = nullptr; // exchanges (WriteCmd, ...) and the device snapshot
    Dialogs* dialogs = nullptr;
    Timing timing;      // waits and poll periods
    WizardTiming waits; // pauses before the tool ends
    // What arms the polls' next steps; empty: Qt timers.
    PollTimerFactory pollTimers;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    BrowserFactory browse; // how the device selection page searches; empty: not at all
    std::function<void(const QUrl&)> openUrl; // the desktop's web browser
    ConsoleSink console = defaultConsole();   // "error service", "Service  updated"
    // End the tool (shown on the GUI thread, callable from any thread).
    std::function<void(const QString&)> CloseForAction;
    std::function<void(const QString&)> CloseForError;
    // End the tool for a fatal fault: its text with the line that says what to check.
    std::function<void(FatalFault)> CloseForFatal;
    // Keeps each gateway's settings as found before the first write to it; null: none are
    // kept (the application passes its own).
    settings::AsFoundRecords* records = nullptr;
    // The window the pages show in: Next and Prev, the gateway chosen, the erase pop-up, a
    // restore waiting for "Configure". The navigation holds all of it; pages only ask.
    PageHost* host = nullptr;
};

} // namespace zelvo::wizard
