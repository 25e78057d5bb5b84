#pragma once
// Next and Prev: which page each shows, from the page on show (`visible`) and what the pages
// answer through their contract; and the state the navigation holds for the pages.
#include "wizard/kit/contracts.h"
#include "wizard/kit/page.h"
#include "wizard/kit/page_host.h"

#include <atomic>
#include <functional>
#include <memory>

class QPushButton;

namespace zelvo::wizard {

// Everything the navigation holds while the window runs: Next and Prev (`b1`, `b2`), the page
// on show (`visible`), the gateway chosen on the device selection page (`IPselected` and its
// name), the erase pop-up flag (`mutex`) and a restore waiting for "Configure". Pages reach it
// as their host; a page test uses it alone.
class NavigationState final : public PageHost {
public:
    NavigationState(QPushButton* next = nullptr, QPushButton* prev = nullptr)
        : m_b1(next), m_b2(prev) {}

    QPushButton* b1() const { return m_b1; }
    QPushButton* b2() const { return m_b2; }
    int visible() const { return m_visible; }
    void setVisible(int page) { m_visible = page; }
    // The gateway chosen on the device selection page.
    void choose(const QString& address, const QString& name);
    bool mutex() const { return m_mutex.load(); }

    void setNextEnabled(bool enabled) override;
    void setPrevEnabled(bool enabled) override;
    QString IPselected() const override { return m_IPselected; }
    QString gatewayName() const override { return m_gatewayName; }
    bool claimErasePopup() override { return !m_mutex.exchange(true); }
    void releaseErasePopup() override { m_mutex = false; }
    const settings::RestorePlan* restore() const override { return m_restore.get(); }
    void setRestore(std::shared_ptr<const settings::RestorePlan> restore) override;
    void dropRestore() override { m_restore.reset(); }

private:
    QPushButton* m_b1;
    QPushButton* m_b2;
    int m_visible = 0;
    QString m_IPselected;
    QString m_gatewayName;
    std::atomic<bool> m_mutex{false};
    std::shared_ptr<const settings::RestorePlan> m_restore;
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
    // A double click on Next or Prev counts as one click.
    Navigation(PageServices& ctx, QPushButton* next, QPushButton* prev, PageSet pages = {},
               std::function<bool()> serialOpen = {});
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void nextb();
    void prevb();
    // Shows the first page: the plant configuration page over USB, else the device selection
    // page.
    void showFirstPage(bool serial);

    // The pages, once built (they are given the state as their host first).
    void setPages(PageSet pages) { m_pages = pages; }
    const PageSet& pages() const { return m_pages; }
    NavigationState& state() { return m_state; }
    const NavigationState& state() const { return m_state; }
    int visible() const { return m_state.visible(); }
    // Asked before the pages forget the gateway on the way back to the device list; false
    // keeps the plant page and everything the pages hold.
    void askBeforeLeavingGateway(std::function<bool()> ask) { m_mayLeaveGateway = std::move(ask); }

private:
    bool serialOpen() const;
    QWidget* pageArea() const;
    // Shows page 5, or page `fallback` when the Modbus page is skipped.
    int showModbusOr(Page* fallback);
    // Shows the device selection page: toward another gateway (or the same one read afresh),
    // a restore laid over the gateway left behind waits no longer.
    int showSelection();

    PageServices& m_ctx;
    NavigationState m_state;
    PageSet m_pages;
    std::function<bool()> m_serialOpen;
    std::function<bool()> m_mayLeaveGateway;
    bool m_busy = false; // a page change in progress (its exchanges may run event loops)
    class DoubleClickFilter;
    std::unique_ptr<DoubleClickFilter> m_doubleClicks;
};

} // namespace zelvo::wizard
