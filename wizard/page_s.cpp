// Device selection (page 0): the search for gateways, the device list, the web-page link and
// the typed address.
#include "zelvo/wizard/page_s.h"

#include "zelvo/wizard/looks.h"
#include "zelvo/wizard/page_kit.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace zelvo::wizard {

namespace {

const QString kNothingFound = QStringLiteral(
    "No gateway found yet. It may be on another subnet or VLAN, a firewall may block mDNS "
    "(UDP port 5353), or this computer may use the wrong network adapter. You can type the "
    "gateway's address below.");

} // namespace

// --- the discovery listener ---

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
        this,
        [this, gateway] {
            listadd.append(gateway.address);
            listbox->addItem(gateway.line);
            emit listed();
        },
        Qt::QueuedConnection);
}

void MyListenerList::update_service(ServiceBrowser&, const QString&, const QString&) {
    // A gateway keeps the name and address it was first listed with.
    if (m_console) {
        m_console(QStringLiteral("Service  updated"));
    }
}

void MyListenerList::remove_service(ServiceBrowser&, const QString&, const QString&) {}

// --- the page ---

PageS::PageS(WizardContext& ctx, QWidget* pageArea) : SelectionPage(ctx, pageArea) {
    auto* grid = new QGridLayout(m_frame);
    grid->setContentsMargins(colpadx, colpady, colpadx, colpady);
    grid->setColumnMinimumWidth(0, colwidth);

    auto* title = new QLabel(QStringLiteral("Device selection"), m_frame);
    applyLook(title, Look::Standard, 30);
    grid->addWidget(title, 0, 0, 1, 2);

    m_listbox = new QListWidget(m_frame);
    m_listbox->setObjectName(QStringLiteral("listbox"));
    m_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listbox->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(10);
    m_listbox->setFont(font);
    const QFontMetrics metrics(font);
    m_listbox->setFixedSize(metrics.horizontalAdvance(QLatin1Char('0')) * 40 + 4,
                            metrics.lineSpacing() * 20 + 4);
    grid->addWidget(m_listbox, 2, 0, 1, 2, Qt::AlignLeft);

    m_webLink = new QLabel(QStringLiteral("Device web page"), m_frame);
    applyLook(m_webLink, Look::Link);
    m_webLink->setCursor(Qt::PointingHandCursor);
    m_webLink->installEventFilter(this);
    grid->addWidget(m_webLink, 3, 0, 1, 2, Qt::AlignLeft);

    // Multicast is often blocked on site networks: the gateway can be reached by address.
    m_hint = new QLabel(kNothingFound, m_frame);
    m_hint->setObjectName(QStringLiteral("nothingFound"));
    applyLook(m_hint, Look::FieldLabel);
    m_hint->setWordWrap(true);
    // As wide as the list, so the text wraps into a few whole lines; its room is kept while
    // it is hidden, so the address field stays where it is when the hint appears.
    QSizePolicy keepRoom = m_hint->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_hint->setSizePolicy(keepRoom);
    m_hint->hide();
    grid->addWidget(m_hint, 4, 0, 1, 2);

    grid->addWidget(fieldLabel(QStringLiteral("Gateway address:"), m_frame), 5, 0, 1, 2,
                    Qt::AlignLeft);
    m_address = entry(m_frame);
    m_address->setObjectName(QStringLiteral("typedAddress"));
    m_address->setPlaceholderText(QStringLiteral("e.g. 192.168.1.20"));
    grid->addWidget(m_address, 6, 0, 1, 2, Qt::AlignLeft);

    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    connect(m_hintTimer, &QTimer::timeout, this, [this] {
        if (m_listbox->count() == 0 && searching()) {
            m_hint->setText(kNothingFound);
            m_hint->show();
        }
    });
}

PageS::~PageS() {
    stopSearch();
}

QStringList PageS::addresses() const {
    return m_listener ? m_listener->listadd : QStringList();
}

int PageS::show() {
    if (m_ctx.b2) {
        m_ctx.b2->setEnabled(false);
    }
    stopSearch();
    if (m_listbox->count() > 0) {
        m_listbox->clear();
    }
    m_hint->hide();
    m_frame->show();

    m_listener = std::make_unique<MyListenerList>(m_listbox, m_ctx.console);
    connect(m_listener.get(), &MyListenerList::listed, m_hint, &QWidget::hide);
    if (m_ctx.browse) {
        QString error;
        m_browser = m_ctx.browse(QString::fromLatin1(kGatewayServiceType), *m_listener, &error);
        if (!m_browser) {
            // The page stays usable: the address field still reaches a gateway.
            m_hint->setText(QStringLiteral("The network search cannot run (%1). You can type "
                                           "the gateway's address below.")
                                .arg(error));
            m_hint->show();
        }
    }
    m_hintTimer->start(m_ctx.timing.discoveryHint);
    return 0;
}

std::optional<std::pair<GatewayAddress, QString>> PageS::chosen() {
    const int row = m_listbox->currentRow();
    const QList<QListWidgetItem*> selected = m_listbox->selectedItems();
    if (!selected.isEmpty() && m_listener && row >= 0 && row < m_listener->listadd.size()) {
        const auto address = parseGatewayAddress(m_listener->listadd.at(row));
        if (address) {
            return std::make_pair(*address, m_listbox->item(row)->text());
        }
        return std::nullopt;
    }
    const QString typed = m_address->text().trimmed();
    if (typed.isEmpty()) {
        applyLook(m_address, Look::Standard);
        return std::nullopt;
    }
    const auto address = parseGatewayAddress(typed);
    // A refused address is marked in the field; the caller says what is missing.
    applyLook(m_address, address ? Look::Standard : Look::Invalid);
    if (!address) {
        return std::nullopt;
    }
    return std::make_pair(*address, typed);
}

QString PageS::hideSelection() {
    const auto choice = chosen();
    if (!choice) {
        return {};
    }
    stopSearch();
    m_frame->hide();
    m_ctx.gatewayName = choice->second;
    return choice->first.text();
}

QString PageS::whyNothingChosen() const {
    const QString typed = m_address->text().trimmed();
    if (m_listbox->selectedItems().isEmpty() && !typed.isEmpty() && !parseGatewayAddress(typed)) {
        return QStringLiteral("The gateway address \"%1\" is not valid. Type HOST or HOST:PORT, "
                              "for example 192.168.1.20 or 192.168.1.20:8080.")
            .arg(typed);
    }
    return QStringLiteral("Select a device!");
}

bool PageS::hide(Direction) {
    return !hideSelection().isEmpty();
}

void PageS::webcallback() {
    const auto choice = chosen();
    if (!choice) {
        m_ctx.dialogs->warning(QStringLiteral("Warning"), whyNothingChosen());
        return;
    }
    const QUrl page = gatewayWebPage(choice->first);
    if (m_ctx.openUrl) {
        m_ctx.openUrl(page);
    } else {
        QDesktopServices::openUrl(page);
    }
}

bool PageS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_webLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        webcallback();
        return true;
    }
    return SelectionPage::eventFilter(watched, event);
}

void PageS::stopSearch() {
    m_hintTimer->stop();
    // The browser first: once it is gone no report comes any more; then the listener, whose
    // changes still queued are dropped with it.
    m_browser.reset();
    m_listener.reset();
}

} // namespace zelvo::wizard
