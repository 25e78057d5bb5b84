// IP address (page 4): the network group's rows, and the page's own static or DHCP view.
#include "wizard/pages/network/page4.h"

#include "settings/documents/restore.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_kit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zelvo::wizard {

Page4::Page4(PageServices& ctx, QWidget* pageArea)
    : Page(ctx, pageArea),
      // The mode menu stands for the DHCP switch; every other field is a row of the static view.
      m_rows(settings::networkFields(), m_frame, AllBut{{"dhcp"}}) {
    const PageGrid page =
        titledGrid(m_frame, {202, 100}, QCoreApplication::translate("page4", "4. IP Address"));
    m_grid = page.grid;
    QWidget* host = page.host;

    m_w.modeMenu = menuOf(host, {QStringLiteral(QT_TRANSLATE_NOOP("menus", "Static")),
                                 QStringLiteral(QT_TRANSLATE_NOOP("menus", "Dynamic"))});
    m_w.modeMenu->setContentsMargins(5, 3, 5, 3);
    m_grid->addWidget(m_w.modeMenu, 2, 0, 1, 2);

    for (const auto& row : m_rows.rows()) {
        row.label->setParent(host);
        row.widget->setParent(host);
        m_staticView.push_back(row.label);
        m_staticView.push_back(row.widget);
    }
    m_w.ipaddress = m_rows.widgetAs<QLineEdit>("ip_addr");
    m_w.netmask = m_rows.widgetAs<QLineEdit>("subnet_mask");
    m_w.gateway = m_rows.widgetAs<QLineEdit>("gateway");
    m_w.dns1 = m_rows.widgetAs<QLineEdit>("dns[0]");
    m_w.dns2 = m_rows.widgetAs<QLineEdit>("dns[1]");
    m_w.dynamicLabel = fieldLabel(QString(), host, 40);
    for (QWidget* w : m_staticView) {
        w->setEnabled(false);
        w->hide();
    }
    m_w.dynamicLabel->hide();
    m_grid->setRowStretch(3 + static_cast<int>(m_staticView.size()), 1);

    connect(m_w.modeMenu, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    m_frame->hide();
}

int Page4::show() {
    const settings::NetworkSettings stored =
        settings::networkToShow(m_ctx.link->snapshot().Jcmd21, host().restore());
    // The other addresses are the gateway's own until edited, also while DHCP is chosen, so
    // a network write in dynamic mode hands them back rather than blanks.
    m_rows.fillEmpty(stored);
    const int mode = stored.dhcp ? 1 : 0;
    if (m_w.modeMenu->currentIndex() == mode)
        Update();
    else
        m_w.modeMenu->setCurrentIndex(mode);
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
    m_grid->removeWidget(m_w.dynamicLabel);
    m_w.dynamicLabel->hide();
    const ojson& record = m_ctx.link->snapshot().Jcmd21;
    if (m_w.modeMenu->currentIndex() == 0) {
        // Back to static: fields emptied meanwhile take the gateway's addresses again, all but
        // the address itself, which stays as the installer left it.
        const QString typedAddress = m_w.ipaddress->text();
        m_rows.fillEmpty(settings::networkFromRecord(record));
        m_w.ipaddress->setText(typedAddress);
        int row = 3;
        for (QWidget* w : m_staticView) {
            m_grid->addWidget(w, row++, 0, Qt::AlignLeft);
            w->setEnabled(true);
            w->show();
        }
    } else if (m_w.modeMenu->currentIndex() == 1) {
        m_w.dynamicLabel->setText(QCoreApplication::translate("page4", "IP address: ") +
                                  settings::addressNow(record));
        m_grid->addWidget(m_w.dynamicLabel, 3, 0, 1, 2, Qt::AlignLeft);
        m_w.dynamicLabel->show();
    }
}

void Page4::Clean() {
    m_rows.clear();
}

bool Page4::hide(Direction) {
    m_dhcp = m_w.modeMenu->currentIndex() == 1 ? 1 : 0;
    // Every field is checked, so that each refused one shows at once; DHCP checks none.
    if (m_dhcp == 0 && !m_rows.mark().empty())
        return false;
    m_frame->hide();
    return true;
}

settings::NetworkSettings Page4::networkSettings() const {
    settings::NetworkSettings net;
    m_rows.read(net);
    net.dhcp = m_dhcp != 0;
    return net;
}

QByteArray Page4::ConfigureIP() const {
    return settings::ConfigureIP(networkSettings());
}

void Page4::takeNetwork(const settings::NetworkSettings& net) {
    m_rows.show(net);
    m_dhcp = net.dhcp ? 1 : 0;
    m_w.modeMenu->setCurrentIndex(m_dhcp);
}

} // namespace zelvo::wizard
