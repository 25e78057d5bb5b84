// The Modbus page (page 5): widgets to and from the Modbus settings.
#include "wizard/pages/modbus/page5.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <string_view>

namespace zelvo::wizard {

namespace {

using settings::RtuValues;

const QString kNo = QStringLiteral(QT_TRANSLATE_NOOP("menus", "No"));
const QString kYes = QStringLiteral(QT_TRANSLATE_NOOP("menus", "Yes"));
const QString kRawBridge = QStringLiteral(QT_TRANSLATE_NOOP("menus", "Raw bridge"));
const QString kCloud = QStringLiteral(QT_TRANSLATE_NOOP("menus", "Cloud"));

// The page's rows are the Modbus and RTU tables' fields: captions and ranges come from there.
const settings::ModbusField& modbusField(std::string_view key) {
    return settings::fieldOf(settings::modbusFields(), key);
}

} // namespace

Page5::Page5(PageServices& ctx, QWidget* pageArea)
    : Page(ctx, pageArea), m_top(settings::modbusFields(), m_frame, {"boot_delay"}),
      m_rtu(settings::rtuFields(), m_frame), m_tcp(settings::modbusTcpFields(), m_frame) {
    QGridLayout* grid = gridOf(m_frame);
    QWidget* host = grid->parentWidget();
    grid->setColumnMinimumWidth(0, 100);
    grid->setColumnMinimumWidth(1, 100);

    auto* title = new QLabel(QCoreApplication::translate("page5", "5. Modbus"), host);
    applyLook(title, Look::Standard);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(separator(host), 1, 0, 1, 2);
    const auto row = [&](int r, const QString& caption, QWidget* field) {
        grid->addWidget(fieldLabel(caption, host), r, 0, Qt::AlignLeft);
        grid->addWidget(field, r, 1, Qt::AlignLeft);
    };
    const auto header = [&](int r, const QString& text) {
        auto* label = fieldLabel(text, host, 40);
        // The look aligns left whenever the style is applied again: the style gives the centre.
        label->setProperty("centred", true);
        applyLook(label, Look::FieldLabel, 40);
        grid->addWidget(label, r, 0, 1, 2);
    };
    tcp_enabled = menuOf(host, {kNo, kYes});
    operation = menuOf(host, {kRawBridge, kCloud});
    rtu_port = menuOf(host, {});

    row(2, pageCaption(modbusField("tcp_enable")), tcp_enabled);
    row(3, pageCaption(modbusField("operation_mode")), operation);
    m_top.place(grid, 4, Qt::AlignLeft, Qt::AlignLeft);
    grid->addWidget(separator(host), 5, 0, 1, 2);
    header(6, QCoreApplication::translate("page5", "Modbus RTU"));
    row(7, QCoreApplication::translate("page5", "Port"), rtu_port);
    int r = m_rtu.place(grid, 8, Qt::AlignLeft, Qt::AlignLeft);
    grid->addWidget(separator(host), r++, 0, 1, 2);
    header(r++, QCoreApplication::translate("page5", "Modbus TCP"));
    r = m_tcp.place(grid, r, Qt::AlignLeft, Qt::AlignLeft);
    grid->setRowStretch(r, 1);
    boot_delay = m_top.widgetAs<QLineEdit>("boot_delay");
    rtu_baud = m_rtu.widgetAs<QComboBox>("baud_rate");
    rtu_parity = m_rtu.widgetAs<QComboBox>("parity");
    rtu_stopbit = m_rtu.widgetAs<QComboBox>("stop_bits");
    rtu_timeout = m_rtu.widgetAs<QLineEdit>("timeout");
    rtu_idletime = m_rtu.widgetAs<QLineEdit>("idle_time");
    for (const auto& fieldRow : m_tcp.rows())
        m_tcpFields.push_back(fieldRow.widget);
    tcp_port = tcpEntry("port");
    tcp_timeout = tcpEntry("conn_timeout");
    tcp_exception = tcpMenu("exception_on_timeout");

    connect(tcp_enabled, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    connect(operation, &QComboBox::currentIndexChanged, this, [this] { UpdateCloud(); });
    connect(rtu_port, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching)
            UpdateComdata();
    });
    m_frame->hide();
}

QString Page5::choice(const QComboBox* m) {
    return chosenEntry(m);
}

void Page5::choose(QComboBox* m, const QString& text) {
    const int before = m->currentIndex();
    const int index = entryPosition(m, text);
    // A value the menu does not offer (a gateway's own baud rate) is shown all the same.
    m->setPlaceholderText(index < 0 ? text : QString());
    m->setCurrentIndex(index);
    if (before == index) {
        if (m == tcp_enabled)
            Update();
        else if (m == operation)
            UpdateCloud();
        else if (m == rtu_port && !m_switching)
            UpdateComdata();
    }
}

