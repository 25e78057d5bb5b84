// Device selection (page 0): the search for gateways, the device list, the web-page link, the
// typed address and the search of a typed address range.
#include "wizard/pages/device_selection/page_s.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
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

// "N things" in the window's language. A translation carries the plural forms of its language;
// without one the English singular is written here, since the source holds only the plural.
QString counted(const char* plural, const char* singular, std::size_t count) {
    const int n = static_cast<int>(count);
    const QString source = QString::fromUtf8(plural);
    const QString shown = QCoreApplication::translate("page_s", plural, "", n);
    if (n == 1 && shown == QString(source).replace(QStringLiteral("%n"), QString::number(n)))
        return QStringLiteral("1 ") + QString::fromUtf8(singular);
    return shown;
}

QString nothingFoundText() {
    return QCoreApplication::translate(
        "page_s",
        "No gateway found yet. It may be on another subnet or VLAN, a firewall may block mDNS "
        "(UDP port 5353), or this computer may use the wrong network adapter. You can type the "
        "gateway's address below.");
}

// The address search the window runs: small enough to end in seconds, and only on the
// installer's own network.
QString rangeRefusedHere(const QString& typed, const AddressRange& range) {
    return QCoreApplication::translate(
               "page_s", "The address range \"%1\" cannot be searched here: %2. This window "
                         "searches at most 1,024 private, link-local or loopback addresses.")
        .arg(typed, refusalText(range));
}

} // namespace

// --- the page ---

