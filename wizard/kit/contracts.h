#pragma once
// What the device selection and login pages offer the navigation beyond the page contract.
#include "wizard/kit/page.h"

#include <QString>

namespace zelvo::wizard {

// Leaving the device selection page gives the chosen gateway's address (empty text: nothing
// chosen, the page stays).
class SelectionPage : public Page {
public:
    using Page::Page;
    virtual QString hideSelection() = 0;
    // The chosen gateway's name for messages (its line, or the typed address); asked right
    // after `hideSelection` gave an address.
    virtual QString chosenName() const { return {}; }
    // What Next says when `hideSelection` gave nothing; empty when the page shows itself what
    // it does instead (an address search it started).
    virtual QString whyNothingChosen() const { return QStringLiteral("Select a device!"); }
};

// The login page's `show` returns 1 (logged in, the page stays hidden), -1 (the page shows) or
// 0 (the gateway could not be reached: back to the device selection page).
class LoginPage : public Page {
public:
    using Page::Page;
    // Hides the page without a login attempt.
    virtual void hidenops() = 0;
};

} // namespace zelvo::wizard
