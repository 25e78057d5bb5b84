// The whole-gateway settings document built from a gateway: what `config get` writes.
#include "settings/documents/settings_file.h"

#include "settings/groups/gateway_info.h"

#include <QCoreApplication>

namespace zelvo::settings {

namespace {

// The members a file cannot ask to change, carried along as information under "info".
ojson plantInfo(const DeviceSnapshot& snap) {
    ojson info = ojson::object();
    info["plant_id"] = textOf(snap.Jcmd19, "plant_id").toStdString();
    info["vendor_id"] = textOf(snap.Jcmd19, "vendor_id").toStdString();
    info["device_id"] = textOf(snap.Jcmd19, "curr_controller_id").toStdString();
    info["build"] = textOf(snap.Jcmd10, "build").toStdString();
    info["mac_address"] = gatewayMacAddress(snap).toStdString();
    return info;
}

} // namespace

ojson settingsDocument(const DeviceSnapshot& snap, const ApplyPlan& plan,
                       const std::optional<ojson>& modbus,
                       const std::optional<QByteArray>& plantFile, bool secrets) {
    ojson doc = ojson::object();
    // A plan from untouchedPlan() has no plant when the gateway's own record fails checkPlant().
    // The record's values are then written as they stand, so the section is there even for a plant
    // that was never set up properly.
    ojson p =
        sectionDocument(plantFields(), plan.plant.value_or(plantFromRecord(snap.Jcmd19)), secrets);
    // Added after the table's members because no table field describes it. Overlay::plant() names
    // "info" as an extra member; under another key the document would be refused on reading.
    p["info"] = plantInfo(snap);
    doc["plant"] = p;
    // Whether the member appears depends on the optional alone, not on `secrets`;
    // gatewayDocument() fills it only when secrets are asked for.
    if (plantFile)
        doc["plant_file"] = plantFile->toBase64().toStdString();
    doc["cloud"] =
        sectionDocument(cloudFields(), plan.cloud.value_or(cloudFromRecord(snap.Jcmd26)), false);
    doc["controllers"] = controllersDocument(snap.Jcmd11Full, plan.rows);
    doc["network"] = sectionDocument(networkFields(), plan.network, false);
    // Information only: Overlay::network() accepts this member and takes nothing from it.
    doc["network"]["current_ip_addr"] = snap.Jcmd21.value("ip_addr", "");
    // The values come from the plan, but the number of ports and their names are only in the
    // record, so both are needed.
    if (plan.modbus && modbus) {
        const ModbusSettings& s = *plan.modbus;
        ojson m = sectionDocument(modbusFields(), s, false);
        m["rtu"] = ojson::array();
        // Two shapes, which Overlay::rtu() reads back: a gateway with settings per port gets one
        // entry for each port (two ports, two entries), any other gateway a single entry for its
        // current port.
        if (s.portsRtu) {
            const int n = rtuPortCount(*modbus);
            for (int i = 0; i < n; ++i) {
                ojson p = ojson{{"port", rtuPortName(*modbus, i).toStdString()}};
                p.update(sectionDocument(rtuFields(), rtuAt(*s.portsRtu, i), false));
                m["rtu"].push_back(p);
            }
        } else {
            const auto current = currentPortPosition(*modbus);
            // An unknown current port is written as null. Overlay::rtu() treats null like a
            // missing name, so the entry can still be read back.
            ojson p = ojson{{"port", current ? ojson(rtuPortName(*modbus, *current).toStdString())
                                             : ojson(nullptr)}};
            p.update(sectionDocument(rtuFields(), s.rtu, false));
            m["rtu"].push_back(p);
        }
        // The TCP values sit in the same ModbusSettings; only the document nests them, through a
        // table of their own.
        m["tcp"] = sectionDocument(modbusTcpFields(), s, false);
        doc["modbus"] = m;
    }
    ojson clock = sectionDocument(clockFields(), plan.clock, false);
    // Overlay::clock() refuses either member for a gateway without a time zone, whatever its
    // value. Left in, they would make the gateway's own document impossible to restore.
    if (!plan.clock.timeZone) {
        clock.erase("time_zone");
        clock.erase("sync_with_cloud");
    }
    doc["clock"] = clock;
    return doc;
}

ApplyPlan untouchedPlan(const DeviceSnapshot& snap, const std::optional<ojson>& modbus) {
    ApplyPlan plan;
    // Plant and cloud are written back whenever the gateway's own plant record is a valid one
    // (or the file brings one).
    if (checkPlant(plantFromRecord(snap.Jcmd19)).ok()) {
        plan.plant = plantFromRecord(snap.Jcmd19);
        plan.cloud = cloudFromRecord(snap.Jcmd26);
    }
    plan.rows = rowsFromList(snap.Jcmd11Full);
    // Without a record plan.modbus stays empty, which settingsDocument() and Overlay::modbus()
    // take as a gateway without Modbus settings.
    if (modbus)
        plan.modbus = modbusFromRecord(*modbus);
    plan.clock = clockFromRecord(snap.Jcmd13);
    plan.network = networkFromRecord(snap.Jcmd21);
    return plan;
}

Result<GatewaySettings> readGatewaySettings(Link& link) {
    // Two levels: a failed read ends here with an error, while a read that found no Modbus
    // settings succeeds with an empty record and goes on.
    const Result<ModbusRecord> modbus = readModbusRecord(link);
    if (!modbus) {
        SettingsError error = modbus.error();
        // Only the reason is replaced; the rest of the error is passed on. An error that carries
        // no link failure is worded as NoConnection.
        error.reason = modbusNotRead(error.link.value_or(LinkFailure::NoConnection));
        return error;
    }
    GatewaySettings s;
    s.modbus = *modbus;
    s.plan = untouchedPlan(link.snapshot(), s.modbus);
    return s;
}

QString plantFileNotRead() {
    return QCoreApplication::translate("settings_file",
                                       "the gateway's plant file (command 35) could not be read");
}

QString modbusNotRead(LinkFailure failure, Wording wording) {
    // The commissioning report writes it in English whatever language the window shows.
    return say(wording, "settings_file",
               QT_TRANSLATE_NOOP("settings_file", "the gateway's Modbus settings (command 36) "
                                                  "could not be read in 3 tries: %1"))
        .arg(wording == Wording::Shown ? toText(failure) : toEnglish(failure));
}

Result<ojson> gatewayDocument(Link& link, bool secrets) {
    const Result<GatewaySettings> s = readGatewaySettings(link);
    if (!s)
        return s.error();
    std::optional<QByteArray> plantFile;
    // The plant file is asked for only when it will be written, so a document without secrets
    // costs no exchange for it and cannot fail on it.
    if (secrets) {
        Result<QByteArray> exported = exportPlantFile(link);
        if (!exported) {
            SettingsError error = exported.error();
            error.reason = plantFileNotRead();
            return error;
        }
        plantFile = std::move(*exported);
    }
    return settingsDocument(link.snapshot(), s->plan, s->modbus, plantFile, secrets);
}

} // namespace zelvo::settings
