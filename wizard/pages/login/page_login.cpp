// Plant login (page -1): the two entries and the network login with the snapshot read.
#include "wizard/pages/login/page_login.h"

#include "zelvo/link/address.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelvo::wizard {

namespace {
constexpr int kLoginPadY = 12;
} // namespace

PageLogin::PageLogin(PageServices& ctx, QWidget* pageArea) : LoginPage(ctx, pageArea) {
    // The page spans the window, its fields at the left edge as on the other pages.
    if (auto* area = pageArea ? qobject_cast<QGridLayout*>(pageArea->layout()) : nullptr)
        area->setAlignment(m_frame, Qt::AlignTop);
    auto* grid = new QGridLayout(m_frame);
    grid->setContentsMargins(2 * colpadx, kLoginPadY, 2 * colpadx, kLoginPadY);
    grid->setVerticalSpacing(2 * kLoginPadY);
    grid->setColumnMinimumWidth(0, colwidth);

    auto* title = new QLabel(QCoreApplication::translate("page_login", "Plant Login"), m_frame);
    applyLook(title, Look::Standard, 30);
    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignHCenter);
    // Which gateway the login goes to, so that two of them on one site are not confused.
    m_w.gatewayLabel = fieldLabel(QString(), m_frame);
    m_w.gatewayLabel->setObjectName(QStringLiteral("loginGateway"));
    m_w.gatewayLabel->setProperty("centred", true);
    applyLook(m_w.gatewayLabel, Look::FieldLabel);
    grid->addWidget(m_w.gatewayLabel, 1, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(fieldLabel(QCoreApplication::translate("page_login", "Plant name:"), m_frame),
                    2, 0, Qt::AlignLeft);
    m_w.plantname = entry(m_frame);
    m_w.plantname->setObjectName(QStringLiteral("plantname"));
    grid->addWidget(m_w.plantname, 3, 0, Qt::AlignLeft);
    grid->addWidget(fieldLabel(QCoreApplication::translate("page_login", "Password:"), m_frame), 4,
                    0, Qt::AlignLeft);
    m_w.password = entry(m_frame, true);
    m_w.password->setObjectName(QStringLiteral("password"));
    grid->addWidget(m_w.password, 5, 0, Qt::AlignLeft);
    // A refused entry keeps the invalid look until it is edited.
    for (QLineEdit* e : {m_w.plantname, m_w.password})
        connect(e, &QLineEdit::textChanged, this, [e] {
            if (lookOf(e) == Look::Invalid)
                applyLook(e, Look::Standard);
        });
}

void PageLogin::markRefused() {
    // The page says nothing in words: the two entries the gateway refused say it.
    applyLook(m_w.plantname, Look::Invalid);
    applyLook(m_w.password, Look::Invalid);
}

QString PageLogin::gatewayLine() const {
    const QString address = host().IPselected();
    const QString name = host().gatewayName();
    // A typed address is the gateway's name only in the messages; here it is not said twice.
    const auto asAddress = parseGatewayAddress(name);
    if (name.isEmpty() || (asAddress && asAddress->text() == address)) {
        return address;
    }
    return QStringLiteral("%1 (%2)").arg(name, address);
}

LinkFailure PageLogin::login() {
    const std::optional<QUrl> uri = gatewayUri(host().IPselected());
    if (!uri) {
        return LinkFailure::NoConnection;
    }
    // A snapshot that does not decode has gone to "Fatal Error 2", which ends the tool.
    return openGateway(*m_ctx.link, road(*uri)).link;
}

GatewayRoad PageLogin::road(const QUrl& uri) const {
    GatewayRoad road;
    road.kind = GatewayRoad::Kind::Network;
    road.uri = uri;
    road.address = host().IPselected();
    road.name = host().gatewayName();
    road.plant = m_w.plantname->text();
    road.password = m_w.password->text();
    return road;
}

void PageLogin::tellUnreachable(LinkFailure failure) {
    GatewayRoad where;
    where.kind = GatewayRoad::Kind::Network;
    where.address = host().IPselected();
    where.name = host().gatewayName();
    GatewayFault fault;
    fault.link = failure;
    m_ctx.dialogs->warning(QCoreApplication::translate("page_login", "Warning"),
                           toSentence(where, fault, SentenceStyle::Box));
}

int PageLogin::show() {
    host().setPrevEnabled(true);
    m_w.gatewayLabel->setText(gatewayLine());
    switch (const LinkFailure failure = login()) {
    case LinkFailure::None:
        return 1;
    case LinkFailure::LoginRefused:
        m_frame->show();
        return -1;
    case LinkFailure::Undecodable:
        return 0; // "Fatal Error 2" is the one message, and the tool ends
    default:
        tellUnreachable(failure);
        return 0;
    }
}

bool PageLogin::hide(Direction) {
    switch (const LinkFailure failure = login()) {
    case LinkFailure::None:
        m_frame->hide();
        return true;
    case LinkFailure::LoginRefused:
        markRefused();
        return false;
    case LinkFailure::Undecodable: // "Fatal Error 2" is the one message, and the tool ends
        return false;
    default:
        tellUnreachable(failure);
        return false;
    }
}

void PageLogin::hidenops() {
    m_frame->hide();
}

} // namespace zelvo::wizard
