#pragma once
// IP address (page 4). The address fields are still to come; whether they are valid is set
// through `setFieldsValid`.
#include "zelvo/wizard/placeholder_page.h"

namespace zelvo::wizard {

class Page4 : public PlaceholderPage {
    Q_OBJECT
public:
    Page4(WizardContext& ctx, QWidget* pageArea);

    int show() override; // returns 4
    // True (and the page hides) when every field is valid; asked in both directions.
    bool hide(Direction direction = Direction::Fort) override;

    void setFieldsValid(bool valid) { m_valid = valid; }

private:
    bool m_valid = true;
};

} // namespace zelvo::wizard
