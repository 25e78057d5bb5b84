// The settings document of `config get` / `config apply`, and both sub-commands.
#include "config_cmd.h"

#include "zelvo/settings/apply.h"

#include <QFile>
#include <set>

namespace zelvo::cli {

namespace {

using namespace zelvo::settings;

const char* const kGroupKeys[5] = {"internal", "com1", "com2", "com3", "devices"};

// Three tries, as the Modbus page reads the settings; nullopt when the gateway has none.
std::optional<ojson> readModbus(Link& link) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Reply reply = link.WriteCmd(fixedRequest(36));
        if (!reply)
            continue;
        const ojson value = ojson::parse(reply->toStdString(), nullptr, false);
        if (value.is_object() && value.contains("arg") && value["arg"].is_object())
            return value["arg"];
    }
    return std::nullopt;
}

QString portName(const ojson& record, int position) {
    const ojson ports =
        record.value("modbus_rtu", ojson::object()).value("available_ports", ojson::array());
    if (position >= 0 && static_cast<size_t>(position) < ports.size() &&
        ports[static_cast<size_t>(position)].is_number_integer())
        return QStringLiteral("com%1").arg(ports[static_cast<size_t>(position)].get<long long>());
    return QStringLiteral("com?");
}

ojson rtuDocument(const RtuValues& v) {
    ojson o = ojson::object();
    o["baud_rate"] = v.baudRate;
    o["parity"] = v.parity >= 0 && v.parity <= 2
                      ? ojson(kParities.at(static_cast<int>(v.parity)).toStdString())
                      : ojson(nullptr);
    o["stop_bits"] = v.stopBits == 20 ? 2 : 1;
    o["timeout"] = v.timeout;
    o["idle_time"] = v.idleTime;
    return o;
}

int portCount(const ojson& record) {
    return static_cast<int>(record.value("modbus_rtu", ojson::object())
                                .value("available_ports", ojson::array())
                                .size());
}

// The document for the settings an untouched wizard would write.
ojson document(const DeviceSnapshot& snap, const ApplyPlan& plan,
               const std::optional<ojson>& modbus) {
    ojson doc = ojson::object();
    doc["controllers"] = ojson::array();
    for (int g = 0; g < 5; ++g) {
        const auto& group = snap.Jcmd11Full.groups[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            const ojson& entry = snap.Jcmd11Full.entries[static_cast<size_t>(group[d])];
            const ControllerEdit& row = plan.rows[static_cast<size_t>(g)][d];
            ojson c = ojson::object();
            c["group"] = kGroupKeys[g];
            c["position"] = d + 1;
            c["name"] = row.name.toStdString();
            c["serial_number"] = row.serialNumber.toStdString();
            if (row.virt != 2)
                c["virtual"] = row.virt == 1;
            if (g == 4 && entry.is_object() && entry.contains("Profile")) {
                c["custom"] = row.customenab == 1;
                c["address"] = wholeNumber(row.address).value_or(0);
                c["port"] = row.port.toStdString();
            }
            doc["controllers"].push_back(c);
        }
    }
    const NetworkSettings& n = plan.network;
    doc["network"] = ojson{{"dhcp", n.dhcp},
                           {"ip_addr", n.ip.toStdString()},
                           {"subnet_mask", n.netmask.toStdString()},
                           {"gateway", n.gateway.toStdString()},
                           {"dns", {n.dns1.toStdString(), n.dns2.toStdString()}},
                           {"current_ip_addr", snap.Jcmd21.value("ip_addr", "")}};
    if (plan.modbus && modbus) {
        const ModbusSettings& s = *plan.modbus;
        ojson m = ojson::object();
        m["tcp_enable"] = s.tcpEnable == 1;
        m["operation_mode"] = s.operationMode == 2 ? "Cloud" : "Raw bridge";
        m["boot_delay"] = s.bootDelay;
        m["rtu"] = ojson::array();
        if (s.portsRtu) {
            const int n = portCount(*modbus);
            for (int i = 0; i < n; ++i) {
                ojson p = ojson{{"port", portName(*modbus, i).toStdString()}};
                p.update(rtuDocument(rtuAt(*s.portsRtu, i)));
                m["rtu"].push_back(p);
            }
        } else {
            const auto current = currentPortPosition(*modbus);
            ojson p = ojson{{"port", current ? ojson(portName(*modbus, *current).toStdString())
                                             : ojson(nullptr)}};
            p.update(rtuDocument(s.rtu));
            m["rtu"].push_back(p);
        }
        m["tcp"] =
            ojson{{"port", s.tcpPort},
                  {"conn_timeout", s.connTimeout},
                  {"exception_on_timeout", s.exceptionOnTimeout == 0 || s.exceptionOnTimeout == 1
                                               ? ojson(s.exceptionOnTimeout == 1)
                                               : ojson(nullptr)}};
        doc["modbus"] = m;
    }
    ojson clock = ojson::object();
    clock["daylight_saving"] =
        plan.clock.rtcDst >= 0 && plan.clock.rtcDst < option_list.size()
            ? ojson(option_list.at(static_cast<int>(plan.clock.rtcDst)).toStdString())
            : ojson(nullptr);
    if (plan.clock.timeZone) {
        clock["time_zone"] = offsetText(*plan.clock.timeZone).toStdString();
        clock["sync_with_cloud"] = plan.clock.syncWithCloud;
    }
    doc["clock"] = clock;
    return doc;
}

