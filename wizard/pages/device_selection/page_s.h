#pragma once
// Device selection (page 0): the gateways found on the network, a link to a gateway's own
// web page, and an address field for networks where the search finds nothing: one gateway's
// address, or a range of addresses to search.
#include "wizard/kit/contracts.h"
#include "wizard/pages/device_selection/device_list.h"
#include "zelvo/link/address_range.h"
#include "zelvo/link/discovery.h"
#include "zelvo/link/range_probe.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace zelvo::wizard {

class PageS : public SelectionPage {
    Q_OBJECT
public:
    PageS(PageServices& ctx, QWidget* pageArea);
    ~PageS() override;

    // Disables Prev, empties the list, shows the page and starts a new search; returns 0.
    int show() override;
    // The selected line's address (or the typed one when no line is selected), after which
    // the search stops and the page hides; empty text when there is none (the page stays,
    // the search goes on). A typed range with no line selected starts the address search
    // instead: its gateways join the list.
    QString hideSelection() override;
    // The name of the gateway the last `hideSelection` gave: its line, or the typed address.
    QString chosenName() const override { return m_chosenName; }
    // "Select a device!", or, for a typed address that is not HOST[:PORT], that it is not
    // valid, or why a typed range is not searched. Empty right after `hideSelection` started
    // an address search: the page shows its progress, and no box is needed.
    QString whyNothingChosen() const override;
    bool hide(Direction direction = Direction::Fort) override;
    // Opens the selected gateway's web page, or warns why there is none.
    void webcallback();

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        QListWidget* listbox = nullptr;
        QLabel* webLink = nullptr;
        QLabel* hintLabel = nullptr; // "No gateway found yet" and why the search cannot run
        QLineEdit* addressField = nullptr;
        // The address search: its progress line and Stop button (hidden until one runs).
        QLabel* progressLabel = nullptr;
        QPushButton* stopButton = nullptr;
    };
    const Widgets& widgets() const { return m_w; }
    QListWidget* listbox() const { return m_w.listbox; }
    QLineEdit* addressField() const { return m_w.addressField; }
    QLabel* hintLabel() const { return m_w.hintLabel; }
    QLabel* webLink() const { return m_w.webLink; }
    QLabel* progressLabel() const { return m_w.progressLabel; }
    QPushButton* stopButton() const { return m_w.stopButton; }

    bool searching() const { return m_browser != nullptr; }
    bool searchingRange() const { return m_prober && m_prober->running(); }
    // The addresses of the listed lines (empty while no search ran).
    QStringList addresses() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopSearch();
    // The chosen gateway: its address and the name used in messages; nullopt when none.
    std::optional<std::pair<GatewayAddress, QString>> chosen();
    // Why nothing is chosen, whatever the last Next did.
    QString nothingChosen() const;
    // Searches the typed range (its former finds leave the list first).
    void startRangeSearch(const QString& typed, const AddressRange& range);
    void stopRangeSearch();
    void showProgress();

    Widgets m_w;
    QTimer* m_hintTimer = nullptr;
    std::unique_ptr<MyListenerList> m_listener;
    std::unique_ptr<ServiceBrowser> m_browser;
    std::unique_ptr<RangeProber> m_prober;
    QString m_rangeText;         // the range the address search runs (or ran) on
    bool m_rangeStarted = false; // the last hideSelection started (or kept) an address search
    QString m_chosenName;
};

} // namespace zelvo::wizard
