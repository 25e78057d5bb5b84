#pragma once
// Device selection (page 0). Its gateway list is still to come; the address a user would
// pick is set through `setSelectedAddress`.
#include "zelvo/wizard/placeholder_page.h"

namespace zelvo::wizard {

class PageS : public PlaceholderPage {
    Q_OBJECT
public:
    PageS(WizardContext& ctx, QWidget* pageArea);

    // Disables Prev, shows the page (a new search starts); returns 0.
    int show() override;
    // The selected address, after which the search stops and the page hides; empty text
    // (the page stays, the search goes on) when nothing is selected.
    QString hideSelection();
    bool hide(Direction direction = Direction::Fort) override;

    void setSelectedAddress(const QString& address) { m_selected = address; }
    QString selectedAddress() const { return m_selected; }
    bool searching() const { return m_searching; }

private:
    QString m_selected;
    bool m_searching = false;
};

} // namespace zelvo::wizard
