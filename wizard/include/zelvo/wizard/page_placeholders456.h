#pragma once
// Stand-ins for the IP address, Modbus and apply pages with settable outcomes, so the
// navigation can be driven through every row without a gateway.
#include "zelvo/wizard/placeholder_page.h"

namespace zelvo::wizard {

class Page4Placeholder : public PlaceholderPage {
    Q_OBJECT
public:
    Page4Placeholder(WizardContext& ctx, QWidget* pageArea);
    int show() override; // returns 4
    // True (and the page hides) unless `setFieldsValid(false)`; asked in both directions.
    bool hide(Direction direction = Direction::Fort) override;
    void setFieldsValid(bool valid) { m_valid = valid; }

private:
    bool m_valid = true;
};

class Page5Placeholder : public PlaceholderPage {
    Q_OBJECT
public:
    Page5Placeholder(WizardContext& ctx, QWidget* pageArea);
    // Enables Next first; 5 with the page shown, or 0 unless the settings are readable.
    int show() override;
    bool hide(Direction direction = Direction::Fort) override;
    void setModbusReadable(bool readable) { m_readable = readable; }
    void setFieldsValid(bool valid) { m_valid = valid; }
    int present = 0;

private:
    bool m_readable = true;
    bool m_valid = true;
};

class Page6Placeholder : public PlaceholderPage {
    Q_OBJECT
public:
    Page6Placeholder(WizardContext& ctx, QWidget* pageArea);
    int show() override; // disables Next, returns 6
    bool hide(Direction direction = Direction::Fort) override;
};

} // namespace zelvo::wizard
