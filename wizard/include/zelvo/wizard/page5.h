#pragma once
// Modbus (page 5). The Modbus read and fields are still to come; whether the gateway's
// Modbus settings can be read and whether the fields are valid are set by hooks.
#include "zelvo/wizard/placeholder_page.h"

namespace zelvo::wizard {

class Page5 : public PlaceholderPage {
    Q_OBJECT
public:
    Page5(WizardContext& ctx, QWidget* pageArea);

    // Enables Next first; 5 with the page shown, or 0 (page stays hidden) when the Modbus
    // settings cannot be read.
    int show() override;
    bool hide(Direction direction = Direction::Fort) override;

    void setModbusReadable(bool readable) { m_readable = readable; }
    void setFieldsValid(bool valid) { m_valid = valid; }
    // 1 once a read succeeded (the apply sequence then sends the Modbus settings).
    int present = 0;

private:
    bool m_readable = true;
    bool m_valid = true;
};

} // namespace zelvo::wizard
