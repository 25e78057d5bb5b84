// The whole-gateway settings document: built from a gateway, read from a file, laid over a
// gateway and written through the apply sequence.
#include "zelvo/settings/settings_file.h"

#include "zelvo/link/json_read.h"
#include "zelvo/settings/plant.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo::settings {

namespace {

// A settings file with a plant file is a few hundred kB at most.
constexpr qsizetype kMaxSettingsFileBytes = 16 * 1024 * 1024;

// `position` counts from 0 in the record's available_ports: with [1, 3], position 1 gives com3. A
// position outside the list, or an entry that is not an integer, gives com?. The overlay matches a
// file's port names against these same texts, so both directions have to use this function.
QString portName(const ojson& record, int position) {
    const ojson ports =
        record.value("modbus_rtu", ojson::object()).value("available_ports", ojson::array());
    if (position >= 0 && static_cast<size_t>(position) < ports.size() &&
        ports[static_cast<size_t>(position)].is_number_integer())
        return QStringLiteral("com%1").arg(ports[static_cast<size_t>(position)].get<long long>());
    return QStringLiteral("com?");
}

// Turns wire codes into the words a file uses: parity 0 to 2 becomes its name and stop bits 20
// becomes 2. A parity code outside that range becomes null, which rtuPort reads as leaving the
// gateway's code alone.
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

// A record without modbus_rtu or available_ports counts 0 ports, because each missing level falls
// back to an empty value.
int portCount(const ojson& record) {
    return static_cast<int>(record.value("modbus_rtu", ojson::object())
                                .value("available_ports", ojson::array())
                                .size());
}

// The members a file cannot ask to change, carried along as information under "info".
ojson plantInfo(const DeviceSnapshot& snap) {
    // The overlay checks that "info" is an object and reads nothing out of it, so these values do
    // not stand in the way when a file from one gateway is laid over another.
    ojson info = ojson::object();
    info["plant_id"] = textOf(snap.Jcmd19, "plant_id").toStdString();
    info["vendor_id"] = textOf(snap.Jcmd19, "vendor_id").toStdString();
    info["device_id"] = textOf(snap.Jcmd19, "curr_controller_id").toStdString();
    info["build"] = textOf(snap.Jcmd10, "build").toStdString();
    info["mac_address"] = textOf(snap.Jcmd21, "wlan_bssid").toStdString();
    return info;
}

// The document for the settings an untouched wizard would write. The plant password and the
// plant file are in it only when `secrets` holds them.
ojson document(const DeviceSnapshot& snap, const ApplyPlan& plan,
               const std::optional<ojson>& modbus, const std::optional<QByteArray>& plantFile,
               bool secrets) {
    // `plan` must be the one built from the same snapshot, as its rows are indexed by the
    // snapshot's groups without a bounds check. The member names here have to match the lists that
    // Overlay accepts, or an exported file would be refused when read back.
    ojson doc = ojson::object();
    const PlantIdentity plant = plantFromRecord(snap.Jcmd19);
    ojson p = ojson::object();
    p["name"] = plant.name.toStdString();
    if (secrets)
        p["password"] = plant.password.toStdString();
    p["category"] = plant.category.toStdString();
    p["device_name"] = plant.unitName.toStdString();
    p["serial_code"] = plant.serialCode.toStdString();
    p["info"] = plantInfo(snap);
    doc["plant"] = p;
    if (plantFile)
        doc["plant_file"] = plantFile->toBase64().toStdString();
    const CloudSettings cloud = cloudFromRecord(snap.Jcmd26);
    doc["cloud"] = ojson{{"default_broker", cloud.useDefaultBroker},
                         {"custom_broker", cloud.customBroker.toStdString()},
                         {"send_all_registers", cloud.sendAllRegisters}};
    doc["controllers"] = ojson::array();
    for (int g = 0; g < 5; ++g) {
        const auto& group = snap.Jcmd11Full.groups[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            const ojson& entry = snap.Jcmd11Full.entries[static_cast<size_t>(group[d])];
            const ControllerEdit& row = plan.rows[static_cast<size_t>(g)][d];
            ojson c = ojson::object();
            c["group"] = settings::groupKey(g).toStdString();
            // Positions count from 1 in the file: the member with index 0 is position 1.
            // Overlay::controller takes the 1 off again.
            c["position"] = d + 1;
            if (g == 0) {
                // The internal bus's names are the gateway's own: information only.
                c["info"] = ojson{{"name", row.name.toStdString()},
                                  {"serial_number", row.serialNumber.toStdString()}};
            } else {
                c["name"] = row.name.toStdString();
                c["serial_number"] = row.serialNumber.toStdString();
            }
            // Left out for a controller that is not a virtual device, because the overlay refuses
            // "virtual" there, even as false.
            if (row.virt != 2)
                c["virtual"] = row.virt == 1;
            // The same test as customCapable in Overlay::controller; the three members would be
            // refused for another controller.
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
    // Needs both the plan's settings and the record, since the port names come from the record.
    if (plan.modbus && modbus) {
        const ModbusSettings& s = *plan.modbus;
        ojson m = ojson::object();
        m["tcp_enable"] = s.tcpEnable == 1;
        m["operation_mode"] = s.operationMode == 2 ? "Cloud" : "Raw bridge";
        m["boot_delay"] = s.bootDelay;
        m["rtu"] = ojson::array();
        // A gateway with per-port settings gets one entry for each listed port. Otherwise there is
        // a single entry for the current port, whose name is null when the current port is not
        // known.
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
        m["tcp"] = ojson::object();
        for (const ModbusField& f : modbusTcpFields())
            m["tcp"][f.fileKey] = fieldDocument(f.form, s.*f.member);
        doc["modbus"] = m;
    }
    ojson clock = ojson::object();
    // A code outside option_list is written as null, which Overlay::clock takes as no change.
    clock["daylight_saving"] =
        plan.clock.rtcDst >= 0 && plan.clock.rtcDst < option_list.size()
            ? ojson(option_list.at(static_cast<int>(plan.clock.rtcDst)).toStdString())
            : ojson(nullptr);
    // The overlay refuses both members on a gateway without a time zone, so they are left out
    // together here.
    if (plan.clock.timeZone) {
        clock["time_zone"] = offsetText(*plan.clock.timeZone).toStdString();
        clock["sync_with_cloud"] = plan.clock.syncWithCloud;
    }
    doc["clock"] = clock;
    return doc;
}

const ModbusField* modbusTcpField(const std::string& fileKey) {
    for (const ModbusField& f : modbusTcpFields())
        if (fileKey == f.fileKey)
            return &f;
    return nullptr;
}

// Lays a settings file over the plan. Every refusal names the member; the first one ends the
// reading and is the result.
class Overlay {
public:
    // All three are kept as references and have to outlive the object. The plan is changed in
    // place, member by member.
    Overlay(const DeviceSnapshot& snap, const std::optional<ojson>& modbus, ApplyPlan& plan)
        : m_snap(snap), m_modbus(modbus), m_plan(plan) {}

    std::optional<SettingsFileError> apply(const ojson& doc) {
        if (!doc.is_object()) {
            fail(QStringLiteral("(document)"), QStringLiteral("must be a JSON object"));
            return m_error;
        }
        // The && chain stops at the first section that refuses. The plant section has to come
        // before cloud: on a gateway without a valid plant record it is what puts m_plan.cloud
        // there, and cloud() refuses without it. Sections absent from the file leave their part of
        // the plan as it is.
        const bool ok =
            only(doc, "",
                 {"plant", "plant_file", "cloud", "controllers", "network", "modbus", "clock"}) &&
            (!doc.contains("plant") || plant(doc["plant"])) &&
            (!doc.contains("plant_file") || plantFile(doc["plant_file"])) &&
            (!doc.contains("cloud") || cloud(doc["cloud"])) &&
            (!doc.contains("controllers") || controllers(doc["controllers"])) &&
            (!doc.contains("network") || network(doc["network"])) &&
            (!doc.contains("modbus") || modbus(doc["modbus"])) &&
            (!doc.contains("clock") || clock(doc["clock"]));
        return ok ? std::nullopt : m_error;
    }

private:
    // Keeps the first refusal; always false, so a caller can `return fail(...)`.
    bool fail(const QString& member, const QString& reason) {
        if (!m_error)
            m_error = SettingsFileError{member, reason};
        return false;
    }
    // Builds the member name used in a refusal: at("network", "dhcp") is network.dhcp, and an
    // empty path leaves just the key.
    static QString at(const QString& path, const char* key) {
        return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + key;
    }
    // Runs before a section's members are read, so a misspelt name is refused rather than silently
    // ignored, and nothing of that section has been set by then.
    bool only(const ojson& object, const QString& path, std::initializer_list<const char*> keys) {
        if (!object.is_object())
            return fail(path, QStringLiteral("must be a JSON object"));
        for (const auto& item : object.items()) {
            bool known = false;
            for (const char* k : keys)
                known = known || item.key() == k;
            if (!known)
                return fail(at(path, item.key().c_str()), QStringLiteral("unknown member"));
        }
        return true;
    }
    std::optional<QString> string(const ojson& v, const QString& member) {
        if (!v.is_string()) {
            fail(member, QStringLiteral("must be a text"));
            return std::nullopt;
        }
        return QString::fromStdString(v.get<std::string>());
    }
    std::optional<bool> boolean(const ojson& v, const QString& member) {
        if (!v.is_boolean()) {
            fail(member, QStringLiteral("must be true or false"));
            return std::nullopt;
        }
        return v.get<bool>();
    }
    std::optional<long long> integer(const ojson& v, const QString& member, long long low,
                                     long long high) {
        if (!v.is_number_integer()) {
            fail(member, QStringLiteral("must be a whole number"));
            return std::nullopt;
        }
        // A large unsigned number would turn negative in the cast to long long. Capping it at 2^62
        // keeps it positive: 2^63 becomes 4611686018427387904, which is then above the upper
        // bounds written out in this class.
        const long long value = v.is_number_unsigned()
                                    ? static_cast<long long>(std::min<unsigned long long>(
                                          v.get<unsigned long long>(), 1ULL << 62))
                                    : v.get<long long>();
        if (value < low || value > high) {
            fail(member, QStringLiteral("must be from %1 to %2").arg(low).arg(high));
            return std::nullopt;
        }
        return value;
    }
    std::optional<long long> ranged(const ojson& v, const QString& member, const Range& range) {
        return integer(v, member, range.low, range.high);
    }
    // What the tool cannot write travels under "info" and is never looked at.
    bool info(const ojson& section, const QString& path) {
        if (section.contains("info") && !section["info"].is_object())
            return fail(at(path, "info"), QStringLiteral("must be a JSON object"));
        return true;
    }
    // Sets `field` from member `key` of `object` when present, as `read` takes it; false on a
    // refusal.
    template <class T, class Read>
    bool present(const ojson& object, const char* key, const QString& path, T& field, Read read) {
        // An absent member keeps what the plan already holds, so a file that names one setting
        // changes that one and leaves the others at the gateway's values.
        if (!object.contains(key))
            return true;
        // `read` has already recorded the refusal when it returns nothing.
        const auto value = read(object[key], at(path, key));
        if (value)
            field = *value;
        return value.has_value();
    }
    bool text(const ojson& object, const char* key, const QString& path, QString& field) {
        return present(object, key, path, field,
                       [this](const ojson& v, const QString& where) { return string(v, where); });
    }
    bool flag(const ojson& object, const char* key, const QString& path, bool& field) {
        return present(object, key, path, field,
                       [this](const ojson& v, const QString& where) { return boolean(v, where); });
    }
    bool number(const ojson& object, const char* key, const QString& path, const Range& range,
                long long& field) {
        return present(object, key, path, field,
                       [this, &range](const ojson& v, const QString& where) {
                           return ranged(v, where, range);
                       });
    }

    bool plant(const ojson& p) {
        const QString path = QStringLiteral("plant");
        if (!only(p, path, {"name", "password", "category", "device_name", "serial_code", "info"}))
            return false;
        // The gateway's own record was not valid, so readGatewaySettings left both out. They start
        // from the records anyway, and the members of the file then complete them.
        if (!m_plan.plant) {
            m_plan.plant = plantFromRecord(m_snap.Jcmd19);
            m_plan.cloud = cloudFromRecord(m_snap.Jcmd26);
        }
        PlantIdentity& plant = *m_plan.plant;
        const bool read = text(p, "name", path, plant.name) &&
                          text(p, "password", path, plant.password) &&
                          text(p, "category", path, plant.category) &&
                          text(p, "device_name", path, plant.unitName) &&
                          text(p, "serial_code", path, plant.serialCode) && info(p, path);
        if (!read)
            return false;
        // Checked after the merge, so the whole identity counts: a section without "password" is
        // refused when the gateway's record has none either.
        const PlantCheck check = checkPlant(plant);
        if (!check.name)
            return fail(at(path, "name"),
                        QStringLiteral("must be 1 to 20 bytes without # / \" or '"));
        if (!check.password)
            return fail(at(path, "password"), QStringLiteral("must not be empty"));
        if (!check.unitName)
            return fail(at(path, "device_name"), QStringLiteral("must not be empty"));
        return true;
    }

    bool plantFile(const ojson& f) {
        const QString path = QStringLiteral("plant_file");
        const auto text = string(f, path);
        if (!text)
            return false;
        // The strict option makes a stray character an error; the lenient default would skip it
        // and yield other bytes.
        const auto bytes = QByteArray::fromBase64Encoding(
            text->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty())
            return fail(path, QStringLiteral("must be the plant file in Base64"));
        // The plant's name and password stay empty here and are filled in by overlaySettingsFile
        // once the whole file has been read.
        m_plan.plantFile = PlantFileUpload{*bytes, {}, {}};
        return true;
    }

    bool cloud(const ojson& c) {
        const QString path = QStringLiteral("cloud");
        if (!only(c, path, {"default_broker", "custom_broker", "send_all_registers"}))
            return false;
        // m_plan.cloud is set together with m_plan.plant, by readGatewaySettings or by plant(), so
        // an empty one means there is no valid plant to go with.
        if (!m_plan.cloud)
            return fail(path, QStringLiteral("the gateway has no plant name: the plant section "
                                             "must come with it"));
        CloudSettings& cloud = *m_plan.cloud;
        return flag(c, "default_broker", path, cloud.useDefaultBroker) &&
               text(c, "custom_broker", path, cloud.customBroker) &&
               flag(c, "send_all_registers", path, cloud.sendAllRegisters);
    }

    bool controllers(const ojson& list) {
        if (!list.is_array())
            return fail(QStringLiteral("controllers"), QStringLiteral("must be an array"));
        // Holds group and position of the controllers read so far, to refuse a second entry for
        // one of them.
        std::set<std::pair<int, long long>> seen;
        for (size_t i = 0; i < list.size(); ++i)
            if (!controller(list[i], QStringLiteral("controllers[%1]").arg(i), seen))
                return false;
        return true;
    }

    bool controller(const ojson& c, const QString& path,
                    std::set<std::pair<int, long long>>& seen) {
        if (!only(c, path,
                  {"group", "position", "name", "serial_number", "virtual", "custom", "address",
                   "port", "info"}) ||
            !info(c, path))
            return false;
        if (!c.contains("group"))
            return fail(at(path, "group"), QStringLiteral("missing"));
        const auto groupKey = string(c["group"], at(path, "group"));
        if (!groupKey)
            return false;
        int g = -1;
        for (int k = 0; k < 5; ++k)
            if (*groupKey == settings::groupKey(k))
                g = k;
        if (g < 0)
            return fail(at(path, "group"),
                        QStringLiteral("must be internal, com1, com2, com3 or devices"));
        if (!c.contains("position"))
            return fail(at(path, "position"), QStringLiteral("missing"));
        const auto position = integer(c["position"], at(path, "position"), 1, 1 << 20);
        if (!position)
            return false;
        const auto& group = m_snap.Jcmd11Full.groups[static_cast<size_t>(g)];
        auto& rows = m_plan.rows[static_cast<size_t>(g)];
        // The position indexes both lists below, so it is checked against both. Position 3 in a
        // group of 2 is refused here.
        if (*position > static_cast<long long>(group.size()) ||
            *position > static_cast<long long>(rows.size()))
            return fail(at(path, "position"),
                        QStringLiteral("the gateway has no controller %1 in %2")
                            .arg(*position)
                            .arg(*groupKey));
        if (!seen.insert({g, *position}).second)
            return fail(at(path, "position"), QStringLiteral("controller listed twice"));
        const ojson& entry =
            m_snap.Jcmd11Full
                .entries[static_cast<size_t>(group[static_cast<size_t>(*position - 1)])];
        ControllerEdit& row = rows[static_cast<size_t>(*position - 1)];
        for (const char* key : {"name", "serial_number"}) {
            if (!c.contains(key))
                continue;
            const auto value = string(c[key], at(path, key));
            if (!value)
                return false;
            QString& field = std::string_view(key) == "name" ? row.name : row.serialNumber;
            // The internal bus controllers have no name or serial code fields.
            if (g == 0 && *value != field)
                return fail(at(path, key), QStringLiteral("cannot be changed on the internal bus"));
            // On the internal bus the value is equal at this point, so naming an unchanged
            // controller is accepted.
            field = *value;
        }
        if (c.contains("virtual")) {
            const auto on = boolean(c["virtual"], at(path, "virtual"));
            if (!on)
                return false;
            // Code 2 marks a controller that is not virtual; a file can switch a virtual device on
            // or off but cannot turn a controller into one.
            if (row.virt == 2)
                return fail(at(path, "virtual"), QStringLiteral("not a virtual device"));
            row.virt = *on ? 1 : 0;
        }
        // Custom settings exist for the last group alone, and there just for entries with a
        // "Profile". All three names are tested before one is taken over, so this refusal leaves
        // those fields untouched.
        const bool customCapable = g == 4 && entry.is_object() && entry.contains("Profile");
        for (const char* key : {"custom", "address", "port"})
            if (c.contains(key) && !customCapable)
                return fail(at(path, key),
                            QStringLiteral("not a controller that can be a custom device"));
        if (c.contains("custom")) {
            const auto custom = boolean(c["custom"], at(path, "custom"));
            if (!custom)
                return false;
            row.customenab = *custom ? 1 : 0;
        }
        if (c.contains("address")) {
            const auto address = integer(c["address"], at(path, "address"), 0, 255);
            if (!address)
                return false;
            row.address = QString::number(*address);
        }
        if (c.contains("port")) {
            const auto port = string(c["port"], at(path, "port"));
            if (!port)
                return false;
            const auto bus = wholeNumber(*port);
            // An IPv4 address or a bus number is taken. The comparison with trimmed() refuses " 2"
            // even if wholeNumber reads it as 2, so a bus number is stored in the row without
            // spaces around it.
            if (!validate_ip(*port) && !(bus && *bus <= 3 && *port == port->trimmed()))
                return fail(at(path, "port"),
                            QStringLiteral("must be a bus number 0 to 3 or a valid IPv4 address"));
            row.port = *port;
        }
        return true;
    }

    bool network(const ojson& n) {
        const QString path = QStringLiteral("network");
        if (!only(n, path, {"dhcp", "ip_addr", "subnet_mask", "gateway", "dns", "current_ip_addr"}))
            return false;
        NetworkSettings& net = m_plan.network;
        if (!flag(n, "dhcp", path, net.dhcp) || !text(n, "ip_addr", path, net.ip) ||
            !text(n, "subnet_mask", path, net.netmask) || !text(n, "gateway", path, net.gateway))
            return false;
        if (n.contains("dns")) {
            if (!n["dns"].is_array() || n["dns"].size() != 2)
                return fail(at(path, "dns"), QStringLiteral("must be an array of two addresses"));
            const auto first = string(n["dns"][0], at(path, "dns[0]"));
            // The second address is not read once the first has been refused, and both are stored
            // together, so dns1 and dns2 change as a pair.
            const auto second = first ? string(n["dns"][1], at(path, "dns[1]")) : std::nullopt;
            if (!second)
                return false;
            net.dns1 = *first;
            net.dns2 = *second;
        }
        // The check runs on the merged settings, not just on what the file names: a file that
        // turns DHCP off can be refused over an address it does not mention.
        const QStringList invalid = invalidNetworkFields(net);
        if (!invalid.isEmpty()) {
            // The first bad field is reported. The check's own names dns1 and dns2 are turned into
            // the file's: dns2 becomes network.dns[1].
            QString member = invalid.first();
            if (member == QLatin1String("dns1"))
                member = QStringLiteral("dns[0]");
            else if (member == QLatin1String("dns2"))
                member = QStringLiteral("dns[1]");
            return fail(path + QLatin1Char('.') + member,
                        QStringLiteral("not a valid IPv4 address (static addressing)"));
        }
        return true;
    }

    bool rtuPort(const ojson& p, const QString& path, RtuValues& v) {
        if (p.contains("baud_rate")) {
            const auto baud = integer(p["baud_rate"], at(path, "baud_rate"), 0, 1LL << 40);
            if (!baud)
                return false;
            // A rate outside the list passes if the port already has it, so a file exported from a
            // gateway with an unusual rate can be laid over it again.
            if (!kBaudRates.contains(QString::number(*baud)) && *baud != v.baudRate)
                return fail(
                    at(path, "baud_rate"),
                    QStringLiteral("must be one of %1").arg(kBaudRates.join(QStringLiteral(", "))));
            v.baudRate = *baud;
        }
        // Null comes from an export whose parity code had no name; it keeps the code in `v`.
        if (p.contains("parity") && !p["parity"].is_null()) {
            const auto name = string(p["parity"], at(path, "parity"));
            if (!name)
                return false;
            const int parity = kParities.indexOf(*name);
            if (parity < 0)
                return fail(at(path, "parity"), QStringLiteral("must be None, Odd or Even"));
            v.parity = parity;
        }
        if (p.contains("stop_bits")) {
            const auto bits = integer(p["stop_bits"], at(path, "stop_bits"), 1, 2);
            if (!bits)
                return false;
            // The wire codes are 10 for 1 stop bit and 20 for 2, the reverse of rtuDocument.
            v.stopBits = *bits == 2 ? 20 : 10;
        }
        return number(p, "timeout", path, kRtuTimeoutRange, v.timeout) &&
               number(p, "idle_time", path, kIdleTimeRange, v.idleTime);
    }

    bool modbus(const ojson& m) {
        const QString path = QStringLiteral("modbus");
        // Modbus settings are in the plan only if the gateway's record could be read, and a file
        // cannot supply them from nothing.
        if (!m_plan.modbus || !m_modbus)
            return fail(path, QStringLiteral("the gateway has no Modbus settings"));
        if (!only(m, path, {"tcp_enable", "operation_mode", "boot_delay", "rtu", "tcp"}))
            return false;
        ModbusSettings& s = *m_plan.modbus;
        if (m.contains("tcp_enable")) {
            const auto on = boolean(m["tcp_enable"], at(path, "tcp_enable"));
            if (!on)
                return false;
            s.tcpEnable = *on ? 1 : 0;
        }
        // Switching the TCP server on brings back the gateway's mode; off means Cloud.
        long long mode =
            s.tcpEnable == 1 && integerMember(*m_modbus, "operation_mode").value_or(0) != 2 ? 0 : 2;
        // An explicit mode replaces the derived one. Raw bridge is refused while the TCP server is
        // off, judged by the tcp_enable just read or, without it, by the gateway's. For example,
        // {"operation_mode": "Raw bridge"} alone fails on a gateway with the server off.
        if (m.contains("operation_mode")) {
            const auto text = string(m["operation_mode"], at(path, "operation_mode"));
            if (!text)
                return false;
            if (*text != QLatin1String("Cloud") && *text != QLatin1String("Raw bridge"))
                return fail(at(path, "operation_mode"),
                            QStringLiteral("must be Cloud or Raw bridge"));
            mode = *text == QLatin1String("Cloud") ? 2 : 0;
            if (mode == 0 && s.tcpEnable != 1)
                return fail(at(path, "operation_mode"),
                            QStringLiteral("Raw bridge needs tcp_enable true"));
        }
        // Stored even when the file names neither member, so s.operationMode agrees with
        // tcpEnable: server off gives 2.
        s.operationMode = mode;
        if (!number(m, "boot_delay", path, kBootDelayRange, s.bootDelay))
            return false;
        if (m.contains("rtu") && !rtu(m["rtu"], at(path, "rtu")))
            return false;
        return !m.contains("tcp") || tcp(m["tcp"], at(path, "tcp"));
    }

    bool tcp(const ojson& t, const QString& path) {
        ModbusSettings& s = *m_plan.modbus;
        if (!t.is_object())
            return fail(path, QStringLiteral("must be a JSON object"));
        for (const auto& item : t.items())
            if (!modbusTcpField(item.key()))
                return fail(at(path, item.key().c_str()), QStringLiteral("unknown member"));
        for (const ModbusField& f : modbusTcpFields()) {
            if (!t.contains(f.fileKey))
                continue;
            const ojson& v = t[f.fileKey];
            if (f.form == FieldForm::Number) {
                if (!number(t, f.fileKey, path, f.range, s.*f.member))
                    return false;
            } else if (!v.is_null()) { // null: the gateway's own code stays
                const auto on = boolean(v, at(path, f.fileKey));
                if (!on)
                    return false;
                s.*f.member = *on ? 1 : 0;
            }
        }
        return true;
    }

    bool rtu(const ojson& list, const QString& path) {
        ModbusSettings& s = *m_plan.modbus;
        if (!list.is_array())
            return fail(path, QStringLiteral("must be an array"));
        const int ports = portCount(*m_modbus);
        const auto current = currentPortPosition(*m_modbus);
        std::set<int> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const QString ppath = QStringLiteral("%1[%2]").arg(path).arg(i);
            const ojson& p = list[i];
            if (!only(p, ppath,
                      {"port", "baud_rate", "parity", "stop_bits", "timeout", "idle_time"}))
                return false;
            int position = -1;
            if (p.contains("port") && !p["port"].is_null()) {
                const auto name = string(p["port"], at(ppath, "port"));
                if (!name)
                    return false;
                for (int k = 0; k < ports; ++k)
                    if (portName(*m_modbus, k) == *name)
                        position = k;
                if (position < 0)
                    return fail(at(ppath, "port"),
                                QStringLiteral("the gateway has no port %1").arg(*name));
            }
            // A port may be left out or null here, as the current one is meant; a named port has
            // to be that one. An empty list passes, since this test stands inside the loop.
            if (!s.portsRtu) {
                // One set of RTU settings: the current port's.
                if (list.size() != 1 || (position >= 0 && position != current.value_or(-1)))
                    return fail(ppath, QStringLiteral("this gateway keeps the settings of its "
                                                      "current port only"));
                if (!rtuPort(p, ppath, s.rtu))
                    return false;
                continue;
            }
            if (position < 0)
                return fail(at(ppath, "port"), QStringLiteral("missing"));
            if (!seen.insert(position).second)
                return fail(at(ppath, "port"), QStringLiteral("port listed twice"));
            // The entry starts from the port's present values, so members it leaves out are kept,
            // and goes back into portsRtu after the whole entry was accepted.
            RtuValues values = rtuAt(*s.portsRtu, position);
            if (!rtuPort(p, ppath, values))
                return false;
            storeRtu(*s.portsRtu, position, values);
        }
        // The single set mirrors the current port, so it is taken again from the list after the
        // edits.
        if (s.portsRtu && current)
            s.rtu = rtuAt(*s.portsRtu, *current);
        return true;
    }

    bool clock(const ojson& c) {
        const QString path = QStringLiteral("clock");
        if (!only(c, path, {"daylight_saving", "time_zone", "sync_with_cloud"}))
            return false;
        ClockChoice& clock = m_plan.clock;
        if (c.contains("daylight_saving") && !c["daylight_saving"].is_null()) {
            const auto name = string(c["daylight_saving"], at(path, "daylight_saving"));
            if (!name)
                return false;
            const int dst = option_list.indexOf(*name);
            if (dst < 0)
                return fail(at(path, "daylight_saving"),
                            QStringLiteral("must be one of %1")
                                .arg(option_list.join(QStringLiteral(", "))));
            clock.rtcDst = dst;
        }
        // Both members are refused when the gateway reported no time zone. That also makes sure
        // `reported` holds a value where it is dereferenced below.
        const auto reported = timeZoneOf(m_snap.Jcmd13);
        for (const char* key : {"time_zone", "sync_with_cloud"})
            if (c.contains(key) && !reported)
                return fail(at(path, key), QStringLiteral("the gateway has no time zone setting"));
        if (c.contains("time_zone")) {
            const auto label = string(c["time_zone"], at(path, "time_zone"));
            if (!label)
                return false;
            // A label that minutesOfLabel does not know is still accepted if it is the text of the
            // gateway's present offset, as an export writes it; the plan's time zone then stays as
            // it is.
            if (const auto minutes = minutesOfLabel(*label))
                clock.timeZone = *minutes;
            else if (*label != offsetText(*reported))
                return fail(at(path, "time_zone"),
                            QStringLiteral("must be one of the time zones UTC-12:00 to UTC+13:00"));
        }
        return flag(c, "sync_with_cloud", path, clock.syncWithCloud);
    }

    const DeviceSnapshot& m_snap;
    const std::optional<ojson>& m_modbus;
    ApplyPlan& m_plan;
    std::optional<SettingsFileError> m_error;
};

} // namespace

// Builds the plan from the gateway's own settings, as the base for an export or an overlay. The
// Modbus record is requested over the link here; the rest comes from link.snapshot(), which has to
// be filled already.
GatewaySettings readGatewaySettings(Link& link) {
    const DeviceSnapshot& snap = link.snapshot();
    GatewaySettings s;
    s.modbus = readModbusRecord(link);
    ApplyPlan& plan = s.plan;
    // Plant and cloud are written back whenever the gateway's own plant record is a valid one
    // (or the file brings one).
    if (checkPlant(plantFromRecord(snap.Jcmd19)).ok()) {
        plan.plant = plantFromRecord(snap.Jcmd19);
        plan.cloud = cloudFromRecord(snap.Jcmd26);
    }
    plan.rows = rowsFromList(snap.Jcmd11Full);
    // Without a record plan.modbus stays empty: no Modbus write is sent and apply() ends without a
    // restart.
    if (s.modbus)
        plan.modbus = modbusFromRecord(*s.modbus);
    plan.clock = clockFromRecord(snap.Jcmd13);
    plan.network = networkFromRecord(snap.Jcmd21);
    return s;
}

QString plantFileNotRead() {
    return QStringLiteral("the gateway's plant file (command 35) could not be read");
}

// With `secrets`, a plant file that cannot be read makes the whole result empty, so a backup does
// not quietly lack it. Without `secrets` the export is not attempted.
std::optional<ojson> gatewayDocument(Link& link, bool secrets) {
    const GatewaySettings s = readGatewaySettings(link);
    std::optional<QByteArray> plantFile;
    if (secrets) {
        plantFile = exportPlantFile(link);
        if (!plantFile)
            return std::nullopt;
    }
    return document(link.snapshot(), s.plan, s.modbus, plantFile, secrets);
}

SettingsFileRead readSettingsFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(path, f.errorString())};
    // Reading one byte past the limit tells a file that is too large from one that fits exactly,
    // without loading the rest: at most 16777217 bytes are read.
    const QByteArray text = f.read(kMaxSettingsFileBytes + 1);
    if (text.size() > kMaxSettingsFileBytes)
        return {std::nullopt, QStringLiteral("%1: larger than a settings file can be").arg(path)};
    const JsonRead read = readJson(std::string_view(text.constData(), size_t(text.size())));
    if (!read.value)
        return {std::nullopt,
                read.fault == JsonFault::Syntax
                    ? QStringLiteral("%1: not JSON (at byte %2)").arg(path).arg(read.offset)
                    : QStringLiteral("%1: not JSON: %2")
                          .arg(path, QString::fromLatin1(toText(read.fault)))};
    return {*read.value, {}};
}

