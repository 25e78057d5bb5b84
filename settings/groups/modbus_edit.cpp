// The Modbus settings as a page edits them: ports, per-port values and the settings to write.
#include "settings/groups/modbus_edit.h"

#include <QCoreApplication>

namespace zelvo::settings {

namespace {

bool hasPortArrays(const ojson& record) {
    return record.is_object() && record.contains("ports_rtu");
}

// Why the entry cannot be stored: a field without a number, or a value out of its range.
std::optional<FieldRefusal> entryRefusal(const RtuEntry& entry) {
    for (const Field<RtuValues>& f : rtuFields()) {
        if (entry.unreadable.contains(fieldPath(f)))
            return refusal(fieldPath(f),
                           QCoreApplication::translate("field_rows", "not a whole number"));
        if (auto refused = fieldRefusal(f, f.get(entry.values)))
            return refused;
    }
    return std::nullopt;
}

} // namespace

void ModbusEdit::read(const ojson& record) {
    m_hasRecord = true;
    m_gatewayRecord = record;
    ojson fresh = record;
    // Per-port values edited on an earlier visit survive the fresh read, as the fields do, while
    // the gateway lists the same ports.
    if (hasPortArrays(m_record) && hasPortArrays(fresh) &&
        m_record["ports_rtu"].value("available_ports", ojson()) ==
            fresh["ports_rtu"].value("available_ports", ojson()))
        fresh["ports_rtu"] = m_record["ports_rtu"];
    m_record = std::move(fresh);
    // A TCP switch other than on or off reads as off.
    const auto tcp = integerMember(m_record, "tcp_enable");
    if (!tcp || *tcp < 0 || *tcp > 1)
        m_record["tcp_enable"] = 0;
    if (!m_portsListed) {
        listPorts();
        // The fields show the current port's values: they belong at its own position.
        m_shown = currentPort();
    }
}

void ModbusEdit::takeRestore(const ModbusSettings& settings, const ojson& record) {
    m_hasRecord = true;
    m_gatewayRecord = record;
    m_record = record;
    if (settings.portsRtu)
        m_record["ports_rtu"] = *settings.portsRtu;
    if (!m_portsListed)
        listPorts();
    // The restore's RTU values are the current port's; the other ports' are in the arrays.
    const int current = currentPortPosition(m_record).value_or(0);
    m_shown = current < m_ports.size() ? std::optional<int>(current) : std::nullopt;
}

void ModbusEdit::listPorts() {
    m_portsListed = true;
    m_ports.clear();
    for (int k = 0; k < rtuPortCount(m_record); ++k)
        m_ports << rtuPortName(m_record, k);
}

std::optional<int> ModbusEdit::currentPort() const {
    const auto current = currentPortPosition(m_record);
    if (current && *current < m_ports.size())
        return current;
    return std::nullopt;
}

RtuValues ModbusEdit::shownValues() const {
    if (m_shown && hasPortArrays(m_record))
        return rtuAt(m_record["ports_rtu"], *m_shown);
    return rtuOfRecord(objectIn(m_record, "modbus_rtu"));
}

ModbusSettings ModbusEdit::recordValues() const {
    ModbusSettings s = modbusFromRecord(m_record);
    s.rtu = rtuOfRecord(objectIn(m_record, "modbus_rtu"));
    return s;
}

long long ModbusEdit::operationModeFor(long long tcpEnable) const {
    return settings::operationModeFor(tcpEnable, m_record);
}

Result<std::optional<RtuValues>> ModbusEdit::switchPort(int position, const RtuEntry& shown) {
    if (!hasPortArrays(m_record) || position < 0 || position >= m_ports.size())
        return std::optional<RtuValues>();
    // The shown port's values are checked before they are stored: nothing typed is lost or
    // stored unchecked.
    if (auto refused = entryRefusal(shown))
        return *refused;
    ojson& ports = m_record["ports_rtu"];
    if (m_shown)
        storeRtu(ports, *m_shown, shown.values);
    m_shown = position;
    return std::optional<RtuValues>(rtuAt(ports, position));
}

ModbusSettings ModbusEdit::settings(const ModbusSettings& onPage) const {
    ModbusSettings s = onPage;
    s.portsRtu.reset();
    if (!hasPortArrays(m_record))
        return s; // the fields are the current port's, whatever the port menu shows
    ojson ports = m_record["ports_rtu"];
    if (m_shown)
        storeRtu(ports, *m_shown, onPage.rtu);
    if (const auto current = currentPort())
        s.rtu = rtuAt(ports, *current);
    s.portsRtu = std::move(ports);
    return s;
}

QString modbusSkippedText(LinkFailure failure, bool readBefore) {
    const QString why = QCoreApplication::translate(
                            "modbus", "The gateway's Modbus settings could not be read in 3 "
                                      "tries (%1), so the Modbus page is skipped.")
                            .arg(toText(failure));
    if (readBefore)
        return why + QStringLiteral("\n\n") +
               QCoreApplication::translate("modbus",
                                           "\"Configure\" writes the Modbus settings read before "
                                           "and then restarts the gateway.");
    return why + QStringLiteral("\n\n") +
           QCoreApplication::translate("modbus", "\"Configure\" will neither write the Modbus "
                                                 "settings nor restart the gateway.");
}

} // namespace zelvo::settings
