#pragma once
// Stand-ins for the plant configuration and date and time pages with settable outcomes, so
// the navigation can be driven through every row without a gateway.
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
    std::atomic<bool> stop_threads{true};
};

} // namespace zelvo::wizard
