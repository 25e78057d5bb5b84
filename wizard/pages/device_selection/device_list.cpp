// The device list: where each line goes (named gateways in natural name order, then those
// found by address), its tooltip, and the address list kept in step with it.
#include "wizard/pages/device_selection/device_list.h"

#include "zelvo/link/discovery.h"

#include <QListWidget>

namespace zelvo::wizard {

namespace {
// A line found by address holds its address as a number, to keep those lines in order.
constexpr int kAddressRole = Qt::UserRole;
} // namespace

MyListenerList::MyListenerList(QListWidget* listbox_, ConsoleSink console)
    : listbox(listbox_), m_console(std::move(console)) {}

void MyListenerList::add_service(ServiceBrowser& browser, const QString& type,
                                 const QString& name) {
    ListedGateway gateway;
    switch (judgeService(browser.get_service_info(type, name), &gateway)) {
    case ServiceVerdict::NotGateway:
        return;
    case ServiceVerdict::NoIpv4:
        if (m_console) {
            m_console(QStringLiteral("error service"));
        }
        return;
    case ServiceVerdict::Listed:
        break;
    }
    // Both lists change in one step on the window's thread. A listener destroyed meanwhile
    // (the search was stopped) takes the queued change with it.
    QMetaObject::invokeMethod(
        this, [this, gateway] { addNamed(gateway); }, Qt::QueuedConnection);
}

void MyListenerList::update_service(ServiceBrowser&, const QString&, const QString&) {
    // A gateway keeps the name and address it was first listed with.
    if (m_console) {
        m_console(QStringLiteral("Service  updated"));
    }
}

void MyListenerList::remove_service(ServiceBrowser&, const QString&, const QString&) {}

void MyListenerList::insertLine(int row, const QString& text, const QString& address) {
    auto* item = new QListWidgetItem(text);
    item->setToolTip(address);
    // The selection model follows the rows, so a chosen line stays chosen as others come.
    listbox->insertItem(row, item);
    listadd.insert(row, address);
}

void MyListenerList::addNamed(const ListedGateway& gateway) {
    // A gateway the address search listed already now has a name: the named line takes the
    // place of the bare address, and the selection with it.
    bool wasSelected = false;
    const qsizetype found = listadd.indexOf(gateway.address, m_named);
    if (found >= 0) {
        const int row = static_cast<int>(found);
        wasSelected = listbox->item(row)->isSelected();
        delete listbox->takeItem(row);
        listadd.removeAt(row);
    }
    int row = 0;
    while (row < m_named && !naturalLess(gateway.line, listbox->item(row)->text())) {
        ++row;
    }
    insertLine(row, gateway.line, gateway.address);
    ++m_named;
    if (wasSelected) {
        listbox->setCurrentRow(row);
    }
    emit listed();
}

void MyListenerList::addFound(const ProbeResult& found) {
    const QString address = found.addressText();
    if (listadd.contains(address)) {
        return;
    }
    int row = m_named;
    while (row < listbox->count() &&
           listbox->item(row)->data(kAddressRole).toUInt() < found.address) {
        ++row;
    }
    insertLine(row, address, address);
    listbox->item(row)->setData(kAddressRole, found.address);
    emit listed();
}

void MyListenerList::clearFound() {
    while (listbox->count() > m_named) {
        delete listbox->takeItem(m_named);
        listadd.removeAt(m_named);
    }
}

} // namespace zelvo::wizard