std::optional<SettingsFileError> overlaySettingsFile(const DeviceSnapshot& snapshot,
                                                     GatewaySettings& settings, const ojson& doc) {
    ApplyPlan& plan = settings.plan;
    // A refusal can come after earlier members were stored, so the plan is then half changed and
    // must not be applied; applySettingsFile returns without using it.
    if (auto error = Overlay(snapshot, settings.modbus, plan).apply(doc))
        return error;
    // plan.plant may come from the file or, when that has no plant section, from a valid record on
    // the gateway.
    if (plan.plantFile && plan.plant) {
        // The plant file belongs to the plant the file names.
        plan.plantFile->plantName = plan.plant->name;
        plan.plantFile->plantPassword = plan.plant->password;
    } else if (plan.plantFile) {
        return SettingsFileError{QStringLiteral("plant_file"),
                                 QStringLiteral("needs the plant section")};
    }
    return std::nullopt;
}

// Reads the gateway's settings, lays the file over them, reviews and then applies. A refusal ends
// it before anything is written. `applied` is set by a real run alone, whether that run finished
// or stopped.
SettingsApplyResult applySettingsFile(Link& link, const ojson& doc, bool dryRun,
                                      const SettingsApplyHooks& hooks) {
    SettingsApplyResult result;
    GatewaySettings settings = readGatewaySettings(link);
    const DeviceSnapshot& snap = link.snapshot();
    result.refused = overlaySettingsFile(snap, settings, doc);
    if (result.refused)
        return result;
    // The review has to come before apply(), which edits the link's snapshot in place; afterwards
    // the controllers would compare as unchanged. The empty object passed without a record is not
    // looked at, as plan.modbus is then empty too.
    result.review = review(snap, settings.plan, settings.modbus.value_or(ojson::object()));
    if (hooks.reviewed)
        hooks.reviewed(result.review);
    if (!dryRun)
        result.applied = apply(link, settings.plan, hooks.apply);
    return result;
}

std::optional<QString> writeSettingsDocument(const QString& path, const QByteArray& text,
                                             bool secrets) {
    // The text goes into a temporary file in the target's own directory, which replaces the target
    // by rename() at the end: /data/gw.json is written as /data/.gw.json. plus six characters. The
    // same directory keeps both on one file system, which rename() needs, and a failure before
    // that leaves an existing file as it was.
    const QFileInfo info(path);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data()); // mode 0600 from the start
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // `error` is passed in as a value because close() and unlink() may change errno before the
    // text is made.
    const auto failed = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    };
    if (!secrets) {
        // The umask can only be read by setting it, so it is set and put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // fchmod() does not apply the umask by itself. With a umask of 022 this gives 0666 & ~022
        // = 0644, the mode an ordinarily created file would have; with `secrets` it stays 0600.
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return failed(errno);
    }
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so EIO is reported in its place.
        if (n <= 0)
            return failed(n < 0 ? errno : EIO);
        // write() may take fewer bytes than asked; the loop goes on behind those.
        done += n;
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        return failed(errno);
    // failed() is not used from here on, because the descriptor must not be closed a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return std::nullopt;
}

} // namespace zelvo::settings
