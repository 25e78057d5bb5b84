// The review list: what the apply sequence is about to write, in words.
#include "zelvo/settings/apply.h"

namespace zelvo::settings {

namespace {

// The quotes keep an empty text visible in a line, as "".
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

long long integer(const ojson& object, const char* key, long long fallback) {
    return integerMember(object, key).value_or(fallback);
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString arrow(const QString& from, const QString& to) {
    return from + QStringLiteral(" → ") + to;
}

// Compares the snapshot's entries with a copy that copyRows has edited. The apply sequence edits
// its list with the same function, so the lines show what that gives, and the snapshot itself
// stays as it was. An entry with no difference gets no line.
void controllerLines(const DeviceSnapshot& snapshot, const ApplyPlan& plan, QStringList& out) {
    ControllerList after = snapshot.Jcmd11Full;
    copyRows(after, plan.rows);
    int changed = 0;
    for (int g = 0; g < 5; ++g) {
        // A group holds indexes into `entries`; the row for its member d is plan.rows[g][d].
        const auto& group = snapshot.Jcmd11Full.groups[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            const auto& rows = plan.rows[static_cast<size_t>(g)];
            // A plan may hold fewer rows than the group has members; those left over have no edit
            // to show.
            if (d >= rows.size())
                continue;
            const ControllerEdit& row = rows[d];
            const ojson& before = snapshot.Jcmd11Full.entries[static_cast<size_t>(group[d])];
            const ojson& now = after.entries[static_cast<size_t>(group[d])];
            QStringList changes;
            if (textOf(before, "unit_name") != textOf(now, "unit_name"))
                changes << QStringLiteral("name ") + arrow(quoted(textOf(before, "unit_name")),
                                                           quoted(textOf(now, "unit_name")));
            if (textOf(before, "serial_number") != textOf(now, "serial_number"))
                changes << QStringLiteral("serial code ") +
                               arrow(quoted(textOf(before, "serial_number")),
                                     quoted(textOf(now, "serial_number")));
            // In row.virt, 2 means the controller is not a virtual device, 1 a virtual one that is
            // on and 0 one that is off. "online" is looked at only for an entry that was virtual.
            const bool wasVirtual = flagMember(before, "emulated");
            if (wasVirtual || row.virt != 2) {
                const bool wasOn = wasVirtual && flagMember(before, "online");
                const bool isOn = row.virt == 1;
                if (wasOn != isOn || wasVirtual != (row.virt != 2))
                    changes << QStringLiteral("virtual device ") + arrow(onOff(wasOn), onOff(isOn));
            }
            // Group 4 is the one whose rows can be custom devices. While the row is a virtual
            // device switched on, its custom fields are left out.
            if (g == 4 && row.virt != 1) {
                const long long oldPort = integer(before, "com_port", kNoCustomPort);
                // The new port is put through customPortWireCode first, so that the comparison and
                // the line use the code meant for the wire.
                const long long newPort = customPortWireCode(integer(now, "com_port", kNoCustomPort));
                const long long oldAddr = integer(before, "device_addr", 0);
                const long long newAddr = integer(now, "device_addr", 0);
                // The old state is derived from the port code, the new one from the row's own
                // choice.
                const bool wasCustom = isCustomPortCode(oldPort);
                const bool isCustom = row.customenab == 1;
                if (wasCustom != isCustom)
                    changes << QStringLiteral("custom device ") +
                                   arrow(onOff(wasCustom), onOff(isCustom));
                // A refused address is written as 0: the review says so with what was typed.
                const QString refusedAddress =
                    isCustom && !customAddressAccepted(row.address)
                        ? QStringLiteral(" (%1 is not a whole number)").arg(quoted(row.address))
                        : QString();
                // Switching to custom shows the address without an arrow, as there is no earlier
                // custom one. With an old custom address of 0 and "abc" typed, both numbers are 0,
                // yet the refusal still brings out the line: address 0 → 0 ("abc" is not a whole
                // number).
                if (isCustom && (!wasCustom || oldAddr != newAddr || !refusedAddress.isEmpty()))
                    changes << QStringLiteral("address ") +
                                   (wasCustom
                                        ? arrow(QString::number(oldAddr), QString::number(newAddr))
                                        : QString::number(newAddr)) +
                                   refusedAddress;
                // A refused port is not written as typed; the port line says what is.
                if (isCustom && !customPortAccepted(row.port))
                    changes << QStringLiteral("Invalid com port in custom device: %1")
                                   .arg(quoted(row.port));
                if (isCustom && (!wasCustom || oldPort != newPort))
                    changes << QStringLiteral("port ") +
                                   (wasCustom ? arrow(customPortText(oldPort), customPortText(newPort))
                                              : customPortText(newPort));
            }
            if (changes.isEmpty())
                continue;
            ++changed;
            out << controllerCaption(snapshot.Jcmd11Full, group[d]) + QStringLiteral(": ") +
                       changes.join(QStringLiteral(", "));
        }
    }
    // Counted over all groups, so this line appears once at most.
    if (changed == 0)
        out << QStringLiteral("Controllers: no change");
}

void plantLines(const DeviceSnapshot& snapshot, const ApplyPlan& plan, QStringList& out) {
    // The upload is announced on its own; the plant and cloud lines below need both plan.plant and
    // plan.cloud.
    if (plan.plantFile)
        out << QStringLiteral("Plant file: upload %1 bytes for plant %2")
                   .arg(plan.plantFile->bytes.size())
                   .arg(quoted(plan.plantFile->plantName));
    if (!plan.plant || !plan.cloud)
        return;
    const PlantIdentity before = plantFromRecord(snapshot.Jcmd19);
    const PlantIdentity& after = *plan.plant;
    QStringList lines;
    const auto text = [&](const char* caption, const QString& from, const QString& to) {
        if (from != to)
            lines << QString::fromLatin1(caption) + QStringLiteral(": ") +
                         arrow(quoted(from), quoted(to));
    };
    text("Plant Name", before.name, after.name);
    // The password itself is never shown.
    if (before.password != after.password)
        lines << QStringLiteral("Password: changed");
    text("Plant Category", before.category, after.category);
    text("Device Name", before.unitName, after.unitName);
    text("Serial Code", before.serialCode, after.serialCode);
    if (makesNewPlant(snapshot.Jcmd19, after))
        lines << QStringLiteral("Plant ID: the gateway gives the plant a new one");
    out << (lines.isEmpty() ? QStringList{QStringLiteral("Plant: no change")} : lines);

    const CloudSettings was = cloudFromRecord(snapshot.Jcmd26);
    const CloudSettings& now = *plan.cloud;
    // The plant lines are already in `out`, so the list and the `text` helper that appends to it
    // are used again for the cloud.
    lines.clear();
    if (was.useDefaultBroker != now.useDefaultBroker)
        lines << QStringLiteral("Default brocker: ") +
                     arrow(onOff(was.useDefaultBroker), onOff(now.useDefaultBroker));
    text("Custom broker", was.customBroker, now.customBroker);
    if (was.sendAllRegisters != now.sendAllRegisters)
        lines << QStringLiteral("Sync server data: ") +
                     arrow(onOff(was.sendAllRegisters), onOff(now.sendAllRegisters));
    out << (lines.isEmpty() ? QStringList{QStringLiteral("Cloud: no change")} : lines);
}

QString noYes(long long v) {
    return fieldText(FieldForm::NoYes, v);
}
// 2 is Cloud and 0 Raw bridge. Another code, say 1, reads "Raw bridge (1)", so the number is not
// lost.
QString mode(long long v) {
    return v == 2   ? QStringLiteral("Cloud")
           : v == 0 ? QStringLiteral("Raw bridge")
                    : QStringLiteral("Raw bridge (%1)").arg(v);
}
// A code outside the list is shown as its number instead of indexing past the end.
QString parity(long long v) {
    return v >= 0 && v < kParities.size() ? kParities.at(static_cast<int>(v)) : QString::number(v);
}
// The codes are ten times the count: 10 is 1 and 20 is 2. Another code, such as 15, is shown as it
// is.
QString stopBits(long long v) {
    return v == 20 ? QStringLiteral("2") : v == 10 ? QStringLiteral("1") : QString::number(v);
}
QString plain(long long v) {
    return QString::number(v);
}

// The raw codes are compared and `show` just words them, so a change between two codes is listed
// even if their words are alike. The functions above share the signature that `show` needs.
void compare(QStringList& out, const QString& label, long long before, long long after,
             QString (*show)(long long)) {
    if (before != after)
        out << label + QStringLiteral(": ") + arrow(show(before), show(after));
}

void rtuLines(QStringList& out, const QString& prefix, const RtuValues& before,
              const RtuValues& after) {
    compare(out, prefix + QStringLiteral("Baud rate"), before.baudRate, after.baudRate, plain);
    compare(out, prefix + QStringLiteral("Parity"), before.parity, after.parity, parity);
    compare(out, prefix + QStringLiteral("Stop bits"), before.stopBits, after.stopBits, stopBits);
    compare(out, prefix + QStringLiteral("Timeout"), before.timeout, after.timeout, plain);
    compare(out, prefix + QStringLiteral("Idle time"), before.idleTime, after.idleTime, plain);
}

// Compares the settings to be written with the record read from the gateway. A member missing from
// the record counts as 0, so a nonzero setting is then listed as a change from 0.
void modbusLines(const ModbusSettings& s, const ojson& record, QStringList& out) {
    QStringList lines;
    compare(lines, QStringLiteral("Enable modbus-tcp"), integer(record, "tcp_enable", 0),
            s.tcpEnable, noYes);
    compare(lines, QStringLiteral("Operation mode"), integer(record, "operation_mode", 0),
            s.operationMode, mode);
    compare(lines, QStringLiteral("Delay after boot"), integer(record, "boot_delay", 0),
            s.bootDelay, plain);
    const ojson rtu = record.is_object() ? record.value("modbus_rtu", ojson::object()) : ojson();
    // With per-port settings on both sides, each port is compared under its own name; otherwise
    // the single RTU set is compared with `modbus_rtu`.
    if (s.portsRtu && record.is_object() && record.contains("ports_rtu")) {
        const ojson& ports = record["ports_rtu"];
        const ojson names = ports.value("available_ports", ojson::array());
        for (size_t i = 0; i < names.size(); ++i) {
            // The name comes from the port number the gateway lists, or from the place in the list
            // when that is not an integer: the second port is then com2.
            const QString prefix = QStringLiteral("com%1 ").arg(
                names[i].is_number_integer() ? QString::number(names[i].get<long long>())
                                             : QString::number(i + 1));
            rtuLines(lines, prefix, rtuAt(ports, static_cast<int>(i)),
                     rtuAt(*s.portsRtu, static_cast<int>(i)));
        }
    } else {
        rtuLines(lines, QStringLiteral("Modbus RTU "), rtuOfRecord(rtu), s.rtu);
    }
    const ojson tcp = record.is_object() ? record.value("modbus_tcp", ojson::object()) : ojson();
    for (const ModbusField& f : modbusTcpFields()) {
        const long long before = integer(tcp, f.wireKey, 0);
        // f.member is a pointer to a ModbusSettings member, so the table drives both the lookup in
        // the record and the value set against it.
        if (before != s.*f.member)
            lines << QString::fromLatin1(f.caption) + QStringLiteral(": ") +
                         arrow(fieldText(f.form, before), fieldText(f.form, s.*f.member));
    }
    if (lines.isEmpty())
        out << QStringLiteral("Modbus: no change");
    for (const QString& line : lines)
        out << QStringLiteral("Modbus ") + line;
}

} // namespace

// `modbusRecord` matters just when the plan has Modbus settings. Network and clock lines appear
// whether or not they differ, since apply() sends both writes in each run that gets that far.
QStringList review(const DeviceSnapshot& snapshot, const ApplyPlan& plan,
                   const ojson& modbusRecord) {
    QStringList out;
    plantLines(snapshot, plan, out);
    controllerLines(snapshot, plan, out);
    if (plan.modbus)
        modbusLines(*plan.modbus, modbusRecord, out);
    const NetworkSettings& n = plan.network;
    if (n.dhcp)
        out << QStringLiteral("IP address: Dynamic (DHCP)");
    else
        out << QStringLiteral("IP address: Static %1, netmask %2, gateway %3, Dns %4, %5")
                   .arg(n.ip, n.netmask, n.gateway, n.dns1, n.dns2);
    // rtcDst indexes option_list; a code outside it is shown as a number.
    QString clock = QStringLiteral("Clock: the computer's time, daylight saving %1")
                        .arg(plan.clock.rtcDst >= 0 && plan.clock.rtcDst < option_list.size()
                                 ? option_list.at(static_cast<int>(plan.clock.rtcDst))
                                 : QString::number(plan.clock.rtcDst));
    if (plan.clock.timeZone)
        clock += QStringLiteral(", time zone %1, sync with cloud %2")
                     .arg(offsetText(*plan.clock.timeZone), onOff(plan.clock.syncWithCloud));
    out << clock;
    // The same test decides in apply() whether command 31 is sent.
    if (plan.modbus)
        out << QStringLiteral("Then the gateway restarts.");
    return out;
}

} // namespace zelvo::settings
