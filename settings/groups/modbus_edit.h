#pragma once
// The Modbus settings as a page edits them, without widgets: the gateway's record, the port
// shown and the per-port values stored on switching, and the settings to write.
#include "settings/groups/modbus.h"

#include <QStringList>
#include <optional>

namespace zelvo::settings {

// One RTU port's fields as a page holds them: the values it could read (over the port's stored
// ones), and the fields whose entry holds no number at all ("5O0"), by their path.
struct RtuEntry {
    RtuValues values;
    QStringList unreadable;
};

class ModbusEdit {
public:
    // Nothing read yet: no record, no ports.
    ModbusEdit() = default;

    // A successful read of the Modbus record (command 36). The first one lists the ports and
    // shows the gateway's current port; a later one keeps both, and keeps the per-port values
    // edited so far when the gateway still lists the same ports.
    void read(const ojson& record);
    // A restore's settings laid over the gateway's record `record`: what the apply writes.
    void takeRestore(const ModbusSettings& settings, const ojson& record);

    // Whether a record was read (or a restore taken): only then are the settings written.
    bool hasRecord() const { return m_hasRecord; }
    // The record as edited: its per-port arrays hold what was stored on switching ports.
    const ojson& record() const { return m_record; }
    // The record as the gateway sent it.
    const ojson& gatewayRecord() const { return m_gatewayRecord; }

    // The ports as the page names them ("com1"), listed once from the first record.
    const QStringList& portNames() const { return m_ports; }
    // The position of the gateway's current port in portNames(), when it is one.
    std::optional<int> currentPort() const;
    // The position of the port whose values the page shows; none before one is shown.
    std::optional<int> shownPort() const { return m_shown; }
    // The stored values of the port shown: what a field without a value keeps.
    RtuValues shownValues() const;
    // The record's settings as a page first fills its fields: the top, the TCP block and the
    // current port's values as "modbus_rtu" holds them.
    ModbusSettings recordValues() const;
    // The operation mode that goes with the TCP switch `tcpEnable` for this gateway.
    long long operationModeFor(long long tcpEnable) const;

    // Shows the port at `position`: the shown port's entry is stored at its position first.
    // Gives the chosen port's values to show; nothing when the fields stay as they are (the
    // gateway keeps no per-port values, or `position` is no port); the refused field when the
    // entry holds a value the tables refuse (then nothing is stored and the port stays).
    Result<std::optional<RtuValues>> switchPort(int position, const RtuEntry& shown);

    // The settings to write, from `onPage`: what the page holds, each field read over
    // recordValues() (the RTU fields over shownValues()). The shown port's values go into its
    // position of the per-port arrays; "modbus_rtu" carries the gateway's current port's.
    ModbusSettings settings(const ModbusSettings& onPage) const;

private:
    void listPorts();

    ojson m_record = ojson::object();
    ojson m_gatewayRecord = ojson::object();
    bool m_hasRecord = false;
    bool m_portsListed = false;
    QStringList m_ports;
    std::optional<int> m_shown;
};

// What the installer is told when the Modbus page is skipped because its read got no usable
// reply in three tries (`failure` the last one's): with `readBefore` (an earlier read or a
// restore), "Configure" still writes what that gave; without, neither the Modbus settings nor
// the restart that follows them.
QString modbusSkippedText(LinkFailure failure, bool readBefore);

} // namespace zelvo::settings
