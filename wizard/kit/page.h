#pragma once
// The page contract used by the navigation: every page builds into its own frame, shows, hides
// and forgets the gateway it was shown for.
#include "wizard/kit/page_host.h"
#include "wizard/kit/page_services.h"

#include <QObject>
#include <chrono>

class QWidget;

namespace zelvo::wizard {

enum class Direction { Back, Fort };

// Every page builds its widgets into its own frame (hidden until shown).
class Page : public QObject {
    Q_OBJECT
public:
    Page(PageServices& ctx, QWidget* pageArea);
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
    // The window the page shows in (the navigation's state).
    PageHost& host() const;

    PageServices& m_ctx;
    QWidget* m_frame = nullptr;
};

} // namespace zelvo::wizard
