#pragma once
// Next and Prev: which page each shows, from the page on show (`visible`) and what the pages
// answer through their contract.
#include "zelvo/wizard/page.h"

#include <functional>

namespace zelvo::wizard {

class PageS;
class PageLogin;

struct PageSet {
    PageS* s = nullptr;
    PageLogin* login = nullptr;
    Page* p1 = nullptr;
    Page* p2 = nullptr;
    Page* p3 = nullptr; // the controllers page: its Clean forgets the rows
    Page* p4 = nullptr;
    Page* p5 = nullptr;
    Page* p6 = nullptr;
};

class Navigation {
public:
    // `serialOpen` tells whether the tool works over USB; by default the link is asked.
    Navigation(WizardContext& ctx, PageSet pages, std::function<bool()> serialOpen = {});

    void nextb();
    void prevb();

    const PageSet& pages() const { return m_pages; }

private:
    bool serialOpen() const;
    // Shows page 5, or page `fallback` when the Modbus page is skipped.
    int showModbusOr(Page* fallback);

    WizardContext& m_ctx;
    PageSet m_pages;
    std::function<bool()> m_serialOpen;
    bool m_busy = false; // a page change in progress (its exchanges may run event loops)
};

} // namespace zelvo::wizard
