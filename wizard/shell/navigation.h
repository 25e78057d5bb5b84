#pragma once
// Next and Prev: which page each shows, from the page on show (`visible`) and what the pages
// answer through their contract.
#include "wizard/kit/page.h"

#include <functional>
#include <memory>

namespace zelvo::wizard {

// What the device selection page offers beyond the page contract: leaving it gives the
// chosen gateway's address (empty text: nothing chosen, the page stays).
class SelectionPage : public Page {
public:
    using Page::Page;
    virtual QString hideSelection() = 0;
    // What Next says when `hideSelection` gave nothing; empty when the page shows itself what
    // it does instead (an address search it started).
    virtual QString whyNothingChosen() const { return QStringLiteral("Select a device!"); }
};

// What the login page offers beyond the page contract. Its `show` returns 1 (logged in, the
// page stays hidden), -1 (the page shows) or 0 (the gateway could not be reached: back to the
// device selection page).
class LoginPage : public Page {
public:
    using Page::Page;
    // Hides the page without a login attempt.
    virtual void hidenops() = 0;
};

struct PageSet {
    SelectionPage* s = nullptr;
    LoginPage* login = nullptr;
    Page* p1 = nullptr;
    Page* p2 = nullptr;
    Page* p3 = nullptr;
    Page* p4 = nullptr;
    Page* p5 = nullptr;
    Page* p6 = nullptr;
};

class Navigation {
public:
    // `serialOpen` tells whether the tool works over USB; by default the link is asked.
    // A double click on Next or Prev (`b1`, `b2` of the context) counts as one click.
    Navigation(WizardContext& ctx, PageSet pages, std::function<bool()> serialOpen = {});
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void nextb();
    void prevb();

    const PageSet& pages() const { return m_pages; }
    // Asked before the pages forget the gateway on the way back to the device list; false
    // keeps the plant page and everything the pages hold.
    void askBeforeLeavingGateway(std::function<bool()> ask) { m_mayLeaveGateway = std::move(ask); }

private:
    bool serialOpen() const;
    QWidget* pageArea() const;
    // Shows page 5, or page `fallback` when the Modbus page is skipped.
    int showModbusOr(Page* fallback);

    WizardContext& m_ctx;
    PageSet m_pages;
    std::function<bool()> m_serialOpen;
    std::function<bool()> m_mayLeaveGateway;
    bool m_busy = false; // a page change in progress (its exchanges may run event loops)
    class DoubleClickFilter;
    std::unique_ptr<DoubleClickFilter> m_doubleClicks;
};

} // namespace zelvo::wizard
