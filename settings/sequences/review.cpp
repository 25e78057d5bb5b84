// The review list: what the apply sequence is about to write, in words.
#include "settings/sequences/review.h"

#include <QCoreApplication>

namespace zelvo::settings {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The fallback covers both an absent member and one that integerMember does not accept.
long long integer(const ojson& object, const char* key, long long fallback) {
    return integerMember(object, key).value_or(fallback);
}

QString onOff(bool on) {
    return on ? QCoreApplication::translate("review", "on")
              : QCoreApplication::translate("review", "off");
}

QString arrow(const QString& from, const QString& to) {
    return from + QStringLiteral(" → ") + to;
}

// Compares each controller as read with the same entry after the plan's rows are applied to a copy
// of the list. The lines thus show what copyRows makes of the edits, not only what was typed.
void controllerLines(const DeviceSnapshot& snapshot, const ApplyPlan& plan, QStringList& out) {
    ControllerList after = snapshot.Jcmd11Full;
    copyRows(after, plan.rows);
    int changed = 0;
    for (int g = 0; g < 5; ++g) {
        // Each group holds indexes into entries, and plan.rows is laid out alike: row d of group g
        // is the edit of the controller at group[d].
        const auto& group = snapshot.Jcmd11Full.groups[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            const auto& rows = plan.rows[static_cast<size_t>(g)];
            // A plan may have fewer rows than the group has controllers; those without a row are
            // left out of the review.
            if (d >= rows.size())
                continue;
            const ControllerEdit& row = rows[d];
            const ojson& before = snapshot.Jcmd11Full.entries[static_cast<size_t>(group[d])];
            const ojson& now = after.entries[static_cast<size_t>(group[d])];
            QStringList changes;
            // Name and serial code are compared as text in the two lists, so an edit that leaves
            // the stored text equal gives no line.
            if (textOf(before, "unit_name") != textOf(now, "unit_name"))
                changes << QCoreApplication::translate("review", "name ") +
                               arrow(quoted(textOf(before, "unit_name")),
                                     quoted(textOf(now, "unit_name")));
            if (textOf(before, "serial_number") != textOf(now, "serial_number"))
                changes << QCoreApplication::translate("review", "serial code ") +
                               arrow(quoted(textOf(before, "serial_number")),
                                     quoted(textOf(now, "serial_number")));
            const bool wasVirtual = flagMember(before, "emulated");
            // In a row, virt 2 stands for not virtual, 1 for virtual and on, and other values for
            // virtual and off. A controller that neither was nor becomes virtual skips this block.
            if (wasVirtual || row.virt != 2) {
                // A real controller can be online as well, so the online flag counts only together
                // with the emulated one.
                const bool wasOn = wasVirtual && flagMember(before, "online");
                const bool isOn = row.virt == 1;
                // The second test catches a controller that becomes virtual, or stops being so,
                // while its on/off state stays off.
                if (wasOn != isOn || wasVirtual != (row.virt != 2))
                    changes << QCoreApplication::translate("review", "virtual device ") +
                                   arrow(onOff(wasOn), onOff(isOn));
            }
            // Only the last group has custom port and address settings, and a row that is virtual
            // and on does not use them.
            if (g == 4 && row.virt != 1) {
                const long long oldPort = integer(before, "com_port", kNoCustomPort);
                // Brought to the code the gateway is sent, so that it can be compared with the
                // port in the old record.
                const long long newPort =
                    customPortWireCode(integer(now, "com_port", kNoCustomPort));
                const long long oldAddr = integer(before, "device_addr", 0);
                const long long newAddr = integer(now, "device_addr", 0);
                const bool wasCustom = isCustomPortCode(oldPort);
                const bool isCustom = row.customenab == 1;
                if (wasCustom != isCustom)
                    changes << QCoreApplication::translate("review", "custom device ") +
                                   arrow(onOff(wasCustom), onOff(isCustom));
                // A refused address is written as 0: the review says so with what was typed.
                const QString refusedAddress =
                    isCustom && !customAddressAccepted(row.address)
                        ? QCoreApplication::translate("review", " (%1 is not a whole number)")
                              .arg(quoted(row.address))
                        : QString();
                // A refused address gets its line even when the number stays the same. With 0
                // stored and "x" typed, the line reads: address 0 → 0 ("x" is not a whole number).
                if (isCustom && (!wasCustom || oldAddr != newAddr || !refusedAddress.isEmpty()))
                    changes << QCoreApplication::translate("review", "address ") +
                                   (wasCustom
                                        ? arrow(QString::number(oldAddr), QString::number(newAddr))
                                        : QString::number(newAddr)) +
                                   refusedAddress;
                // A refused port is not written as typed; the port line says what is.
                if (isCustom && !customPortAccepted(row.port))
                    changes << QCoreApplication::translate("review",
                                                           "Invalid com port in custom device: %1")
                                   .arg(quoted(row.port));
                // A controller that was not custom has no earlier port worth showing, so only the
                // new one is named; the address line above does the same.
                if (isCustom && (!wasCustom || oldPort != newPort))
                    changes << QCoreApplication::translate("review", "port ") +
                                   (wasCustom
                                        ? arrow(customPortText(oldPort), customPortText(newPort))
                                        : customPortText(newPort));
            }
            // Only controllers with at least one change get a line and are counted, which leaves
            // the "no change" line for a plan that alters none.
            if (changes.isEmpty())
                continue;
            ++changed;
            // The caption is taken from the list as read, so a renamed controller is still
            // introduced the way the gateway has it now.
            out << controllerCaption(snapshot.Jcmd11Full, group[d]) + QStringLiteral(": ") +
                       changes.join(QStringLiteral(", "));
        }
    }
    if (changed == 0)
        out << QCoreApplication::translate("review", "Controllers: no change");
}

void plantLines(const DeviceSnapshot& snapshot, const ApplyPlan& plan, QStringList& out) {
    // The file upload is listed on its own account, whether or not the plan also holds plant and
    // cloud settings.
    if (plan.plantFile)
        out << QCoreApplication::translate("review", "Plant file: upload %1 bytes for plant %2")
                   .arg(plan.plantFile->bytes.size())
                   .arg(quoted(plan.plantFile->plantName));
    // Plant and cloud are reviewed together: with either one absent from the plan, neither gets a
    // line, not even "no change".
    if (!plan.plant || !plan.cloud)
        return;
    QStringList lines;
    reviewFields(plantFields(), plantFromRecord(snapshot.Jcmd19), *plan.plant, {}, lines);
    // Added to the same list as the field changes, so a new plant ID alone is enough to keep
    // "Plant: no change" away.
    if (makesNewPlant(snapshot.Jcmd19, *plan.plant))
        lines << QCoreApplication::translate("review",
                                             "Plant ID: the gateway gives the plant a new one");
    out << (lines.isEmpty() ? QStringList{QCoreApplication::translate("review", "Plant: no change")}
                            : lines);

    // The list is used again for the cloud; without clearing it, the plant's lines would appear
    // twice and hide "Cloud: no change".
    lines.clear();
    reviewFields(cloudFields(), cloudFromRecord(snapshot.Jcmd26), *plan.cloud, {}, lines);
    out << (lines.isEmpty() ? QStringList{QCoreApplication::translate("review", "Cloud: no change")}
                            : lines);
}

void modbusLines(const ModbusSettings& s, const ojson& record, QStringList& out) {
    QStringList lines;
    // Filled in two steps, first from the record's top level and further down from its modbus_tcp
    // object. Each readRecord has to run before the reviewFields that compares its fields.
    ModbusSettings before;
    readRecord(modbusFields(), record, before);
    reviewFields(modbusFields(), before, s, {}, lines);
    // On JSON that is not an object, value() throws, so such a record gives a null here instead.
    const ojson rtu = record.is_object() ? record.value("modbus_rtu", ojson::object()) : ojson();
    // Port by port only when both the plan and the record hold settings per port. If either does
    // not, the single RTU settings are compared.
    if (s.portsRtu && record.is_object() && record.contains("ports_rtu")) {
        const ojson& ports = record["ports_rtu"];
        const ojson names = ports.value("available_ports", ojson::array());
        // The record's list of available ports decides how many are reviewed; index i picks the
        // name, the old settings and the new ones alike.
        for (size_t i = 0; i < names.size(); ++i) {
            const QString prefix = rtuPortName(record, static_cast<int>(i)) + QLatin1Char(' ');
            reviewFields(rtuFields(), rtuAt(ports, static_cast<int>(i)),
                         rtuAt(*s.portsRtu, static_cast<int>(i)), prefix, lines);
        }
    } else {
        reviewFields(rtuFields(), rtuOfRecord(rtu), s.rtu, QStringLiteral("Modbus RTU "), lines);
    }
    const ojson tcp = record.is_object() ? record.value("modbus_tcp", ojson::object()) : ojson();
    readRecord(modbusTcpFields(), tcp, before);
    reviewFields(modbusTcpFields(), before, s, {}, lines);
    if (lines.isEmpty())
        out << QCoreApplication::translate("review", "Modbus: no change");
    for (const QString& line : lines)
        out << QCoreApplication::translate("review", "Modbus %1").arg(line);
}

// How the gateway gets its address, in words: "Dynamic (DHCP)" or the static addresses.
QString networkText(const NetworkSettings& n) {
    // The static addresses are left out of the text under DHCP. When DHCP is on both before and
    // after, edits to them therefore read as "no change" in networkLines.
    if (n.dhcp)
        return QCoreApplication::translate("review", "Dynamic (DHCP)");
    return QCoreApplication::translate("review", "Static %1, netmask %2, gateway %3, Dns %4, %5")
        .arg(n.ip, n.netmask, n.gateway, n.dns1, n.dns2);
}

// The network line, old → new, and a warning when the router address cannot be reached from
// the gateway's own subnet: the write is allowed (the installer may know better), but the
// cloud connection would be cut off.
void networkLines(const DeviceSnapshot& snapshot, const NetworkSettings& n, QStringList& out) {
    const QString was = networkText(networkFromRecord(snapshot.Jcmd21));
    const QString now = networkText(n);
    out << QCoreApplication::translate("review", "IP address: ") +
               (was == now ? QCoreApplication::translate("review", "no change") : arrow(was, now));
    // The mode and the addresses are the line above; any other network field has its own.
    FieldTable<NetworkSettings> others;
    // Leaves out every Flag field, not just the DHCP one, and every field checked by validate_ip.
    // A flag added to the network table would need a line of its own here to appear in the review.
    for (const Field<NetworkSettings>& f : networkFields())
        if (f.form != FieldForm::Flag && f.accepts != &validate_ip)
            others.push_back(f);
    reviewFields(others, networkFromRecord(snapshot.Jcmd21), n, {}, out);
    if (gatewayOutsideSubnet(n))
        out << QCoreApplication::translate(
                   "review", "Warning: gateway %1 is outside the subnet of %2 with netmask %3; "
                             "the gateway will not reach anything beyond its own network")
                   .arg(n.gateway, n.ip, n.netmask);
}

// One line for the clock: it is always written, with the computer's time.
QString clockLine(const ClockChoice& clock) {
    QString line = QCoreApplication::translate("review", "Clock: the computer's time");
    // The first field is always named, the others only when the plan sets a time zone. The test
    // compares addresses, so f must stay a reference and clockFields() must give the same table at
    // each call.
    for (const Field<ClockChoice>& f : clockFields())
        if (&f == &clockFields().front() || clock.timeZone)
            line += QStringLiteral(", %1 %2").arg(fieldCaption(f, Wording::Shown),
                                                  fieldText(f, f.get(clock), Wording::Shown));
    return line;
}

} // namespace