// A refused file: the member and what is wrong with it.
struct FileError {
    QString member;
    QString reason;
};

class Overlay {
public:
    Overlay(const DeviceSnapshot& snap, const std::optional<ojson>& modbus, ApplyPlan& plan)
        : m_snap(snap), m_modbus(modbus), m_plan(plan) {}

    std::optional<FileError> apply(const ojson& doc) {
        try {
            if (!doc.is_object())
                fail(QStringLiteral("(document)"), QStringLiteral("must be a JSON object"));
            only(doc, "", {"controllers", "network", "modbus", "clock"});
            if (doc.contains("controllers"))
                controllers(doc["controllers"]);
            if (doc.contains("network"))
                network(doc["network"]);
            if (doc.contains("modbus"))
                modbus(doc["modbus"]);
            if (doc.contains("clock"))
                clock(doc["clock"]);
        } catch (const FileError& e) {
            return e;
        }
        return std::nullopt;
    }

private:
    [[noreturn]] static void fail(const QString& member, const QString& reason) {
        throw FileError{member, reason};
    }
    static QString at(const QString& path, const char* key) {
        return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + key;
    }
    static void only(const ojson& object, const QString& path,
                     std::initializer_list<const char*> keys) {
        if (!object.is_object())
            fail(path, QStringLiteral("must be a JSON object"));
        for (const auto& item : object.items()) {
            bool known = false;
            for (const char* k : keys)
                known = known || item.key() == k;
            if (!known)
                fail(at(path, item.key().c_str()), QStringLiteral("unknown member"));
        }
    }
    static QString string(const ojson& v, const QString& member) {
        if (!v.is_string())
            fail(member, QStringLiteral("must be a text"));
        return QString::fromStdString(v.get<std::string>());
    }
    static bool boolean(const ojson& v, const QString& member) {
        if (!v.is_boolean())
            fail(member, QStringLiteral("must be true or false"));
        return v.get<bool>();
    }
    static long long integer(const ojson& v, const QString& member, long long low, long long high) {
        if (!v.is_number_integer())
            fail(member, QStringLiteral("must be a whole number"));
        const long long value = v.is_number_unsigned()
                                    ? static_cast<long long>(std::min<unsigned long long>(
                                          v.get<unsigned long long>(), 1ULL << 62))
                                    : v.get<long long>();
        if (value < low || value > high)
            fail(member, QStringLiteral("must be from %1 to %2").arg(low).arg(high));
        return value;
    }
    static long long ranged(const ojson& v, const QString& member, const Range& range) {
        return integer(v, member, range.low, range.high);
    }

