// Reading a settings file: its JSON from disk, then laid over what a gateway holds, member by
// member, the first refusal naming the member and ending the reading.
#include "settings/documents/settings_reader.h"

#include "zelvo/link/json_read.h"

#include <QCoreApplication>
#include <QFile>
#include <set>

namespace zelvo::settings {

namespace {

// A settings file with a plant file is a few hundred kB at most.
constexpr qsizetype kMaxSettingsFileBytes = 16 * 1024 * 1024;

} // namespace

namespace {

// Lays a settings file over the plan. Every refusal names the member; the first one ends the
// reading and is the result.
class Overlay {
public:
    // Keeps references only, so all three arguments must outlive the object. The plan is changed
    // in place and a refusal does not undo the members already laid over it: after one, the plan
    // is a mixture and must be dropped.
    Overlay(const DeviceSnapshot& snap, const std::optional<ojson>& modbus, ApplyPlan& plan)
        : m_snap(snap), m_modbus(modbus), m_plan(plan) {}

    // The && chain stops at the first step that returns false. Unknown top-level members are
    // looked for before anything is changed, and plant must come before cloud, because plant() may
    // create the cloud settings that cloud() needs.
    std::optional<SettingsError> apply(const ojson& doc) {
        if (!doc.is_object()) {
            fail(QStringLiteral("(document)"),
                 QCoreApplication::translate("settings_file", "must be a JSON object"));
            return m_error;
        }
        // A gateway's kept record is a settings file too: when it was made and the plant
        // password's salted hash are for comparing, and write nothing.
        const bool ok = only(doc, "",
                             {"plant", "plant_file", "cloud", "controllers", "network", "modbus",
                              "clock", "recorded_at", "plant_password_hash"}) &&
                        (!doc.contains("plant") || plant(doc["plant"])) &&
                        (!doc.contains("plant_file") || plantFile(doc["plant_file"])) &&
                        (!doc.contains("cloud") || cloud(doc["cloud"])) &&
                        (!doc.contains("controllers") || controllers(doc["controllers"])) &&
                        (!doc.contains("network") || network(doc["network"])) &&
                        (!doc.contains("modbus") || modbus(doc["modbus"])) &&
                        (!doc.contains("clock") || clock(doc["clock"]));
        // Relies on every false having gone through fail(). A step that returned false without it
        // would leave m_error empty, and the caller would take that for success.
        return ok ? std::nullopt : m_error;
    }

private:
    // Keeps the first refusal; always false, so a caller can `return fail(...)`.
    bool fail(const SettingsError& refused) {
        if (!m_error)
            m_error = refused;
        return false;
    }
    bool fail(const QString& member, const QString& reason) {
        return fail(refusal(member, reason));
    }
    bool only(const ojson& object, const QString& path, const std::vector<std::string>& keys) {
        if (auto refused = unknownMembers(object, path, keys))
            return fail(*refused);
        return true;
    }
    // Reads a group's section through its table; the section may also hold `extra` members,
    // which the caller reads.
    template <class V>
    bool section(const ojson& object, const QString& path, const FieldTable<V>& table, V& values,
                 std::initializer_list<const char*> extra = {}) {
        // The check for unknown members comes before the reading, so a misspelt member leaves
        // `values` as they were. An `extra` member passes this check without being read, so the
        // caller must read it or knowingly leave it.
        std::vector<std::string> keys = fileKeys(table);
        keys.insert(keys.end(), extra.begin(), extra.end());
        if (!only(object, path, keys))
            return false;
        // The refusal names the member within its section only; the path in front makes it
        // complete, as in "modbus.rtu[0]." followed by the member.
        if (auto refused = readSection(table, object, values))
            return fail(path + QLatin1Char('.') + refused->member, refused->reason);
        return true;
    }
    // The first field of the table whose value cannot be written, named below `path`.
    template <class V>
    bool writable(const QString& path, const FieldTable<V>& table, const V& values) {
        // Looks at the resulting values, not at the file, so a value the gateway already held and
        // the file never mentioned can be refused here too.
        if (auto refused = firstRefusal(table, values))
            return fail(path + QLatin1Char('.') + refused->member, refused->reason);
        return true;
    }
    // An empty result means the refusal is already kept; the caller only has to return false.
    std::optional<QString> string(const ojson& v, const QString& member) {
        Result<QString> text = documentText(v, member);
        if (!text) {
            fail(text.error());
            return std::nullopt;
        }
        return std::move(*text);
    }
    bool plant(const ojson& p) {
        const QString path = QStringLiteral("plant");
        // The plan has no plant when the gateway's record was not a valid one. The record is still
        // the starting point, so members the file leaves out keep the gateway's values. Cloud is
        // filled together with it, which lets a cloud section in the same file be taken.
        if (!m_plan.plant) {
            m_plan.plant = plantFromRecord(m_snap.Jcmd19);
            m_plan.cloud = cloudFromRecord(m_snap.Jcmd26);
        }
        if (!section(p, path, plantFields(), *m_plan.plant, {"info"}))
            return false;
        if (auto refused = infoRefusal(p, path))
            return fail(*refused);
        // Needed even when each member of the file was accepted: the starting record may be
        // invalid, and a file that sets only some of its members may leave the rest unfit to
        // write.
        return writable(path, plantFields(), *m_plan.plant);
    }