// The Modbus record is the old side of the comparison and is looked at only when the plan writes
// Modbus settings. A plan with neither settings nor a read failure gives no Modbus line at all.
QStringList review(const DeviceSnapshot& snapshot, const ApplyPlan& plan,
                   const ojson& modbusRecord) {
    QStringList out;
    plantLines(snapshot, plan, out);
    controllerLines(snapshot, plan, out);
    if (plan.modbus)
        modbusLines(*plan.modbus, modbusRecord, out);
    else if (plan.modbusUnread)
        out << QCoreApplication::translate("review",
                                           "Modbus: its settings could not be read in 3 tries "
                                           "(%1): they are not written, and the gateway is not "
                                           "restarted")
                   .arg(toText(*plan.modbusUnread));
    networkLines(snapshot, plan.network, out);
    out << clockLine(plan.clock);
    // The restart goes with the Modbus write, so it is announced on the same condition and as the
    // last line.
    if (plan.modbus)
        out << QCoreApplication::translate("review", "Then the gateway restarts.");
    return out;
}

// A restore without a Modbus record passes an empty object. modbusLines then finds no ports_rtu in
// it and compares the single RTU settings, even if the plan holds settings per port.
QStringList reviewRestore(const DeviceSnapshot& snapshot, const RestorePlan& restore) {
    return review(snapshot, restore.plan, restore.modbus.value_or(ojson::object()));
}

} // namespace zelvo::settings