    void controllers(const ojson& list) {
        if (!list.is_array())
            fail(QStringLiteral("controllers"), QStringLiteral("must be an array"));
        std::set<std::pair<int, long long>> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const QString path = QStringLiteral("controllers[%1]").arg(i);
            const ojson& c = list[i];
            only(c, path,
                 {"group", "position", "name", "serial_number", "virtual", "custom", "address",
                  "port"});
            if (!c.contains("group"))
                fail(at(path, "group"), QStringLiteral("missing"));
            const QString groupKey = string(c["group"], at(path, "group"));
            int g = -1;
            for (int k = 0; k < 5; ++k)
                if (groupKey == QLatin1String(kGroupKeys[k]))
                    g = k;
            if (g < 0)
                fail(at(path, "group"),
                     QStringLiteral("must be internal, com1, com2, com3 or devices"));
            if (!c.contains("position"))
                fail(at(path, "position"), QStringLiteral("missing"));
            const long long position = integer(c["position"], at(path, "position"), 1, 1 << 20);
            const auto& group = m_snap.Jcmd11Full.groups[static_cast<size_t>(g)];
            auto& rows = m_plan.rows[static_cast<size_t>(g)];
            if (position > static_cast<long long>(group.size()) ||
                position > static_cast<long long>(rows.size()))
                fail(at(path, "position"), QStringLiteral("the gateway has no controller %1 in %2")
                                               .arg(position)
                                               .arg(groupKey));
            if (!seen.insert({g, position}).second)
                fail(at(path, "position"), QStringLiteral("controller listed twice"));
            const ojson& entry =
                m_snap.Jcmd11Full
                    .entries[static_cast<size_t>(group[static_cast<size_t>(position - 1)])];
            ControllerEdit& row = rows[static_cast<size_t>(position - 1)];
            for (const char* key : {"name", "serial_number"}) {
                if (!c.contains(key))
                    continue;
                const QString value = string(c[key], at(path, key));
                QString& field = std::string_view(key) == "name" ? row.name : row.serialNumber;
                // The internal bus controllers have no name or serial code fields.
                if (g == 0 && value != field)
                    fail(at(path, key), QStringLiteral("cannot be changed on the internal bus"));
                field = value;
            }
            if (c.contains("virtual")) {
                const bool on = boolean(c["virtual"], at(path, "virtual"));
                if (row.virt == 2)
                    fail(at(path, "virtual"), QStringLiteral("not a virtual device"));
                row.virt = on ? 1 : 0;
            }
            const bool customCapable = g == 4 && entry.is_object() && entry.contains("Profile");
            for (const char* key : {"custom", "address", "port"})
                if (c.contains(key) && !customCapable)
                    fail(at(path, key), QStringLiteral("not a controller that can be a custom "
                                                       "device"));
            if (c.contains("custom"))
                row.customenab = boolean(c["custom"], at(path, "custom")) ? 1 : 0;
            if (c.contains("address"))
                row.address = QString::number(integer(c["address"], at(path, "address"), 0, 255));
            if (c.contains("port")) {
                const QString port = string(c["port"], at(path, "port"));
                const auto bus = wholeNumber(port);
                if (!validate_ip(port) && !(bus && *bus <= 3 && port == port.trimmed()))
                    fail(at(path, "port"),
                         QStringLiteral("must be a bus number 0 to 3 or a valid IPv4 address"));
                row.port = port;
            }
        }
    }

    void network(const ojson& n) {
        const QString path = QStringLiteral("network");
        only(n, path, {"dhcp", "ip_addr", "subnet_mask", "gateway", "dns", "current_ip_addr"});
        NetworkSettings& net = m_plan.network;
        if (n.contains("dhcp"))
            net.dhcp = boolean(n["dhcp"], at(path, "dhcp"));
        if (n.contains("ip_addr"))
            net.ip = string(n["ip_addr"], at(path, "ip_addr"));
        if (n.contains("subnet_mask"))
            net.netmask = string(n["subnet_mask"], at(path, "subnet_mask"));
        if (n.contains("gateway"))
            net.gateway = string(n["gateway"], at(path, "gateway"));
        if (n.contains("dns")) {
            if (!n["dns"].is_array() || n["dns"].size() != 2)
                fail(at(path, "dns"), QStringLiteral("must be an array of two addresses"));
            net.dns1 = string(n["dns"][0], at(path, "dns[0]"));
            net.dns2 = string(n["dns"][1], at(path, "dns[1]"));
        }
        const QStringList invalid = invalidNetworkFields(net);
        if (!invalid.isEmpty()) {
            QString member = invalid.first();
            if (member == QLatin1String("dns1"))
                member = QStringLiteral("dns[0]");
            else if (member == QLatin1String("dns2"))
                member = QStringLiteral("dns[1]");
            fail(path + QLatin1Char('.') + member,
                 QStringLiteral("not a valid IPv4 address (static addressing)"));
        }
    }

    RtuValues rtuPort(const ojson& p, const QString& path, RtuValues v) {
        if (p.contains("baud_rate")) {
            const long long baud = integer(p["baud_rate"], at(path, "baud_rate"), 0, 1LL << 40);
            if (!kBaudRates.contains(QString::number(baud)) && baud != v.baudRate)
                fail(
                    at(path, "baud_rate"),
                    QStringLiteral("must be one of %1").arg(kBaudRates.join(QStringLiteral(", "))));
            v.baudRate = baud;
        }
        if (p.contains("parity") && !p["parity"].is_null()) {
            const int parity = kParities.indexOf(string(p["parity"], at(path, "parity")));
            if (parity < 0)
                fail(at(path, "parity"), QStringLiteral("must be None, Odd or Even"));
            v.parity = parity;
        }
        if (p.contains("stop_bits"))
            v.stopBits = integer(p["stop_bits"], at(path, "stop_bits"), 1, 2) == 2 ? 20 : 10;
        if (p.contains("timeout"))
            v.timeout = ranged(p["timeout"], at(path, "timeout"), kRtuTimeoutRange);
        if (p.contains("idle_time"))
            v.idleTime = ranged(p["idle_time"], at(path, "idle_time"), kIdleTimeRange);
        return v;
    }

    void modbus(const ojson& m) {
        const QString path = QStringLiteral("modbus");
        if (!m_plan.modbus || !m_modbus)
            fail(path, QStringLiteral("the gateway has no Modbus settings"));
        only(m, path, {"tcp_enable", "operation_mode", "boot_delay", "rtu", "tcp"});
        ModbusSettings& s = *m_plan.modbus;
        if (m.contains("tcp_enable"))
            s.tcpEnable = boolean(m["tcp_enable"], at(path, "tcp_enable")) ? 1 : 0;
        // Switching the TCP server on brings back the gateway's mode; off means Cloud.
        long long mode = s.tcpEnable == 1 && integer(*m_modbus, "operation_mode") != 2 ? 0 : 2;
        if (m.contains("operation_mode")) {
            const QString text = string(m["operation_mode"], at(path, "operation_mode"));
            if (text != QLatin1String("Cloud") && text != QLatin1String("Raw bridge"))
                fail(at(path, "operation_mode"), QStringLiteral("must be Cloud or Raw bridge"));
            mode = text == QLatin1String("Cloud") ? 2 : 0;
            if (mode == 0 && s.tcpEnable != 1)
                fail(at(path, "operation_mode"),
                     QStringLiteral("Raw bridge needs tcp_enable true"));
        }
        s.operationMode = mode;
        if (m.contains("boot_delay"))
            s.bootDelay = ranged(m["boot_delay"], at(path, "boot_delay"), kBootDelayRange);
        if (m.contains("rtu"))
            rtu(m["rtu"], at(path, "rtu"));
        if (m.contains("tcp")) {
            const ojson& t = m["tcp"];
            const QString tpath = at(path, "tcp");
            only(t, tpath, {"port", "conn_timeout", "exception_on_timeout"});
            if (t.contains("port"))
                s.tcpPort = ranged(t["port"], at(tpath, "port"), kTcpPortRange);
            if (t.contains("conn_timeout"))
                s.connTimeout =
                    ranged(t["conn_timeout"], at(tpath, "conn_timeout"), kConnTimeoutRange);
            if (t.contains("exception_on_timeout") && !t["exception_on_timeout"].is_null())
                s.exceptionOnTimeout =
                    boolean(t["exception_on_timeout"], at(tpath, "exception_on_timeout")) ? 1 : 0;
        }
    }

    static long long integer(const ojson& object, const char* key) {
        return object.is_object() && object.contains(key) && object[key].is_number_integer()
                   ? object[key].get<long long>()
                   : 0;
    }

    void rtu(const ojson& list, const QString& path) {
        ModbusSettings& s = *m_plan.modbus;
        if (!list.is_array())
            fail(path, QStringLiteral("must be an array"));
        const int ports = portCount(*m_modbus);
        const auto current = currentPortPosition(*m_modbus);
        std::set<int> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const QString ppath = QStringLiteral("%1[%2]").arg(path).arg(i);
            const ojson& p = list[i];
            only(p, ppath, {"port", "baud_rate", "parity", "stop_bits", "timeout", "idle_time"});
            int position = -1;
            if (p.contains("port") && !p["port"].is_null()) {
                const QString name = string(p["port"], at(ppath, "port"));
                for (int k = 0; k < ports; ++k)
                    if (portName(*m_modbus, k) == name)
                        position = k;
                if (position < 0)
                    fail(at(ppath, "port"), QStringLiteral("the gateway has no port %1").arg(name));
            }
            if (!s.portsRtu) {
                // One set of RTU settings: the current port's.
                if (list.size() != 1 || (position >= 0 && position != current.value_or(-1)))
                    fail(ppath, QStringLiteral("this gateway keeps the settings of its current "
                                               "port only"));
                s.rtu = rtuPort(p, ppath, s.rtu);
                continue;
            }
            if (position < 0)
                fail(at(ppath, "port"), QStringLiteral("missing"));
            if (!seen.insert(position).second)
                fail(at(ppath, "port"), QStringLiteral("port listed twice"));
            storeRtu(*s.portsRtu, position, rtuPort(p, ppath, rtuAt(*s.portsRtu, position)));
        }
        if (s.portsRtu && current)
            s.rtu = rtuAt(*s.portsRtu, *current);
    }

    void clock(const ojson& c) {
        const QString path = QStringLiteral("clock");
        only(c, path, {"daylight_saving", "time_zone", "sync_with_cloud"});
        ClockChoice& clock = m_plan.clock;
        if (c.contains("daylight_saving") && !c["daylight_saving"].is_null()) {
            const int dst =
                option_list.indexOf(string(c["daylight_saving"], at(path, "daylight_saving")));
            if (dst < 0)
                fail(at(path, "daylight_saving"), QStringLiteral("must be one of %1")
                                                      .arg(option_list.join(QStringLiteral(", "))));
            clock.rtcDst = dst;
        }
        const auto reported = timeZoneOf(m_snap.Jcmd13);
        for (const char* key : {"time_zone", "sync_with_cloud"})
            if (c.contains(key) && !reported)
                fail(at(path, key), QStringLiteral("the gateway has no time zone setting"));
        if (c.contains("time_zone")) {
            const QString label = string(c["time_zone"], at(path, "time_zone"));
            if (const auto minutes = minutesOfLabel(label))
                clock.timeZone = *minutes;
            else if (label != offsetText(*reported))
                fail(at(path, "time_zone"),
                     QStringLiteral("must be one of the time zones UTC-12:00 to UTC+13:00"));
        }
        if (c.contains("sync_with_cloud"))
            clock.syncWithCloud = boolean(c["sync_with_cloud"], at(path, "sync_with_cloud"));
    }

    const DeviceSnapshot& m_snap;
    const std::optional<ojson>& m_modbus;
    ApplyPlan& m_plan;
};

