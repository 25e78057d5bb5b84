#pragma once
// Controllers (page 3). The controller rows and their five-second poll are still to come;
// `stop_threads` and `Clean` already behave as the close operations and the navigation
// expect.
#include "zelvo/wizard/placeholder_page.h"

#include <atomic>

namespace zelvo::wizard {

class Page3 : public PlaceholderPage {
    Q_OBJECT
public:
    Page3(WizardContext& ctx, QWidget* pageArea);

    int show() override; // clears stop_threads (the poll runs), returns 3
    bool hide(Direction direction = Direction::Fort) override; // sets stop_threads
    // Forgets the controller rows built for the previous gateway.
    void Clean();

    // False at construction: no poll has run, but none is known to be stopped either.
    std::atomic<bool> stop_threads{false};
    int cleanCount() const { return m_cleans; }

private:
    int m_cleans = 0;
};

} // namespace zelvo::wizard
