#pragma once
// The device list of the device selection page and its addresses: gateways named by the
// network search in natural name order, then those found by address, in address order.
#include "zelvo/link/discovery.h"
#include "zelvo/link/range_probe.h"
#include "zelvo/link/snapshot.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QListWidget;

namespace zelvo::wizard {

// Fills the device list from the service browser. Called on the browser's thread; every
// change to the two lists is made on the window's thread, both in one step. Each line's
// tooltip gives its gateway's address, and a line that comes in keeps the selection where it
// was.
class MyListenerList final : public QObject, public ServiceListener {
    Q_OBJECT
public:
    MyListenerList(QListWidget* listbox, ConsoleSink console);

    void add_service(ServiceBrowser& browser, const QString& type, const QString& name) override;
    void update_service(ServiceBrowser& browser, const QString& type, const QString& name) override;
    // A service that went away stays listed.
    void remove_service(ServiceBrowser& browser, const QString& type, const QString& name) override;

    // A gateway the address search found: listed by its address after the named lines,
    // unless that address is listed already. Window's thread.
    void addFound(const ProbeResult& found);
    // Takes away the lines the address search added. Window's thread.
    void clearFound();

    QListWidget* listbox; // the device list it fills
    QStringList listadd;  // the addresses, entry i belonging to line i (window's thread only)

signals:
    void listed(); // a line was added

private:
    void addNamed(const ListedGateway& gateway);
    // Puts a line at `row` of both lists.
    void insertLine(int row, const QString& text, const QString& address);

    ConsoleSink m_console;
    int m_named = 0; // lines before this row are named by the search; the rest found by address
};

} // namespace zelvo::wizard
