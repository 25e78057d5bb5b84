#pragma once
// IP address (page 4): static addresses or DHCP; checked when the page is left, written by the
// apply page through ConfigureIP.
#include "settings/groups/values.h"
#include "wizard/kit/field_rows.h"
#include "wizard/kit/page.h"

#include <QByteArray>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace zelvo::wizard {

using settings::validate_ip;

class Page4 : public Page {
    Q_OBJECT
public:
    Page4(PageServices& ctx, QWidget* pageArea);

    int show() override; // returns 4
    // True (and the page hides) when every field is valid; asked in both directions.
    bool hide(Direction direction = Direction::Fort) override;
    void Clean() override;
    // The view build for the chosen mode.
    void Update();

    // The network write (command 22) from the fields as they stand and the mode last left.
    QByteArray ConfigureIP() const;
    settings::NetworkSettings networkSettings() const;
    // The mode and the fields take a restore's network settings.
    void takeNetwork(const settings::NetworkSettings& net);

    // The mode when the page was last left: 0 static, 1 dynamic.
    int dhcp() const { return m_dhcp; }

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        QComboBox* modeMenu = nullptr; // "Static", "Dynamic"
        QLineEdit* ipaddress = nullptr;
        QLineEdit* netmask = nullptr;
        QLineEdit* gateway = nullptr;
        QLineEdit* dns1 = nullptr;
        QLineEdit* dns2 = nullptr;
        QLabel* dynamicLabel = nullptr; // "IP address: " and the gateway's address
    };
    const Widgets& widgets() const { return m_w; }

private:
    Widgets m_w;
    int m_dhcp = 0;
    FieldRows<settings::NetworkSettings> m_rows;
    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_staticView; // captions and entries, in grid order
};

} // namespace zelvo::wizard