int Page5::show() {
    host().setNextEnabled(true);
    // No usable reply skips the page as a gateway without Modbus settings does.
    const settings::Result<settings::ModbusRecord> read = settings::readModbusRecord(*m_ctx.link);
    if (!read || !*read)
        return 0;
    std::optional<ojson> fresh = *read;
    present = 1;
    m_gatewayRecord = *fresh;
    // Per-port values edited on an earlier visit survive the fresh read, as the fields do.
    if (m_record.contains("ports_rtu") && fresh->contains("ports_rtu") &&
        m_record["ports_rtu"].value("available_ports", ojson()) ==
            (*fresh)["ports_rtu"].value("available_ports", ojson()))
        (*fresh)["ports_rtu"] = m_record["ports_rtu"];
    m_record = *fresh;
    const auto tcp = integerMember(m_record, "tcp_enable");
    if (!tcp || *tcp < 0 || *tcp > 1)
        m_record["tcp_enable"] = 0;

    // What was edited on an earlier visit stays; empty fields take the gateway's values.
    const settings::ModbusSettings stored = settings::modbusFromRecord(m_record);
    m_top.fillEmpty(stored);
    m_rtu.fillEmpty(settings::rtuOfRecord(m_record.value("modbus_rtu", ojson::object())));
    m_tcp.fillEmpty(stored);
    if (!m_portsBuilt) {
        buildPorts();
        // The values shown are the current port's: they belong at its own position.
        oldcom = settings::currentPortPosition(m_record).value_or(0);
    }
    if (const auto current = settings::currentPortPosition(m_record);
        current && *current < rtu_port_list.size())
        choose(rtu_port, rtu_port_list.at(*current));

    if (choice(tcp_enabled).isEmpty())
        choose(tcp_enabled, integerMember(m_record, "tcp_enable") == 1 ? kYes : kNo);
    UpdateCloud(); // the port menu's state follows the port list
    m_frame->show();
    return 5;
}

void Page5::Update() {
    choose(operation, integerMember(m_record, "operation_mode") == 2 ? kCloud : kRawBridge);
    const bool on = choice(tcp_enabled) == kYes;
    setFieldEnabled(operation, on);
    for (QWidget* w : m_tcpFields)
        setFieldEnabled(w, on);
    if (!on)
        choose(operation, kCloud);
}

bool Page5::portSelectable() const {
    return rtu_port->currentIndex() >= 0;
}

void Page5::UpdateCloud() {
    const bool rtuOn = choice(operation) != kCloud;
    for (const auto& fieldRow : m_rtu.rows())
        setFieldEnabled(fieldRow.widget, rtuOn);
    // Without a port to choose (none listed, or the gateway's is not one of them) the menu stays
    // greyed out.
    setFieldEnabled(rtu_port, rtuOn && portSelectable());
}

RtuValues Page5::fieldsAsValues(const RtuValues& fallback) const {
    // A menu without a choice (a code it has no entry for) and a field without a number keep
    // the stored value.
    RtuValues v = fallback;
    m_rtu.read(v);
    return v;
}

void Page5::UpdateComdata() {
    const int com = rtu_port->currentIndex();
    if (com < 0 || !m_record.contains("ports_rtu"))
        return;
    // The shown port's values must be numbers in range before they are stored; otherwise the
    // switch is refused and the port stays, so nothing typed is lost or stored unchecked.
    if (!m_rtu.mark().empty()) {
        m_switching = true;
        rtu_port->setCurrentIndex(oldcom);
        m_switching = false;
        return;
    }
    ojson& ports = m_record["ports_rtu"];
    settings::storeRtu(ports, oldcom, fieldsAsValues(settings::rtuAt(ports, oldcom)));
    // A parity code outside the menu stays empty, and is kept as it is when stored.
    m_rtu.show(settings::rtuAt(ports, com));
    oldcom = com;
}

std::vector<settings::FieldChoice> Page5::unlocking(const QWidget* field) const {
    // The choices that ungrey a field, as Update and UpdateCloud grey them.
    const settings::ModbusField& tcp = modbusField("tcp_enable");
    const settings::ModbusField& mode = modbusField("operation_mode");
    std::vector<settings::FieldChoice> unlock;
    if (choice(tcp_enabled) != kYes)
        unlock.push_back({tcp.caption, settings::fieldText(tcp, 1LL, settings::Wording::Shown)});
    bool rtu = false;
    for (const auto& fieldRow : m_rtu.rows())
        rtu = rtu || fieldRow.widget == field;
    if (rtu && choice(operation) == kCloud)
        unlock.push_back({mode.caption, settings::fieldText(mode, 0LL, settings::Wording::Shown)});
    return unlock;
}

