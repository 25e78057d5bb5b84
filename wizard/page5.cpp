// The Modbus page (page 5): widgets to and from the Modbus settings.
#include "zelvo/wizard/page5.h"

#include "zelvo/wizard/looks.h"
#include "zelvo/wizard/page_kit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string_view>

namespace zelvo::wizard {

namespace {

using settings::Range;
using settings::RtuValues;
using settings::wholeNumber;

// Shows the gateway's Modbus settings, keeps the installer's edits and builds the settings to
// write back. A working copy of the gateway's record holds the values of every RTU port, while the
// widgets show one port at a time; switching ports stores the shown values in the copy and loads
// the next port's. Two menus, TCP on or off and the operation mode, decide which fields are
// greyed. Showing the page fills only what is still empty, leaving it checks the number fields,
// and the final settings come from the widgets with the record as fallback. A flag mutes the port
// menu's signal while code moves it.
void fillIfEmpty(QLineEdit* e, const std::optional<long long>& value) {
    if (e->text().isEmpty() && value)
        e->setText(QString::number(*value));
}

// Starts with nothing selected: show takes an empty choice as one still to be filled from the
// record.
QComboBox* menu(QWidget* parent, const QStringList& items) {
    auto* m = new QComboBox(parent);
    m->addItems(items);
    m->setCurrentIndex(-1);
    m->setFocusPolicy(Qt::NoFocus);
    return m;
}

// A field within its range: marked accepted, else refused.
bool check(QLineEdit* e, const Range& range) {
    // Text that yields no number is refused like a number out of range. The look is set either
    // way, so a corrected field loses its refused mark at the next check.
    const auto value = wholeNumber(e->text());
    const bool ok = value && settings::inRange(*value, range);
    applyLook(e, ok ? Look::Standard : Look::Invalid);
    return ok;
}

// The mode is recognised by comparing this text with the menu's choice, so the menu entry and the
// comparisons must share it.
const QString kCloud = QStringLiteral("Cloud");

// The page's rows are the Modbus and RTU tables' fields: captions and ranges come from there.
const settings::ModbusField& modbusField(std::string_view key) {
    return settings::fieldOf(settings::modbusFields(), key);
}
const settings::Field<settings::RtuValues>& rtuField(std::string_view key) {
    return settings::fieldOf(settings::rtuFields(), key);
}

} // namespace

Page5::Page5(WizardContext& ctx, QWidget* pageArea) : Page(ctx, pageArea) {
    QGridLayout* grid = gridOf(m_frame);
    QWidget* host = grid->parentWidget();
    grid->setColumnMinimumWidth(0, 100);
    grid->setColumnMinimumWidth(1, 100);

    auto* title = new QLabel(QStringLiteral("5. Modbus"), host);
    applyLook(title, Look::Standard);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(separator(host), 1, 0, 1, 2);
    const auto row = [&](int r, const char* caption, QWidget* field) {
        grid->addWidget(fieldLabel(QString::fromLatin1(caption), host), r, 0, Qt::AlignLeft);
        grid->addWidget(field, r, 1, Qt::AlignLeft);
    };
    const auto header = [&](int r, const char* text) {
        auto* label = fieldLabel(QString::fromLatin1(text), host, 40);
        // The look aligns left whenever the style is applied again: the style gives the centre.
        label->setProperty("centred", true);
        applyLook(label, Look::FieldLabel, 40);
        grid->addWidget(label, r, 0, 1, 2);
    };
    // The order matters: modbusSettings takes index 1 as enabled.
    tcp_enabled = menu(host, {QStringLiteral("No"), QStringLiteral("Yes")});
    // The index is not the wire value here: the second entry stands for mode 2, so the code goes
    // by text.
    operation = menu(host, {QStringLiteral("Raw bridge"), kCloud});
    boot_delay = entry(host);
    rtu_port = menu(host, {});
    rtu_baud = menu(host, settings::kBaudRates);
    // The position in this list is the parity code itself, 0 to 2, so reordering it would change
    // what is sent.
    rtu_parity = menu(host, settings::kParities);
    rtu_stopbit = menu(host, {QStringLiteral("1"), QStringLiteral("2")});
    rtu_timeout = entry(host);
    rtu_idletime = entry(host);

    row(2, modbusField("tcp_enable").caption, tcp_enabled);
    row(3, modbusField("operation_mode").caption, operation);
    row(4, modbusField("boot_delay").caption, boot_delay);
    grid->addWidget(separator(host), 5, 0, 1, 2);
    header(6, "Modbus RTU");
    row(7, "Port", rtu_port);
    row(8, rtuField("baud_rate").caption, rtu_baud);
    row(9, rtuField("parity").caption, rtu_parity);
    row(10, rtuField("stop_bits").caption, rtu_stopbit);
    row(11, rtuField("timeout").caption, rtu_timeout);
    row(12, rtuField("idle_time").caption, rtu_idletime);
    grid->addWidget(separator(host), 13, 0, 1, 2);
    header(14, "Modbus TCP");
    int r = 15;
    // Entry i of m_tcpFields belongs to entry i of modbusTcpFields(); the loops further down rely
    // on that pairing. For a menu, items 0 and 1 are the texts of the values 0 and 1, so its index
    // is the value.
    for (const settings::ModbusField& f : settings::modbusTcpFields()) {
        QWidget* field = f.form == settings::FieldForm::Number
                             ? static_cast<QWidget*>(entry(host))
                             : menu(host, {settings::fieldText(f, 0LL),
                                           settings::fieldText(f, 1LL)});
        row(r++, f.caption, field);
        m_tcpFields.push_back(field);
    }
    grid->setRowStretch(r, 1);
    tcp_port = tcpEntry("port");
    tcp_timeout = tcpEntry("conn_timeout");
    tcp_exception = tcpMenu("exception_on_timeout");

    // Connected last, so that filling the menus above runs none of these handlers.
    connect(tcp_enabled, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    connect(operation, &QComboBox::currentIndexChanged, this, [this] { UpdateCloud(); });
    connect(rtu_port, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching)
            UpdateComdata();
    });
    m_frame->hide();
}

