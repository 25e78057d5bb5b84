// The review list: what the apply sequence is about to write, in words.
#include "zelvo/settings/apply.h"

namespace zelvo::settings {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString text(const ojson& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string())
        return {};
    return QString::fromStdString(entry[key].get<std::string>());
}

long long integer(const ojson& object, const char* key, long long fallback) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_number_integer())
        return fallback;
    return object[key].get<long long>();
}

bool flag(const ojson& entry, const char* key) {
    return entry.is_object() && entry.contains(key) &&
           (entry[key].is_boolean() ? entry[key].get<bool>()
                                    : (entry[key].is_number() && entry[key].get<double>() != 0));
}

// The port code a controller write carries for an entry's com_port.
long long wireCode(long long port) {
    return port == 255 ? 0 : port < 255 ? port + 10 : port;
}

bool customPort(long long port) {
    return (port >= 10 && port <= 13) || port > 255;
}

QString portText(long long port) {
    if (port >= 10 && port <= 13)
        return QStringLiteral("bus %1").arg(port - 10);
    if (port > 255 && port <= 0xFFFFFFFFLL)
        return dottedIpv4(static_cast<quint32>(port));
    return QString::number(port);
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString arrow(const QString& from, const QString& to) {
    return from + QStringLiteral(" → ") + to;
}

void controllerLines(const DeviceSnapshot& snapshot, const ApplyPlan& plan, QStringList& out) {
    ControllerList after = snapshot.Jcmd11Full;
    copyRows(after, plan.rows);
    int changed = 0;
    for (int g = 0; g < 5; ++g) {
        const auto& group = snapshot.Jcmd11Full.groups[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            const auto& rows = plan.rows[static_cast<size_t>(g)];
            if (d >= rows.size())
                continue;
            const ControllerEdit& row = rows[d];
            const ojson& before = snapshot.Jcmd11Full.entries[static_cast<size_t>(group[d])];
            const ojson& now = after.entries[static_cast<size_t>(group[d])];
            QStringList changes;
            if (text(before, "unit_name") != text(now, "unit_name"))
                changes << QStringLiteral("name ") + arrow(quoted(text(before, "unit_name")),
                                                           quoted(text(now, "unit_name")));
            if (text(before, "serial_number") != text(now, "serial_number"))
                changes << QStringLiteral("serial code ") +
                               arrow(quoted(text(before, "serial_number")),
                                     quoted(text(now, "serial_number")));
            const bool wasVirtual = flag(before, "emulated");
            if (wasVirtual || row.virt != 2) {
                const bool wasOn = wasVirtual && flag(before, "online");
                const bool isOn = row.virt == 1;
                if (wasOn != isOn || wasVirtual != (row.virt != 2))
                    changes << QStringLiteral("virtual device ") + arrow(onOff(wasOn), onOff(isOn));
            }
            if (g == 4 && row.virt != 1) {
                const long long oldPort = integer(before, "com_port", 255);
                const long long newPort = wireCode(integer(now, "com_port", 255));
                const long long oldAddr = integer(before, "device_addr", 0);
                const long long newAddr = integer(now, "device_addr", 0);
                const bool wasCustom = customPort(oldPort);
                const bool isCustom = row.customenab == 1;
                if (wasCustom != isCustom)
                    changes << QStringLiteral("custom device ") +
                                   arrow(onOff(wasCustom), onOff(isCustom));
                if (isCustom && (!wasCustom || oldAddr != newAddr))
                    changes << QStringLiteral("address ") +
                                   (wasCustom
                                        ? arrow(QString::number(oldAddr), QString::number(newAddr))
                                        : QString::number(newAddr));
                if (isCustom && (!wasCustom || oldPort != newPort))
                    changes << QStringLiteral("port ") +
                                   (wasCustom ? arrow(portText(oldPort), portText(newPort))
                                              : portText(newPort));
            }
            if (changes.isEmpty())
                continue;
            ++changed;
            out << QStringLiteral("%1 Addr. %2 %3: %4")
                       .arg(groupName(g))
                       .arg(d + 1)
                       .arg(quoted(text(before, "unit_name")), changes.join(QStringLiteral(", ")));
        }
    }
    if (changed == 0)
        out << QStringLiteral("Controllers: no change");
}

QString noYes(long long v) {
    return v == 0 ? QStringLiteral("No") : v == 1 ? QStringLiteral("Yes") : QString::number(v);
}
QString falseTrue(long long v) {
    return v == 0 ? QStringLiteral("False") : v == 1 ? QStringLiteral("True") : QString::number(v);
}
QString mode(long long v) {
    return v == 2   ? QStringLiteral("Cloud")
           : v == 0 ? QStringLiteral("Raw bridge")
                    : QStringLiteral("Raw bridge (%1)").arg(v);
}
QString parity(long long v) {
    return v >= 0 && v < kParities.size() ? kParities.at(static_cast<int>(v)) : QString::number(v);
}
QString stopBits(long long v) {
    return v == 20 ? QStringLiteral("2") : v == 10 ? QStringLiteral("1") : QString::number(v);
}
QString plain(long long v) {
    return QString::number(v);
}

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

void modbusLines(const ModbusSettings& s, const ojson& record, QStringList& out) {
    QStringList lines;
    compare(lines, QStringLiteral("Enable modbus-tcp"), integer(record, "tcp_enable", 0),
            s.tcpEnable, noYes);
    compare(lines, QStringLiteral("Operation mode"), integer(record, "operation_mode", 0),
            s.operationMode, mode);
    compare(lines, QStringLiteral("Delay after boot"), integer(record, "boot_delay", 0),
            s.bootDelay, plain);
    const ojson rtu = record.is_object() ? record.value("modbus_rtu", ojson::object()) : ojson();
    if (s.portsRtu && record.is_object() && record.contains("ports_rtu")) {
        const ojson& ports = record["ports_rtu"];
        const ojson names = ports.value("available_ports", ojson::array());
        for (size_t i = 0; i < names.size(); ++i) {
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
    compare(lines, QStringLiteral("Listening port"), integer(tcp, "port", 0), s.tcpPort, plain);
    compare(lines, QStringLiteral("Connection Timeout"), integer(tcp, "conn_timeout", 0),
            s.connTimeout, plain);
    compare(lines, QStringLiteral("Exception on timeout"), integer(tcp, "exception_on_timeout", 0),
            s.exceptionOnTimeout, falseTrue);
    if (lines.isEmpty())
        out << QStringLiteral("Modbus: no change");
    for (const QString& line : lines)
        out << QStringLiteral("Modbus ") + line;
}

} // namespace

QStringList review(const DeviceSnapshot& snapshot, const ApplyPlan& plan,
                   const ojson& modbusRecord) {
    QStringList out;
    controllerLines(snapshot, plan, out);
    if (plan.modbus)
        modbusLines(*plan.modbus, modbusRecord, out);
    const NetworkSettings& n = plan.network;
    if (n.dhcp)
        out << QStringLiteral("IP address: Dynamic (DHCP)");
    else
        out << QStringLiteral("IP address: Static %1, netmask %2, gateway %3, Dns %4, %5")
                   .arg(n.ip, n.netmask, n.gateway, n.dns1, n.dns2);
    QString clock = QStringLiteral("Clock: the computer's time, daylight saving %1")
                        .arg(plan.clock.rtcDst >= 0 && plan.clock.rtcDst < option_list.size()
                                 ? option_list.at(static_cast<int>(plan.clock.rtcDst))
                                 : QString::number(plan.clock.rtcDst));
    if (plan.clock.timeZone)
        clock += QStringLiteral(", time zone %1, sync with cloud %2")
                     .arg(offsetText(*plan.clock.timeZone), onOff(plan.clock.syncWithCloud));
    out << clock;
    if (plan.modbus)
        out << QStringLiteral("Then the gateway restarts.");
    return out;
}

} // namespace zelvo::settings
