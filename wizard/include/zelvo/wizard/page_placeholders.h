#pragma once
// Stand-ins for the plant configuration, date and time and controllers pages with settable
// outcomes, so the navigation can be driven through every row without a gateway.
#include "zelvo/wizard/placeholder_page.h"

#include <atomic>

namespace zelvo::wizard {

class Page1Placeholder : public PlaceholderPage {
    Q_OBJECT
public:
    Page1Placeholder(WizardContext& ctx, QWidget* pageArea);
    int show() override; // enables Prev, returns 1
    // "back" always leaves; "fort" leaves unless `setUnsavedChanges(true)`.
    bool hide(Direction direction = Direction::Fort) override;
    void setUnsavedChanges(bool unsaved) { m_unsaved = unsaved; }
    std::chrono::milliseconds stopPolls() override;
    std::atomic<bool> stop_threads{true};

private:
    bool m_unsaved = false;
};

class Page2Placeholder : public PlaceholderPage {
    Q_OBJECT
public:
    Page2Placeholder(WizardContext& ctx, QWidget* pageArea);
    int show() override; // returns 2
    bool hide(Direction direction = Direction::Fort) override;
    std::chrono::milliseconds stopPolls() override;
    std::atomic<bool> stop_threads{true};
};

class Page3Placeholder : public PlaceholderPage {
    Q_OBJECT
public:
    Page3Placeholder(WizardContext& ctx, QWidget* pageArea);
    int show() override; // returns 3
    bool hide(Direction direction = Direction::Fort) override;
    void Clean() override;
    int cleanCount() const { return m_cleans; }

private:
    int m_cleans = 0;
};

} // namespace zelvo::wizard
