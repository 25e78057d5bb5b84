#pragma once
// Device selection (page 0): the gateways found on the network, a link to a gateway's own
// web page, and an address field for networks where the search finds nothing.
#include "zelvo/link/discovery.h"
#include "zelvo/wizard/navigation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace zelvo::wizard {

// Fills the device list from the service browser. Called on the browser's thread; every
// change to the two lists is made on the window's thread, both in one step.
class MyListenerList final : public QObject, public ServiceListener {
    Q_OBJECT
public:
    MyListenerList(QListWidget* listbox, ConsoleSink console);

    void add_service(ServiceBrowser& browser, const QString& type, const QString& name) override;
    void update_service(ServiceBrowser& browser, const QString& type, const QString& name) override;
    // A service that went away stays listed.
    void remove_service(ServiceBrowser& browser, const QString& type, const QString& name) override;

    QListWidget* listbox; // the device list it fills
    QStringList listadd;  // the addresses, entry i belonging to line i (window's thread only)

signals:
    void listed(); // a line was added

private:
    ConsoleSink m_console;
};

class PageS : public SelectionPage {
    Q_OBJECT
public:
    PageS(WizardContext& ctx, QWidget* pageArea);
    ~PageS() override;

    // Disables Prev, empties the list, shows the page and starts a new search; returns 0.
    int show() override;
    // The selected line's address (or the typed one when no line is selected), after which
    // the search stops and the page hides; empty text when there is none (the page stays,
    // the search goes on).
    QString hideSelection() override;
    // "Select a device!", or, for a typed address that is not HOST[:PORT], that it is not valid.
    QString whyNothingChosen() const override;
    bool hide(Direction direction = Direction::Fort) override;
    // Opens the selected gateway's web page, or warns why there is none.
    void webcallback();

    QListWidget* listbox() const { return m_listbox; }
    QLineEdit* addressField() const { return m_address; }
    QLabel* hintLabel() const { return m_hint; }
    QLabel* webLink() const { return m_webLink; }
    bool searching() const { return m_browser != nullptr; }
    // The addresses of the listed lines (empty while no search ran).
    QStringList addresses() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopSearch();
    // The chosen gateway: its address and the name used in messages; nullopt when none.
    std::optional<std::pair<GatewayAddress, QString>> chosen();

    QListWidget* m_listbox = nullptr;
    QLabel* m_webLink = nullptr;
    QLabel* m_hint = nullptr;
    QLineEdit* m_address = nullptr;
    QTimer* m_hintTimer = nullptr;
    std::unique_ptr<MyListenerList> m_listener;
    std::unique_ptr<ServiceBrowser> m_browser;
};

} // namespace zelvo::wizard