PageS::PageS(PageServices& ctx, QWidget* pageArea) : SelectionPage(ctx, pageArea) {
    auto* grid = new QGridLayout(m_frame);
    grid->setContentsMargins(colpadx, colpady, colpadx, colpady);
    grid->setColumnMinimumWidth(0, colwidth);

    auto* title = new QLabel(QCoreApplication::translate("page_s", "Device selection"), m_frame);
    applyLook(title, Look::Standard, 30);
    grid->addWidget(title, 0, 0, 1, 2);

    m_w.listbox = new QListWidget(m_frame);
    m_w.listbox->setObjectName(QStringLiteral("listbox"));
    m_w.listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_w.listbox->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(10);
    m_w.listbox->setFont(font);
    const QFontMetrics metrics(font);
    m_w.listbox->setFixedSize(metrics.horizontalAdvance(QLatin1Char('0')) * 40 + 4,
                              metrics.lineSpacing() * 20 + 4);
    grid->addWidget(m_w.listbox, 2, 0, 1, 2, Qt::AlignLeft);

    m_w.webLink = new QLabel(QCoreApplication::translate("page_s", "Device web page"), m_frame);
    applyLook(m_w.webLink, Look::Link);
    m_w.webLink->setCursor(Qt::PointingHandCursor);
    m_w.webLink->installEventFilter(this);
    grid->addWidget(m_w.webLink, 3, 0, 1, 2, Qt::AlignLeft);

    // Multicast is often blocked on site networks: the gateway can be reached by address.
    m_w.hintLabel = new QLabel(nothingFoundText(), m_frame);
    m_w.hintLabel->setObjectName(QStringLiteral("nothingFound"));
    applyLook(m_w.hintLabel, Look::FieldLabel);
    m_w.hintLabel->setWordWrap(true);
    // As wide as the list, so the text wraps into a few whole lines; its room is kept while
    // it is hidden, so the address field stays where it is when the hint appears.
    QSizePolicy keepRoom = m_w.hintLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_w.hintLabel->setSizePolicy(keepRoom);
    m_w.hintLabel->hide();
    grid->addWidget(m_w.hintLabel, 4, 0, 1, 2);

    grid->addWidget(fieldLabel(QCoreApplication::translate("page_s", "Gateway address:"), m_frame),
                    5, 0, 1, 2, Qt::AlignLeft);
    m_w.addressField = entry(m_frame);
    m_w.addressField->setObjectName(QStringLiteral("typedAddress"));
    m_w.addressField->setPlaceholderText(
        QCoreApplication::translate("page_s", "e.g. 192.168.1.20"));
    grid->addWidget(m_w.addressField, 6, 0, 1, 2, Qt::AlignLeft);

    // The address search of a typed range: how far it got, and a way to end it.
    m_w.progressLabel = new QLabel(m_frame);
    m_w.progressLabel->setObjectName(QStringLiteral("rangeProgress"));
    applyLook(m_w.progressLabel, Look::FieldLabel);
    m_w.progressLabel->setWordWrap(true);
    m_w.progressLabel->hide();
    grid->addWidget(m_w.progressLabel, 7, 0, 1, 2);
    m_w.stopButton = button(QCoreApplication::translate("page_s", "Stop"), m_frame);
    m_w.stopButton->setObjectName(QStringLiteral("rangeStop"));
    m_w.stopButton->hide();
    connect(m_w.stopButton, &QPushButton::clicked, this, [this] { stopRangeSearch(); });
    grid->addWidget(m_w.stopButton, 8, 0, 1, 2, Qt::AlignLeft);

    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    connect(m_hintTimer, &QTimer::timeout, this, [this] {
        if (m_w.listbox->count() == 0 && searching()) {
            m_w.hintLabel->setText(nothingFoundText());
            m_w.hintLabel->show();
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
    host().setPrevEnabled(false);
    stopSearch();
    if (m_w.listbox->count() > 0) {
        m_w.listbox->clear();
    }
    m_w.hintLabel->hide();
    m_w.progressLabel->hide();
    m_w.stopButton->hide();
    m_frame->show();

    m_listener = std::make_unique<MyListenerList>(m_w.listbox, m_ctx.console);
    connect(m_listener.get(), &MyListenerList::listed, m_w.hintLabel, &QWidget::hide);
    if (m_ctx.browse) {
        StartedBrowser started =
            m_ctx.browse(QString::fromLatin1(kGatewayServiceType), *m_listener);
        if (!started) {
            // The page stays usable: the address field still reaches a gateway.
            m_w.hintLabel->setText(QCoreApplication::translate(
                                "page_s", "The network search cannot run (%1). You can type "
                                          "the gateway's address below.")
                                .arg(started.error()));
            m_w.hintLabel->show();
        } else {
            m_browser = std::move(*started);
        }
    }
    m_hintTimer->start(m_ctx.timing.discoveryHint);
    return 0;
}

std::optional<std::pair<GatewayAddress, QString>> PageS::chosen() {
    const int row = m_w.listbox->currentRow();
    const QList<QListWidgetItem*> selected = m_w.listbox->selectedItems();
    if (!selected.isEmpty() && m_listener && row >= 0 && row < m_listener->listadd.size()) {
        const auto address = parseGatewayAddress(m_listener->listadd.at(row));
        if (address) {
            return std::make_pair(*address, m_w.listbox->item(row)->text());
        }
        return std::nullopt;
    }
    const QString typed = m_w.addressField->text().trimmed();
    if (typed.isEmpty()) {
        applyLook(m_w.addressField, Look::Standard);
        return std::nullopt;
    }
    // A range is searched, not chosen; one the window may not search is marked like a refused
    // address. The caller says what is missing.
    if (isRangeText(typed)) {
        const bool searchable = !parseRangeTarget(typed, RangeForce::No).refused();
        applyLook(m_w.addressField, searchable ? Look::Standard : Look::Invalid);
        return std::nullopt;
    }
    const auto address = parseGatewayAddress(typed);
    applyLook(m_w.addressField, address ? Look::Standard : Look::Invalid);
    if (!address) {
        return std::nullopt;
    }
    return std::make_pair(*address, typed);
}

QString PageS::hideSelection() {
    m_rangeStarted = false;
    const auto choice = chosen();
    if (!choice) {
        // Nothing is probed unless the installer typed a range and chose no line.
        const QString typed = m_w.addressField->text().trimmed();
        if (m_w.listbox->selectedItems().isEmpty() && isRangeText(typed)) {
            const AddressRange range = parseRangeTarget(typed, RangeForce::No);
            if (!range.refused()) {
                if (!searchingRange() || typed != m_rangeText) {
                    startRangeSearch(typed, range);
                }
                m_rangeStarted = true;
            }
        }
        return {};
    }
    stopSearch();
    m_frame->hide();
    m_chosenName = choice->second;
    return choice->first.text();
}

QString PageS::whyNothingChosen() const {
    return m_rangeStarted ? QString() : nothingChosen();
}

QString PageS::nothingChosen() const {
    const QString typed = m_w.addressField->text().trimmed();
    if (m_w.listbox->selectedItems().isEmpty() && isRangeText(typed)) {
        const AddressRange range = parseRangeTarget(typed, RangeForce::No);
        if (range.refused()) {
            return rangeRefusedHere(typed, range);
        }
    } else if (m_w.listbox->selectedItems().isEmpty() && !typed.isEmpty() &&
               !parseGatewayAddress(typed)) {
        return QCoreApplication::translate(
                   "page_s", "The gateway address \"%1\" is not valid. Type HOST or HOST:PORT, "
                             "for example 192.168.1.20 or 192.168.1.20:8080.")
            .arg(typed);
    }
    return QCoreApplication::translate("page_s", "Select a device!");
}

bool PageS::hide(Direction) {
    return !hideSelection().isEmpty();
}

void PageS::webcallback() {
    const auto choice = chosen();
    if (!choice) {
        m_ctx.dialogs->warning(QCoreApplication::translate("page_s", "Warning"), nothingChosen());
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
    if (watched == m_w.webLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        webcallback();
        return true;
    }
    return SelectionPage::eventFilter(watched, event);
}

void PageS::stopSearch() {
    m_hintTimer->stop();
    // The address search and the browser first: once they are gone no report comes any
    // more; then the listener, whose changes still queued are dropped with it.
    m_prober.reset();
    m_browser.reset();
    m_listener.reset();
}

void PageS::startRangeSearch(const QString& typed, const AddressRange& range) {
    m_prober.reset();
    if (m_listener) {
        m_listener->clearFound();
    }
    m_rangeText = typed;
    ProbeSettings settings;
    settings.port = range.port;
    settings.timeout = m_ctx.timing.probeTimeout;
    m_prober = std::make_unique<RangeProber>(range.addresses, settings);
    connect(m_prober.get(), &RangeProber::probed, this, [this](const ProbeResult& result) {
        if (result.state == ProbeState::Gateway && m_listener) {
            m_listener->addFound(result);
        }
        showProgress();
    });
    connect(m_prober.get(), &RangeProber::finished, this, [this] {
        showProgress();
        m_w.stopButton->hide();
    });
    m_w.progressLabel->show();
    m_w.stopButton->show();
    showProgress();
    m_prober->start();
}

void PageS::stopRangeSearch() {
    if (m_prober) {
        m_prober->stop();
    }
}

void PageS::showProgress() {
    if (!m_prober) {
        return;
    }
    const std::size_t total = m_prober->total();
    const std::size_t gateways = m_prober->gateways();
    m_w.progressLabel->setText(
        QCoreApplication::translate("page_s", "Searching %1: %2 done, %3")
            .arg(counted(QT_TRANSLATE_N_NOOP("page_s", "%n addresses"), "address", total))
            .arg(m_prober->done())
            .arg(counted(QT_TRANSLATE_N_NOOP("page_s", "%n gateways"), "gateway", gateways)));
}

} // namespace zelvo::wizard
