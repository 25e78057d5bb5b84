#pragma once
// Stand-ins for the plant configuration, date and time, controllers, IP address, Modbus and
// apply pages with settable outcomes, so the navigation can be driven through every row without a
// gateway.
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