    bool plantFile(const ojson& f) {
        const QString path = QStringLiteral("plant_file");
        const auto text = string(f, path);
        if (!text)
            return false;
        // Without the abort option Qt skips characters that are not Base64, and a damaged text
        // would be uploaded as a shorter, different plant file.
        const auto bytes = QByteArray::fromBase64Encoding(
            text->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        // An empty text decodes without an error, so the empty result needs its own test.
        if (!bytes || bytes.decoded.isEmpty())
            return fail(path, QCoreApplication::translate("settings_file",
                                                          "must be the plant file in Base64"));
        // Plant name and password stay empty here; overlaySettingsFile() fills them in once the
        // whole document has been laid over the plan.
        m_plan.plantFile = PlantFileUpload{*bytes, {}, {}};
        return true;
    }

    bool cloud(const ojson& c) {
        const QString path = QStringLiteral("cloud");
        // Reached when neither the gateway's record nor the file gave a plant. The section is
        // still read, into a throwaway value, so that a mistake inside it is named before the
        // missing plant is.
        if (!m_plan.cloud) {
            CloudSettings ignored;
            if (!section(c, path, cloudFields(), ignored))
                return false;
            return fail(path,
                        QCoreApplication::translate(
                            "settings_file", "the gateway has no plant name: the plant section "
                                             "must come with it"));
        }
        return section(c, path, cloudFields(), *m_plan.cloud);
    }

    bool controllers(const ojson& list) {
        if (auto refused = readControllersSection(m_snap.Jcmd11Full, list, m_plan.rows))
            return fail(*refused);
        return true;
    }

    bool network(const ojson& n) {
        const QString path = QStringLiteral("network");
        NetworkSettings& net = m_plan.network;
        if (!section(n, path, networkFields(), net, {"current_ip_addr"}))
            return false;
        // `net` already holds the file's values, so this is the file's DHCP choice if it made one
        // and the gateway's otherwise.
        if (net.dhcp)
            return true; // the addresses are the gateway's to choose
        return writable(path, networkFields(), net);
    }

    bool modbus(const ojson& m) {
        const QString path = QStringLiteral("modbus");
        // The plan's settings and the record must both be there: rtu() dereferences the two
        // without testing them again.
        if (!m_plan.modbus || !m_modbus)
            return fail(path, QCoreApplication::translate("settings_file",
                                                          "the gateway has no Modbus settings"));
        ModbusSettings& s = *m_plan.modbus;
        if (!section(m, path, modbusFields(), s, {"rtu", "tcp"}))
            return false;
        // Must follow section(), because it judges s.tcpEnable and s.operationMode as the file
        // left them. A mode given in the file is kept, but a code other than 2 is refused unless
        // tcpEnable is 1: code 2 passes with the server on or off.
        if (!m.contains("operation_mode") || m["operation_mode"].is_null()) {
            // Switching the TCP server on brings back the gateway's mode; off means Cloud.
            s.operationMode = operationModeFor(s.tcpEnable, *m_modbus);
        } else if (s.operationMode != 2 && s.tcpEnable != 1) {
            return fail(
                memberPath(path, "operation_mode"),
                QCoreApplication::translate("settings_file", "Raw bridge needs tcp_enable true"));
        }
        if (m.contains("rtu") && !rtu(m["rtu"], memberPath(path, "rtu")))
            return false;
        return !m.contains("tcp") ||
               section(m["tcp"], memberPath(path, "tcp"), modbusTcpFields(), s);
    }

    bool rtu(const ojson& list, const QString& path) {
        ModbusSettings& s = *m_plan.modbus;
        if (!list.is_array())
            return fail(path, QCoreApplication::translate("settings_file", "must be an array"));
        const int ports = rtuPortCount(*m_modbus);
        const auto current = currentPortPosition(*m_modbus);
        std::set<int> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const QString ppath = QStringLiteral("%1[%2]").arg(path).arg(i);
            const ojson& p = list[i];
            RtuValues ignored;
            if (!section(p, ppath, rtuFields(), ignored, {"port"}))
                return false;
            // Stays -1 when the entry names no port, by a missing member or by null; a name the
            // gateway does not know is refused below.
            int position = -1;
            if (p.contains("port") && !p["port"].is_null()) {
                const auto name = string(p["port"], memberPath(ppath, "port"));
                if (!name)
                    return false;
                for (int k = 0; k < ports; ++k)
                    if (rtuPortName(*m_modbus, k) == *name)
                        position = k;
                if (position < 0)
                    return fail(
                        memberPath(ppath, "port"),
                        QCoreApplication::translate("settings_file", "the gateway has no port %1")
                            .arg(*name));
            }
            // With one set of settings the port name may be left out, but a given one must be the
            // current port. If position 1 is current, an entry for position 1 or without a name
            // passes and one for position 0 is refused. With no known current port any named port
            // is refused, since no position equals -1.
            if (!s.portsRtu) {
                // One set of RTU settings: the current port's.
                if (list.size() != 1 || (position >= 0 && position != current.value_or(-1)))
                    return fail(
                        ppath, QCoreApplication::translate("settings_file",
                                                           "this gateway keeps the settings of its "
                                                           "current port only"));
                if (!section(p, ppath, rtuFields(), s.rtu, {"port"}))
                    return false;
                continue;
            }
            // With settings per port the name is required, as the place in the list does not say
            // which port is meant.
            if (position < 0)
                return fail(memberPath(ppath, "port"),
                            QCoreApplication::translate("settings_file", "missing"));
            // insert() reports false for a position already in the set. Without this test the
            // second entry would silently overwrite the first.
            if (!seen.insert(position).second)
                return fail(memberPath(ppath, "port"),
                            QCoreApplication::translate("settings_file", "port listed twice"));
            // Starts from what the port holds, so members left out keep their values, and ports
            // the file does not list are not touched. The copy is stored only once the whole entry
            // has been accepted.
            RtuValues values = rtuAt(*s.portsRtu, position);
            if (!section(p, ppath, rtuFields(), values, {"port"}))
                return false;
            storeRtu(*s.portsRtu, position, values);
        }
        // s.rtu doubles as the current port's settings, so it is taken afresh after the loop.
        // Otherwise it would still hold the values from before the file.
        if (s.portsRtu && current)
            s.rtu = rtuAt(*s.portsRtu, *current);
        return true;
    }

