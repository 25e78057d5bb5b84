// IP address (page 4).
#include "zelvo/wizard/page4.h"

#include "zelvo/settings/restore.h"

#include "zelvo/wizard/looks.h"
#include "zelvo/wizard/page_kit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zelvo::wizard {

namespace {

// Lets the installer choose between a static and a DHCP address and turns the widgets into the
// network settings that are written to the gateway. Showing the page fills blank fields from the
// stored settings and sets the mode menu, whose change signal rebuilds the visible rows. Leaving
// the page records the mode and, for a static address, checks the fields. The settings are then
// built from the field texts and that recorded mode, so the page has to be left, or loaded from
// given settings, before they are asked for.
void fillIfEmpty(QLineEdit* e, const QString& text) {
    if (e->text().isEmpty())
        e->setText(text);
}

} // namespace

Page4::Page4(WizardContext& ctx, QWidget* pageArea) : Page(ctx, pageArea) {
    m_grid = gridOf(m_frame);
    QWidget* host = m_grid->parentWidget();
    m_grid->setColumnMinimumWidth(0, 202);
    m_grid->setColumnMinimumWidth(1, 100);

    auto* title = new QLabel(QStringLiteral("4. IP Address"), host);
    applyLook(title, Look::Standard);
    m_grid->addWidget(title, 0, 0, 1, 2);
    m_grid->addWidget(separator(host), 1, 0, 1, 2);

    modeMenu = new QComboBox(host);
    modeMenu->addItems({QStringLiteral("Static"), QStringLiteral("Dynamic")});
    modeMenu->setCurrentIndex(-1);
    modeMenu->setFocusPolicy(Qt::NoFocus);
    modeMenu->setContentsMargins(5, 3, 5, 3);
    m_grid->addWidget(modeMenu, 2, 0, 1, 2);

    // Label and entry go into the list in turn, so five fields give ten widgets, in the order
    // Update lays them out.
    const auto field = [&](const char* caption, QLineEdit*& e) {
        m_staticView.push_back(fieldLabel(QString::fromLatin1(caption), host));
        e = entry(host);
        m_staticView.push_back(e);
    };
    field("IP address", ipaddress);
    field("Netmask", netmask);
    field("Gateway", gateway);
    field("Dns 1", dns1);
    field("Dns 2", dns2);
    dynamicLabel = fieldLabel(QString(), host, 40);
    for (QWidget* w : m_staticView) {
        w->setEnabled(false);
        w->hide();
    }
    dynamicLabel->hide();
    m_grid->setRowStretch(13, 1);

    // Connected after the menu was filled and reset to -1, so building the page does not run
    // Update.
    connect(modeMenu, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    m_frame->hide();
}

// Text already in a field wins over the stored value, so edits survive a return to the page.
int Page4::show() {
    const ojson& net = m_ctx.link->snapshot().Jcmd21;
    const settings::NetworkSettings stored = settings::networkToShow(net, m_ctx.restore.get());
    fillIfEmpty(ipaddress, stored.ip);
    // The other addresses are the gateway's own until edited, also while DHCP is chosen, so
    // a network write in dynamic mode hands them back rather than blanks.
    fillIfEmpty(netmask, stored.netmask);
    fillIfEmpty(gateway, stored.gateway);
    fillIfEmpty(dns1, stored.dns1);
    fillIfEmpty(dns2, stored.dns2);
    const int mode = stored.dhcp ? 1 : 0;
    // Qt signals only a changed index, so an unchanged mode needs the direct call to refresh the
    // rows.
    if (modeMenu->currentIndex() == mode)
        Update();
    else
        modeMenu->setCurrentIndex(mode);
    m_frame->show();
    return 4;
}

void Page4::Update() {
    // A hidden field must not keep the focus it had: the window would give it back once the
    // menu's pop-up closes, and typing would land unseen in an address sent to the gateway.
    for (QWidget* w : m_staticView) {
        m_grid->removeWidget(w);
        w->clearFocus();
        w->setEnabled(false);
        w->hide();
    }
    m_grid->removeWidget(dynamicLabel);
    dynamicLabel->hide();
    // Index -1 matches neither branch and leaves both views hidden.
    if (modeMenu->currentIndex() == 0) {
        const settings::NetworkSettings stored =
            settings::networkFromRecord(m_ctx.link->snapshot().Jcmd21);
        // A blank here is refilled on each switch to static, but the IP address is not: one the
        // installer cleared stays blank.
        fillIfEmpty(netmask, stored.netmask);
        fillIfEmpty(gateway, stored.gateway);
        fillIfEmpty(dns1, stored.dns1);
        fillIfEmpty(dns2, stored.dns2);
        // The ten widgets take rows 3 to 12, just above the stretching row 13.
        int row = 3;
        for (QWidget* w : m_staticView) {
            m_grid->addWidget(w, row++, 0, Qt::AlignLeft);
            w->setEnabled(true);
            w->show();
        }
    } else if (modeMenu->currentIndex() == 1) {
        dynamicLabel->setText(QStringLiteral("IP address: ") +
                              textOf(m_ctx.link->snapshot().Jcmd21, "ip_addr"));
        m_grid->addWidget(dynamicLabel, 3, 0, 1, 2, Qt::AlignLeft);
        dynamicLabel->show();
    }
}

// False keeps the page open with its refused fields marked. In dynamic mode nothing is checked.
bool Page4::hide(Direction) {
    // Set before networkSettings() is called below, which reads this member and not the menu.
    dhcp = modeMenu->currentIndex() == 1 ? 1 : 0;
    bool valid = true;
    if (dhcp == 0) {
        // Every field is checked, so that each refused one shows at once.
        const QStringList invalid = settings::invalidNetworkFields(networkSettings());
        const std::pair<QLineEdit*, const char*> fields[] = {{ipaddress, "ip_addr"},
                                                             {netmask, "subnet_mask"},
                                                             {gateway, "gateway"},
                                                             {dns1, "dns[0]"},
                                                             {dns2, "dns[1]"}};
        for (const auto& [e, name] : fields) {
            const bool ok = !invalid.contains(QLatin1String(name));
            applyLook(e, ok ? Look::Standard : Look::Invalid);
            valid = valid && ok;
        }
    }
    if (!valid)
        return false;
    m_frame->hide();
    return true;
}

settings::NetworkSettings Page4::networkSettings() const {
    return {dhcp != 0,       ipaddress->text(), netmask->text(),
            gateway->text(), dns1->text(),      dns2->text()};
}

QByteArray Page4::ConfigureIP() const {
    return settings::ConfigureIP(networkSettings());
}

// Replaces whatever the fields hold, unlike show. The texts go in before the mode, because a mode
// change runs Update, which fills blank fields from the gateway's record.
void Page4::takeNetwork(const settings::NetworkSettings& net) {
    ipaddress->setText(net.ip);
    netmask->setText(net.netmask);
    gateway->setText(net.gateway);
    dns1->setText(net.dns1);
    dns2->setText(net.dns2);
    dhcp = net.dhcp ? 1 : 0;
    modeMenu->setCurrentIndex(dhcp);
}

} // namespace zelvo::wizard
