// The Modbus page (page 5): the Modbus edit's values to and from the page's rows.
#include "wizard/pages/modbus/page5.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_kit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <string_view>

namespace zelvo::wizard {

namespace {

// The page's rows are the Modbus and RTU tables' fields: captions, menus and ranges come from
// there.
const settings::ModbusField& modbusField(std::string_view key) {
    return settings::fieldOf(settings::modbusFields(), key);
}

// The code a coded row's menu stands for now; nothing without a choice.
std::optional<long long> chosenCode(const settings::FieldInfo& field, const QWidget* menu) {
    const auto value = fieldWidgetValue(field, menu);
    if (!value)
        return std::nullopt;
    return std::get<long long>(*value);
}

} // namespace

Page5::Page5(PageServices& ctx, QWidget* pageArea)
    : Page(ctx, pageArea), m_top(settings::modbusFields(), m_frame),
      m_rtu(settings::rtuFields(), m_frame), m_tcp(settings::modbusTcpFields(), m_frame) {
    const PageGrid page =
        titledGrid(m_frame, {100, 100}, QCoreApplication::translate("page5", "5. Modbus"));
    QGridLayout* grid = page.grid;
    QWidget* host = page.host;
    const auto header = [&](int r, const QString& text) {
        auto* label = fieldLabel(text, host, 40);
        // The look aligns left whenever the style is applied again: the style gives the centre.
        label->setProperty("centred", true);
        applyLook(label, Look::FieldLabel, 40);
        grid->addWidget(label, r, 0, 1, 2);
    };
    m_w.rtu_port = menuOf(host, {});

    // "Enable modbus-tcp", "Operation mode" and "Delay after boot", in the table's order.
    int r = m_top.place(grid, 2, Qt::AlignLeft, Qt::AlignLeft);
    grid->addWidget(separator(host), r++, 0, 1, 2);
    header(r++, QCoreApplication::translate("page5", "Modbus RTU"));
    grid->addWidget(fieldLabel(QCoreApplication::translate("page5", "Port"), host), r, 0,
                    Qt::AlignLeft);
    grid->addWidget(m_w.rtu_port, r++, 1, Qt::AlignLeft);
    r = m_rtu.place(grid, r, Qt::AlignLeft, Qt::AlignLeft);
    grid->addWidget(separator(host), r++, 0, 1, 2);
    header(r++, QCoreApplication::translate("page5", "Modbus TCP"));
    r = m_tcp.place(grid, r, Qt::AlignLeft, Qt::AlignLeft);
    grid->setRowStretch(r, 1);

    m_w.tcp_enabled = m_top.widgetAs<QComboBox>("tcp_enable");
    m_w.operation = m_top.widgetAs<QComboBox>("operation_mode");
    m_w.boot_delay = m_top.widgetAs<QLineEdit>("boot_delay");
    m_w.rtu_baud = m_rtu.widgetAs<QComboBox>("baud_rate");
    m_w.rtu_parity = m_rtu.widgetAs<QComboBox>("parity");
    m_w.rtu_stopbit = m_rtu.widgetAs<QComboBox>("stop_bits");
    m_w.rtu_timeout = m_rtu.widgetAs<QLineEdit>("timeout");
    m_w.rtu_idletime = m_rtu.widgetAs<QLineEdit>("idle_time");
    m_w.tcp_port = m_tcp.widgetAs<QLineEdit>("port");
    m_w.tcp_timeout = m_tcp.widgetAs<QLineEdit>("conn_timeout");
    m_w.tcp_exception = m_tcp.widgetAs<QComboBox>("exception_on_timeout");

    connect(m_w.tcp_enabled, &QComboBox::currentIndexChanged, this, [this] { tcpChosen(); });
    connect(m_w.operation, &QComboBox::currentIndexChanged, this, [this] { modeChosen(); });
    connect(m_w.rtu_port, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching)
            portChosen();
    });
    m_frame->hide();
}

bool Page5::tcpOn() const {
    return chosenCode(m_top.field("tcp_enable"), m_w.tcp_enabled) == 1;
}

bool Page5::cloudChosen() const {
    return chosenCode(m_top.field("operation_mode"), m_w.operation) == settings::kCloudMode;
}

int Page5::show() {
    host().setNextEnabled(true);
    // No usable reply skips the page as a gateway without Modbus settings does, but never
    // silently: the installer learns what "Configure" will leave out.
    const settings::Result<settings::ModbusRecord> read = settings::readModbusRecord(*m_ctx.link);
    if (!read) {
        m_unread = read.error().link.value_or(LinkFailure::NoConnection);
        m_ctx.dialogs->warning(QCoreApplication::translate("page5", "Warning"),
                               settings::modbusSkippedText(*m_unread, m_edit.hasRecord()));
        return 0;
    }
    m_unread.reset();
    if (!*read)
        return 0;
    m_edit.read(**read);

    // What was edited on an earlier visit stays; empty fields take the gateway's values.
    const settings::ModbusSettings stored = m_edit.recordValues();
    const bool tcpEmpty = fieldWidgetEmpty(m_w.tcp_enabled);
    {
        // The TCP switch's reaction runs below, once every field holds its value.
        const QSignalBlocker tcpQuiet(m_w.tcp_enabled), modeQuiet(m_w.operation);
        m_top.fillEmpty(stored);
    }
    m_rtu.fillEmpty(stored.rtu);
    m_tcp.fillEmpty(stored);
    if (m_w.rtu_port->count() == 0)
        listPorts();
    if (const auto current = m_edit.currentPort())
        showPort(*current);

    if (tcpEmpty)
        tcpChosen(); // the mode follows the gateway's switch
    else
        followTcp();
    m_frame->show();
    return 5;
}