    bool clock(const ojson& c) {
        const QString path = QStringLiteral("clock");
        ClockChoice& clock = m_plan.clock;
        // settingsDocument() leaves both members out for such a gateway, so its own document
        // passes this test.
        if (!clock.timeZone)
            for (const char* key : {"time_zone", "sync_with_cloud"})
                if (c.is_object() && c.contains(key))
                    return fail(memberPath(path, key),
                                QCoreApplication::translate(
                                    "settings_file", "the gateway has no time zone setting"));
        return section(c, path, clockFields(), clock);
    }

    const DeviceSnapshot& m_snap;
    const std::optional<ojson>& m_modbus;
    ApplyPlan& m_plan;
    std::optional<SettingsError> m_error;
};

} // namespace

Result<ojson> readSettingsFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refusal({}, QCoreApplication::translate("settings_file", "cannot read %1: %2")
                               .arg(path, f.errorString()));
    // One byte more than the limit is asked for, which bounds the memory used and still tells the
    // two cases apart: a file of exactly 16777216 bytes is accepted, and a longer one gives
    // 16777217 bytes and is refused.
    const QByteArray text = f.read(kMaxSettingsFileBytes + 1);
    SettingsError error;
    error.file = path;
    if (text.size() > kMaxSettingsFileBytes) {
        error.reason =
            QCoreApplication::translate("settings_file", "larger than a settings file can be");
        return error;
    }
    // The view points into `text`, which must stay alive until the parse is done.
    const JsonRead read = readJson(std::string_view(text.constData(), size_t(text.size())));
    if (read.value)
        return std::move(*read.value);
    // Only a syntax fault is reported with its byte offset; other faults are given by their name.
    error.reason =
        read.fault == JsonFault::Syntax
            ? QCoreApplication::translate("settings_file", "not JSON (at byte %1)").arg(read.offset)
            : QCoreApplication::translate("settings_file", "not JSON: %1")
                  .arg(QString::fromLatin1(toText(read.fault)));
    return error;
}

Result<Done> overlaySettingsFile(const DeviceSnapshot& snapshot, GatewaySettings& settings,
                                 const ojson& doc) {
    ApplyPlan& plan = settings.plan;
    if (auto error = Overlay(snapshot, settings.modbus, plan).apply(doc))
        return *error;
    // Done after the overlay, so the name and password are the final ones. When the file has no
    // plant section, plan.plant is the one the plan already had, and the plant file goes with
    // that.
    if (plan.plantFile && plan.plant) {
        // The plant file belongs to the plant the file names.
        plan.plantFile->plantName = plan.plant->name;
        plan.plantFile->plantPassword = plan.plant->password;
    } else if (plan.plantFile) {
        // No plant in the plan at all: the upload would have neither a plant name nor a password.
        return refusal(QStringLiteral("plant_file"),
                       QCoreApplication::translate("settings_file", "needs the plant section"));
    }
    return Done();
}

} // namespace zelvo::settings