bool Page5::hide(Direction) {
    // Every field is checked, greyed ones too: the Modbus write carries them all. A refused
    // value the installer cannot edit where it stands is named with what ungreys it; the
    // others are marked only.
    bool valid = true;
    QStringList greyed;
    const auto checkRows = [&](const auto& rows) {
        for (const auto& fieldRow : rows.rows()) {
            if (markFieldWidget(*fieldRow.field, fieldRow.widget))
                continue;
            valid = false;
            if (!fieldRow.widget->isEnabled())
                greyed << settings::greyedRefusal(*fieldRow.field, unlocking(fieldRow.widget));
        }
    };
    checkRows(m_top);
    checkRows(m_rtu);
    checkRows(m_tcp);
    if (!greyed.isEmpty())
        m_ctx.dialogs->warning(QCoreApplication::translate("page5", "Warning"), greyed.join(QLatin1Char('\n')));
    if (!valid)
        return false;
    m_frame->hide();
    return true;
}

settings::ModbusSettings Page5::modbusSettings() {
    if (const auto current = settings::currentPortPosition(m_record);
        current && *current < rtu_port_list.size())
        choose(rtu_port, rtu_port_list.at(*current));
    // Fields without a value the page can send (a menu without a choice, an entry without a
    // number) send the gateway's own back.
    settings::ModbusSettings s = settings::modbusFromRecord(m_record);
    s.tcpEnable = tcp_enabled->currentIndex() == 1 ? 1 : 0;
    s.operationMode = choice(operation) == kCloud ? 2 : 0;
    m_top.read(s);
    s.rtu = fieldsAsValues(settings::rtuOfRecord(m_record.value("modbus_rtu", ojson::object())));
    s.portsRtu =
        m_record.contains("ports_rtu") ? std::optional<ojson>(m_record["ports_rtu"]) : std::nullopt;
    m_tcp.read(s);
    return s;
}

QWidget* Page5::tcpField(const char* fileKey) const {
    return m_tcp.widget(fileKey);
}

QLineEdit* Page5::tcpEntry(const char* fileKey) const {
    return qobject_cast<QLineEdit*>(tcpField(fileKey));
}

QComboBox* Page5::tcpMenu(const char* fileKey) const {
    return qobject_cast<QComboBox*>(tcpField(fileKey));
}

void Page5::buildPorts() {
    m_portsBuilt = true;
    for (int k = 0; k < settings::rtuPortCount(m_record); ++k)
        rtu_port_list << settings::rtuPortName(m_record, k);
    // Filling the menu selects its first entry: that is no port switch.
    m_switching = true;
    setMenuEntries(rtu_port, rtu_port_list);
    rtu_port->setCurrentIndex(-1);
    m_switching = false;
}

void Page5::Clean() {
    // The menus' reactions would read the record being dropped: they stay quiet meanwhile.
    const QSignalBlocker tcpQuiet(tcp_enabled), operationQuiet(operation), portQuiet(rtu_port);
    present = 0;
    m_record = ojson::object();
    m_gatewayRecord = ojson::object();
    m_portsBuilt = false;
    rtu_port_list.clear();
    rtu_port->clear();
    oldcom = 0;
    for (QComboBox* m : {tcp_enabled, operation, rtu_port}) {
        m->setPlaceholderText(QString());
        m->setCurrentIndex(-1);
    }
    m_top.clear();
    m_rtu.clear();
    m_tcp.clear();
}

QByteArray Page5::configure() {
    return settings::configureModbus(modbusSettings());
}

void Page5::takeModbus(const settings::ModbusSettings& settings, const ojson& record) {
    present = 1;
    m_gatewayRecord = record;
    m_record = record;
    if (settings.portsRtu)
        m_record["ports_rtu"] = *settings.portsRtu;
    if (!m_portsBuilt)
        buildPorts();
    // The fields show the current port's values; the other ports' are in the record.
    const int current = settings::currentPortPosition(m_record).value_or(0);
    m_switching = true;
    rtu_port->setCurrentIndex(current < rtu_port_list.size() ? current : -1);
    m_switching = false;
    oldcom = current;
    m_top.show(settings);
    m_rtu.show(settings.rtu);
    choose(tcp_enabled, settings.tcpEnable == 1 ? kYes : kNo);
    choose(operation, settings.operationMode == 2 ? kCloud : kRawBridge);
    m_tcp.show(settings);
    UpdateCloud();
}

} // namespace zelvo::wizard