// The placeholder counts as a choice, because choose puts values there that the menu does not
// list.
QString Page5::choice(const QComboBox* m) {
    return m->currentIndex() >= 0 ? m->currentText() : m->placeholderText();
}

// Selects an entry by its text and makes sure the dependent update runs. Qt sends no signal when
// the index stays the same, so for the three menus with a handler it is called by hand: choosing
// "Cloud" while it is already selected still runs UpdateCloud.
void Page5::choose(QComboBox* m, const QString& text) {
    const int before = m->currentIndex();
    const int index = m->findText(text);
    // A value the menu does not offer (a gateway's own baud rate) is shown all the same.
    m->setPlaceholderText(index < 0 ? text : QString());
    // Comes after the placeholder, since the handlers run inside this call and read the menu
    // through choice.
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

// Returns 5 when the page is shown and 0 when it is to be skipped.
int Page5::show() {
    if (m_ctx.b1)
        m_ctx.b1->setEnabled(true);
    // No usable reply skips the page as a gateway without Modbus settings does.
    const settings::Result<settings::ModbusRecord> read = settings::readModbusRecord(*m_ctx.link);
    if (!read || !*read)
        return 0;
    std::optional<ojson> fresh = *read;
    present = 1;
    // Keeps the reply as it came; edits go into m_record.
    m_gatewayRecord = *fresh;
    // Per-port values edited on an earlier visit survive the fresh read, as the fields do.
    if (m_record.contains("ports_rtu") && fresh->contains("ports_rtu") &&
        m_record["ports_rtu"].value("available_ports", ojson()) ==
            (*fresh)["ports_rtu"].value("available_ports", ojson()))
        (*fresh)["ports_rtu"] = m_record["ports_rtu"];
    m_record = *fresh;
    // A missing value or one other than 0 and 1 counts as off: a 2 becomes 0, and the menu then
    // starts at "No".
    const auto tcp = integerMember(m_record, "tcp_enable");
    if (!tcp || *tcp < 0 || *tcp > 1)
        m_record["tcp_enable"] = 0;

    const ojson rtu = m_record.value("modbus_rtu", ojson::object());
    fillIfEmpty(boot_delay, integerMember(m_record, "boot_delay"));
    // A code outside 0 to 2 has no menu entry. The menu stays empty, and fieldsAsValues later
    // keeps the stored code.
    const auto parity = integerMember(rtu, "parity");
    if (choice(rtu_parity).isEmpty() && parity && *parity >= 0 && *parity <= 2)
        choose(rtu_parity, settings::kParities.at(static_cast<int>(*parity)));
    // Stop bits are stored times ten: 20 shows as "2", and anything else, a missing value
    // included, as "1".
    if (choice(rtu_stopbit).isEmpty())
        choose(rtu_stopbit,
               integerMember(rtu, "stop_bits") == 20 ? QStringLiteral("2") : QStringLiteral("1"));
    if (choice(rtu_baud).isEmpty())
        if (const auto baud = integerMember(rtu, "baud_rate"))
            choose(rtu_baud, QString::number(*baud));
    fillIfEmpty(rtu_timeout, integerMember(rtu, "timeout"));
    fillIfEmpty(rtu_idletime, integerMember(rtu, "idle_time"));
    // The port list is built once; later visits reuse the menu and its names.
    if (!m_portsBuilt) {
        m_portsBuilt = true;
        for (int k = 0; k < settings::rtuPortCount(m_record); ++k)
            rtu_port_list << settings::rtuPortName(m_record, k);
        // Filling the menu selects its first entry: that is no port switch.
        m_switching = true;
        rtu_port->addItems(rtu_port_list);
        rtu_port->setCurrentIndex(-1);
        m_switching = false;
        // The values shown are the current port's: they belong at its own position.
        oldcom = settings::currentPortPosition(m_record).value_or(0);
    }
    // This runs UpdateComdata, by signal or through choose. If another port was left selected, its
    // edits are stored under that port before the current port's values return, provided they pass
    // the range check.
    if (const auto current = settings::currentPortPosition(m_record);
        current && *current < rtu_port_list.size())
        choose(rtu_port, rtu_port_list.at(*current));

    const ojson tcpRecord = m_record.value("modbus_tcp", ojson::object());
    for (size_t i = 0; i < m_tcpFields.size(); ++i) {
        const settings::ModbusField& f = settings::modbusTcpFields()[i];
        const auto value = integerMember(tcpRecord, f.wireKey);
        if (auto* e = qobject_cast<QLineEdit*>(m_tcpFields[i]))
            fillIfEmpty(e, value);
        else if (auto* m = qobject_cast<QComboBox*>(m_tcpFields[i]);
                 m && choice(m).isEmpty() && value && (*value == 0 || *value == 1))
            choose(m, m->itemText(static_cast<int>(*value)));
    }
    // On a first visit this runs Update, which also sets the operation mode from the record. On
    // later visits both choices stand as they were left.
    if (choice(tcp_enabled).isEmpty())
        choose(tcp_enabled, integerMember(m_record, "tcp_enable") == 1 ? QStringLiteral("Yes")
                                                                       : QStringLiteral("No"));
    UpdateCloud(); // the port menu's state follows the port list
    m_frame->show();
    return 5;
}

// Puts the operation mode back to the record's and greys the TCP side. With mode 0 in the record,
// "Yes" shows "Raw bridge", "No" shows a greyed "Cloud", and "Yes" again brings "Raw bridge" back.
// Each choose also runs UpdateCloud, so the RTU fields follow.
void Page5::Update() {
    choose(operation,
           integerMember(m_record, "operation_mode") == 2 ? kCloud : QStringLiteral("Raw bridge"));
    const bool on = choice(tcp_enabled) == QLatin1String("Yes");
    setFieldEnabled(operation, on);
    for (QWidget* w : m_tcpFields)
        setFieldEnabled(w, on);
    if (!on)
        choose(operation, kCloud);
}

bool Page5::portSelectable() const {
    return rtu_port->currentIndex() >= 0;
}

// Cloud mode greys the RTU fields. The boot delay is left alone here and in Update, so it stays
// editable in both modes.
void Page5::UpdateCloud() {
    const bool rtuOn = choice(operation) != kCloud;
    for (QWidget* w : {static_cast<QWidget*>(rtu_baud), static_cast<QWidget*>(rtu_stopbit),
                       static_cast<QWidget*>(rtu_parity), static_cast<QWidget*>(rtu_timeout),
                       static_cast<QWidget*>(rtu_idletime)})
        setFieldEnabled(w, rtuOn);
    // Without a port to choose (none listed, or the gateway's is not one of them) the menu stays
    // greyed out.
    setFieldEnabled(rtu_port, rtuOn && portSelectable());
}

// Starts from the fallback, so whatever the fields cannot express keeps its stored value. The baud
// rate is read through choice and so includes one shown only as a placeholder.
RtuValues Page5::fieldsAsValues(const RtuValues& fallback) const {
    RtuValues v = fallback;
    if (const auto baud = wholeNumber(choice(rtu_baud)))
        v.baudRate = *baud;
    // An empty parity choice (a code the menu has no entry for) keeps the stored code.
    if (rtu_parity->currentIndex() >= 0)
        v.parity = rtu_parity->currentIndex();
    // The reverse of the display: "2" becomes 20, anything else 10.
    v.stopBits = choice(rtu_stopbit) == QLatin1String("2") ? 20 : 10;
    v.timeout = wholeNumber(rtu_timeout->text()).value_or(fallback.timeout);
    v.idleTime = wholeNumber(rtu_idletime->text()).value_or(fallback.idleTime);
    return v;
}

// Overwrites the RTU fields, blank or not. A parity code outside 0 to 2 empties its menu.
void Page5::showValues(const RtuValues& v) {
    choose(rtu_baud, QString::number(v.baudRate));
    choose(rtu_parity, v.parity >= 0 && v.parity <= 2
                           ? settings::kParities.at(static_cast<int>(v.parity))
                           : QString());
    choose(rtu_stopbit, v.stopBits == 20 ? QStringLiteral("2") : QStringLiteral("1"));
    rtu_timeout->clear();
    rtu_timeout->setText(QString::number(v.timeout));
    rtu_idletime->clear();
    rtu_idletime->setText(QString::number(v.idleTime));
}

// Runs when the port menu moves. oldcom is the position whose values the fields still show, and
// com the newly selected one. Going from 0 to 2 stores the fields at position 0, shows the values
// of position 2 and sets oldcom to 2.
void Page5::UpdateComdata() {
    const int com = rtu_port->currentIndex();
    if (com < 0 || !m_record.contains("ports_rtu"))
        return;
    // The shown port's values must be numbers in range before they are stored; otherwise the
    // switch is refused and the port stays, so nothing typed is lost or stored unchecked.
    const bool timeoutOk = check(rtu_timeout, rtuField("timeout").range);
    const bool idleOk = check(rtu_idletime, rtuField("idle_time").range);
    if (!timeoutOk || !idleOk) {
        // Moving the menu back would signal a port switch again; the flag stops that nested call.
        m_switching = true;
        rtu_port->setCurrentIndex(oldcom);
        m_switching = false;
        return;
    }
    ojson& ports = m_record["ports_rtu"];
    // The port's own stored values are the fallback, so a parity code such as 5, shown as an empty
    // menu, is stored as 5 again.
    settings::storeRtu(ports, oldcom, fieldsAsValues(settings::rtuAt(ports, oldcom)));
    showValues(settings::rtuAt(ports, com));
    // A parity code outside the menu stays empty, and is kept as it is when stored.
    const auto stored = settings::rtuAt(ports, com);
    if (stored.parity < 0 || stored.parity > 2)
        choose(rtu_parity, QString());
    oldcom = com;
}

// With TCP off, Update has also forced Cloud, so a refused RTU number gets two choices, TCP first
// and then the mode; a TCP number gets just the first.
std::vector<settings::FieldChoice> Page5::unlocking(const QWidget* field) const {
    // The choices that ungrey a field, as Update and UpdateCloud grey them.
    const settings::ModbusField& tcp = modbusField("tcp_enable");
    const settings::ModbusField& mode = modbusField("operation_mode");
    std::vector<settings::FieldChoice> unlock;
    if (choice(tcp_enabled) != QLatin1String("Yes"))
        unlock.push_back({tcp.caption, settings::fieldText(tcp, 1LL)});
    const bool rtu = field == rtu_timeout || field == rtu_idletime;
    if (rtu && choice(operation) == kCloud)
        unlock.push_back({mode.caption, settings::fieldText(mode, 0LL)});
    return unlock;
}

// The direction is ignored, so the same checks apply whichever way the page is left. RTU numbers
// are checked for the shown port; those typed for other ports passed the same check in
// UpdateComdata before being stored.
bool Page5::hide(Direction) {
    // Every field is checked, greyed ones too: the Modbus write carries them all. A refused
    // value the installer cannot edit where it stands is named with what ungreys it; the
    // others are marked only.
    struct Checked {
        QLineEdit* field;
        const settings::FieldInfo& info;
    };
    std::vector<Checked> fields = {{boot_delay, modbusField("boot_delay")},
                                   {rtu_timeout, rtuField("timeout")},
                                   {rtu_idletime, rtuField("idle_time")}};
    // Menus fail the cast and are passed over, having no typed number to check.
    for (size_t i = 0; i < m_tcpFields.size(); ++i)
        if (auto* e = qobject_cast<QLineEdit*>(m_tcpFields[i]))
            fields.push_back({e, settings::modbusTcpFields()[i]});
    bool valid = true;
    QStringList greyed;
    for (const Checked& c : fields) {
        if (check(c.field, c.info.range))
            continue;
        valid = false;
        if (!c.field->isEnabled())
            greyed << settings::greyedRefusal(c.info, unlocking(c.field));
    }
    // One box names all the greyed refusals, a line for each.
    if (!greyed.isEmpty())
        m_ctx.dialogs->warning(QStringLiteral("Warning"), greyed.join(QLatin1Char('\n')));
    if (!valid)
        return false;
    m_frame->hide();
    return true;
}

// Not const, because it moves the port menu back to the gateway's current port first. That stores
// the edits of the port being shown, and the RTU values read below are then the current port's.
// Call it after hide has accepted the page: a number out of range would block the switch.
settings::ModbusSettings Page5::modbusSettings() {
    if (const auto current = settings::currentPortPosition(m_record);
        current && *current < rtu_port_list.size())
        choose(rtu_port, rtu_port_list.at(*current));
    // Supplies the value for each field whose text gives no number.
    const settings::ModbusSettings stored = settings::modbusFromRecord(m_record);
    settings::ModbusSettings s;
    s.tcpEnable = tcp_enabled->currentIndex() == 1 ? 1 : 0;
    // Anything but Cloud is sent as mode 0.
    s.operationMode = choice(operation) == kCloud ? 2 : 0;
    s.bootDelay = wholeNumber(boot_delay->text()).value_or(stored.bootDelay);
    s.rtu = fieldsAsValues(settings::rtuOfRecord(m_record.value("modbus_rtu", ojson::object())));
    // Carries the values of every port, edits included; left unset when the record has no such
    // member.
    if (m_record.contains("ports_rtu"))
        s.portsRtu = m_record["ports_rtu"];
    const ojson tcp = m_record.value("modbus_tcp", ojson::object());
    for (size_t i = 0; i < m_tcpFields.size(); ++i) {
        const settings::ModbusField& f = settings::modbusTcpFields()[i];
        // Each TCP field must hold a long long, or std::get throws.
        if (auto* e = qobject_cast<QLineEdit*>(m_tcpFields[i]))
            f.set(s, wholeNumber(e->text()).value_or(std::get<long long>(f.get(stored))));
        else if (auto* m = qobject_cast<QComboBox*>(m_tcpFields[i]))
            // An empty choice (a value the menu has no entry for) sends the stored one back.
            f.set(s, m->currentIndex() >= 0 ? static_cast<long long>(m->currentIndex())
                                            : integerMember(tcp, f.wireKey).value_or(0));
    }
    return s;
}

// Gives null for a key that is not in the table. tcpEntry and tcpMenu also give null when the
// field is of the other kind.
QWidget* Page5::tcpField(const char* wireKey) const {
    for (size_t i = 0; i < m_tcpFields.size(); ++i)
        if (std::string_view(settings::modbusTcpFields()[i].wireKey) == wireKey)
            return m_tcpFields[i];
    return nullptr;
}

QLineEdit* Page5::tcpEntry(const char* wireKey) const {
    return qobject_cast<QLineEdit*>(tcpField(wireKey));
}

QComboBox* Page5::tcpMenu(const char* wireKey) const {
    return qobject_cast<QComboBox*>(tcpField(wireKey));
}

QByteArray Page5::configure() {
    return settings::configureModbus(modbusSettings());
}

// Loads the page from given settings and replaces what the fields hold, where show would keep it.
// The record goes in first, because the handlers started further down read it.
void Page5::takeModbus(const settings::ModbusSettings& settings, const ojson& record) {
    present = 1;
    m_gatewayRecord = record;
    m_record = record;
    if (settings.portsRtu)
        m_record["ports_rtu"] = *settings.portsRtu;
    if (!m_portsBuilt) {
        m_portsBuilt = true;
        for (int k = 0; k < settings::rtuPortCount(m_record); ++k)
            rtu_port_list << settings::rtuPortName(m_record, k);
        m_switching = true;
        rtu_port->addItems(rtu_port_list);
        m_switching = false;
    }
    // The fields show the current port's values; the other ports' are in the record.
    const int current = settings::currentPortPosition(m_record).value_or(0);
    // Muted, since UpdateComdata would otherwise store the old field texts into the record just
    // taken over.
    m_switching = true;
    rtu_port->setCurrentIndex(current < rtu_port_list.size() ? current : -1);
    m_switching = false;
    oldcom = current;
    boot_delay->setText(QString::number(settings.bootDelay));
    showValues(settings.rtu);
    // TCP comes before the mode: choosing it runs Update, which sets the mode from the record or
    // to Cloud, and the next line then puts in the given one.
    choose(tcp_enabled, settings.tcpEnable == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
    choose(operation, settings.operationMode == 2 ? kCloud : QStringLiteral("Raw bridge"));
    for (size_t i = 0; i < m_tcpFields.size(); ++i) {
        const settings::ModbusField& f = settings::modbusTcpFields()[i];
        const long long value = std::get<long long>(f.get(settings));
        if (auto* e = qobject_cast<QLineEdit*>(m_tcpFields[i]))
            e->setText(QString::number(value));
        else if (auto* m = qobject_cast<QComboBox*>(m_tcpFields[i]))
            choose(m, value == 0 || value == 1 ? m->itemText(static_cast<int>(value)) : QString());
    }
    UpdateCloud();
}

} // namespace zelvo::wizard
