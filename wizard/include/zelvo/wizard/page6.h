#pragma once
// Apply (page 6). The apply sequence is still to come.
#include "zelvo/wizard/placeholder_page.h"

namespace zelvo::wizard {

class Page6 : public PlaceholderPage {
    Q_OBJECT
public:
    Page6(WizardContext& ctx, QWidget* pageArea);

    int show() override; // disables Next, returns 6
    bool hide(Direction direction = Direction::Fort) override;
};

} // namespace zelvo::wizard