int usage(Streams io, const QString& message) {
    printError(io.err, message);
    io.err << "usage: zelvo-cli CONNECTION config get\n"
              "       zelvo-cli CONNECTION config apply FILE [--dry-run]\n";
    return kExitUsage;
}

} // namespace

int runConfig(const QStringList& argsIn, const ConnectionOptions& connection, Streams io) {
    QStringList args = argsIn;
    if (args.isEmpty())
        return usage(io, QStringLiteral("config needs get or apply"));
    const QString command = args.takeFirst();
    bool dryRun = false;
    QString file;
    ojson fileDoc;
    if (command == QLatin1String("get")) {
        if (!args.isEmpty())
            return usage(io, QStringLiteral("config get takes no arguments"));
    } else if (command == QLatin1String("apply")) {
        dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
        if (args.size() != 1)
            return usage(io, QStringLiteral("config apply takes one FILE"));
        file = args.first();
        // The file is read before the gateway is reached: a bad file sends nothing at all.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            printError(io.err, QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
            return kExitFailure;
        }
        fileDoc = ojson::parse(f.readAll().toStdString(), nullptr, false);
        if (fileDoc.is_discarded()) {
            printError(io.err, QStringLiteral("%1: not JSON").arg(file));
            return kExitFailure;
        }
    } else {
        return usage(io, QStringLiteral("unknown config sub-command \"%1\"").arg(command));
    }

    auto [link, status] = connectLink(connection, io, &usage);
    if (!link)
        return status;
    if (connection.kind != ConnectionOptions::Kind::WebSocket && !link->ReadDeviceUSB()) {
        printError(io.err, QStringLiteral("the snapshot does not decode"));
        return kExitLink;
    }
    DeviceSnapshot& snap = link->snapshot();
    const std::optional<ojson> modbus = readModbus(*link);

    ApplyPlan plan;
    plan.rows = rowsFromList(snap.Jcmd11Full);
    if (modbus)
        plan.modbus = modbusFromRecord(*modbus);
    plan.clock = clockFromRecord(snap.Jcmd13);
    plan.network = networkFromRecord(snap.Jcmd21);

    if (command == QLatin1String("get")) {
        io.out << document(snap, plan, modbus).dump(2, ' ', false, ojson::error_handler_t::replace)
               << "\n"
               << std::flush;
        return kExitOk;
    }

    if (const auto error = Overlay(snap, modbus, plan).apply(fileDoc)) {
        printError(io.err, QStringLiteral("%1: %2: %3").arg(file, error->member, error->reason));
        return kExitFailure;
    }
    for (const QString& line : review(snap, plan, modbus.value_or(ojson::object())))
        io.out << line.toStdString() << "\n";
    io.out << std::flush;
    if (dryRun) {
        io.out << "Dry run: nothing was written to the gateway.\n" << std::flush;
        return kExitOk;
    }

    const ApplyResult result = apply(*link, plan);
    if (result.end == ApplyEnd::Stopped) {
        const StepReport& at = *result.stoppedAt;
        QString step = toText(at.step);
        if (at.step == ApplyStep::Controller)
            step += QStringLiteral(" for controller %1").arg(at.index + 1);
        printError(io.err,
                   QStringLiteral("%1: %2 %3").arg(result.message(), step, toText(at.outcome)));
        return kExitFailure;
    }
    io.out << result.message().toStdString() << "\n" << std::flush;
    return kExitOk;
}

} // namespace zelvo::cli