void Page5::tcpChosen() {
    // Switching TCP on brings back the gateway's own mode; off forces Cloud.
    {
        const QSignalBlocker modeQuiet(m_w.operation);
        showFieldValue(m_top.field("operation_mode"), m_w.operation,
                       m_edit.operationModeFor(tcpOn() ? 1 : 0));
    }
    followTcp();
}

void Page5::followTcp() {
    const bool on = tcpOn();
    setFieldEnabled(m_w.operation, on);
    for (const auto& fieldRow : m_tcp.rows())
        setFieldEnabled(fieldRow.widget, on);
    modeChosen();
}

void Page5::modeChosen() {
    const bool rtuOn = !cloudChosen();
    for (const auto& fieldRow : m_rtu.rows())
        setFieldEnabled(fieldRow.widget, rtuOn);
    // Without a port to choose (none listed, or the gateway's is not one of them) the menu stays
    // greyed out.
    setFieldEnabled(m_w.rtu_port, rtuOn && m_w.rtu_port->currentIndex() >= 0);
}

settings::RtuEntry Page5::shownEntry() const {
    // A menu without a choice (a code it has no entry for) keeps the stored value; an entry
    // without a number is named.
    settings::RtuEntry entry{m_edit.shownValues(), {}};
    for (const auto& fieldRow : m_rtu.rows()) {
        if (auto v = fieldWidgetValue(*fieldRow.field, fieldRow.widget))
            fieldRow.field->set(entry.values, *v);
        else if (qobject_cast<const QLineEdit*>(fieldRow.widget))
            entry.unreadable << settings::fieldPath(*fieldRow.field);
    }
    return entry;
}

void Page5::showPort(int position) {
    // Choosing the port shown already stores and shows its values all the same.
    if (m_w.rtu_port->currentIndex() == position)
        portChosen();
    else
        m_w.rtu_port->setCurrentIndex(position);
}

void Page5::portChosen() {
    const auto next = m_edit.switchPort(m_w.rtu_port->currentIndex(), shownEntry());
    if (!next) {
        // A refused value keeps the port: what was typed stays to be corrected.
        m_rtu.mark();
        m_switching = true;
        m_w.rtu_port->setCurrentIndex(m_edit.shownPort().value_or(-1));
        m_switching = false;
        return;
    }
    if (*next) {
        m_rtu.mark();
        // A parity code outside the menu stays empty, and is kept as it is when stored.
        m_rtu.show(**next);
    }
}

std::vector<settings::FieldChoice> Page5::unlocking(const QWidget* field) const {
    // The choices that ungrey a field, as followTcp and modeChosen grey them.
    const settings::ModbusField& tcp = modbusField("tcp_enable");
    const settings::ModbusField& mode = modbusField("operation_mode");
    std::vector<settings::FieldChoice> unlock;
    if (!tcpOn())
        unlock.push_back({tcp.caption, settings::fieldText(tcp, 1LL, settings::Wording::Shown)});
    bool rtu = false;
    for (const auto& fieldRow : m_rtu.rows())
        rtu = rtu || fieldRow.widget == field;
    if (rtu && cloudChosen())
        unlock.push_back({mode.caption, settings::fieldText(mode, settings::kRawBridgeMode,
                                                            settings::Wording::Shown)});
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
        m_ctx.dialogs->warning(QCoreApplication::translate("page5", "Warning"),
                               greyed.join(QLatin1Char('\n')));
    if (!valid)
        return false;
    m_frame->hide();
    return true;
}

settings::ModbusSettings Page5::modbusSettings() const {
    // Fields without a value the page can send (a menu without a choice, an entry without a
    // number) send the gateway's own back.
    settings::ModbusSettings onPage = m_edit.recordValues();
    onPage.rtu = m_edit.shownValues();
    m_top.read(onPage);
    m_rtu.read(onPage.rtu);
    m_tcp.read(onPage);
    return m_edit.settings(onPage);
}

void Page5::listPorts() {
    // Filling the menu selects its first entry: that is no port switch.
    m_switching = true;
    setMenuEntries(m_w.rtu_port, m_edit.portNames());
    m_w.rtu_port->setCurrentIndex(-1);
    m_switching = false;
}

void Page5::Clean() {
    // The menus' reactions would read the record being dropped: they stay quiet meanwhile.
    const QSignalBlocker tcpQuiet(m_w.tcp_enabled), operationQuiet(m_w.operation),
        portQuiet(m_w.rtu_port);
    m_edit = settings::ModbusEdit();
    m_unread.reset();
    m_w.rtu_port->clear();
    m_w.rtu_port->setPlaceholderText(QString());
    m_w.rtu_port->setCurrentIndex(-1);
    m_top.clear();
    m_rtu.clear();
    m_tcp.clear();
}

void Page5::takeModbus(const settings::ModbusSettings& settings, const ojson& record) {
    m_edit.takeRestore(settings, record);
    if (m_w.rtu_port->count() == 0)
        listPorts();
    // The fields show the current port's values; the other ports' are in the record.
    m_switching = true;
    m_w.rtu_port->setCurrentIndex(m_edit.shownPort().value_or(-1));
    m_switching = false;
    {
        const QSignalBlocker tcpQuiet(m_w.tcp_enabled), modeQuiet(m_w.operation);
        m_top.show(settings);
    }
    m_rtu.show(settings.rtu);
    m_tcp.show(settings);
    followTcp();
}

} // namespace zelvo::wizard
