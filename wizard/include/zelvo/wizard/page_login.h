#pragma once
// Plant login (page -1). The network login is still to come; its outcome is set through
// `setLoginAccepted` (what the next login attempt, in `show` or `hide`, reports).
#include "zelvo/wizard/placeholder_page.h"

namespace zelvo::wizard {

class PageLogin : public PlaceholderPage {
    Q_OBJECT
public:
    PageLogin(WizardContext& ctx, QWidget* pageArea);

    // Enables Prev, tries the login: 1 when accepted (the page stays hidden), else -1
    // (the page is shown).
    int show() override;
    // Tries the login; hides the page and returns true when accepted.
    bool hide(Direction direction = Direction::Fort) override;
    // Hides the page without a login attempt.
    void hidenops();

    void setLoginAccepted(bool accepted) { m_accepted = accepted; }
    int loginAttempts() const { return m_attempts; }

private:
    bool login();
    bool m_accepted = false;
    int m_attempts = 0;
};

} // namespace zelvo::wizard
