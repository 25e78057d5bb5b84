// The simulated gateway's controller commands: the list (11) and the controller write (12).
#include "core.h"

#include "command_values.h"

#include <cstdint>

namespace zelvo::sim::detail {

namespace {

constexpr int64_t kTwoTo32 = 4294967296LL;

// A port code as the gateway keeps it: a signed 32-bit number.
int64_t gatewayPort(int64_t value) {
    return value >= (kTwoTo32 / 2) ? value - kTwoTo32 : value;
}
// The same code read as unsigned, as the tool groups it.
int64_t unsignedPort(int64_t value) {
    return value < 0 ? value + kTwoTo32 : value;
}
int portGroup(int64_t port) {
    const int64_t p = unsignedPort(port);
    return (p >= 0 && p <= 3) ? static_cast<int>(p) : 4;
}
bool isCustomPort(int64_t port) {
    const int64_t p = unsignedPort(port);
    return (p >= 10 && p <= 13) || p > 255;
}

} // namespace

std::vector<int> controllerOrder(const ojson& controllers) {
    std::vector<int> order;
    if (!controllers.is_array()) {
        return order;
    }
    for (int g = 0; g <= 4; ++g) {
        for (int i = 0; i < static_cast<int>(controllers.size()); ++i) {
            const ojson& e = controllers[i];
            const int64_t port = e.contains("com_port") && e["com_port"].is_number_integer()
                                     ? e["com_port"].get<int64_t>()
                                     : 255;
            if (portGroup(port) == g) {
                order.push_back(i);
            }
        }
    }
    return order;
}

std::vector<QByteArray> GatewayCore::cmd11Chunks() const {
    std::vector<QByteArray> chunks;
    const ojson& list = m_state["controllers"];
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        chunks.push_back(dumpCompact(recordReply(
            11, ojson{{"chunk_num", 0}, {"chunk_index", 0}, {"controllers", ojson::array()}})));
        return chunks;
    }
    for (int i = 0; i < n; ++i) {
        // `controllers` is the last member, so every chunk ends in "}}".
        chunks.push_back(dumpCompact(recordReply(
            11, ojson{{"chunk_num", n}, {"chunk_index", i + 1}, {"controllers", {list[i]}}})));
    }
    return chunks;
}

// Controller write (12): a plain write of one entry, an address hand-out on a bus, or the
// erase of one memory section.
ojson GatewayCore::cmd12(const ojson& arg) {
    if (!arg.is_object() || !isInt(arg, "chunk_num") || !isInt(arg, "chunk_index") ||
        !arg.contains("controllers") || !arg["controllers"].is_array() ||
        arg["controllers"].empty() || !arg["controllers"][0].is_object()) {
        return -1;
    }
    ojson& list = m_state["controllers"];
    const auto index = arg["chunk_index"].get<int64_t>() - 1;
    if (index < 0 || index >= static_cast<int64_t>(list.size()) ||
        arg["chunk_num"].get<int64_t>() <= index) {
        return -1;
    }
    ojson& entry = list[static_cast<size_t>(index)];
    const ojson& req = arg["controllers"][0];
    const int64_t erase = isInt(req, "EraseSection") ? req["EraseSection"].get<int64_t>() : 0;
    switch (erase) {
    case 0:
        break;
    case 10: { // plant data: the plant identity and the plant file
        ojson& plant = m_state["plant"];
        for (const char* key : {"plant_name", "plant_password", "plant_cat", "plant_part_num",
                                "plant_id", "vendor_id"}) {
            if (plant.contains(key)) {
                plant[key] = "";
            }
        }
        m_state["plant_file"] = "";
        return 0;
    }
    case 11: // device configuration: the controller forgets its name, serial code and profile
        entry["unit_name"] = "";
        for (const char* key : {"serial_number", "Profile"}) {
            if (entry.contains(key)) {
                entry[key] = "";
            }
        }
        return 0;
    case 13: // device data recording
        entry["log_records"] = 0;
        return 0;
    default:
        return -1;
    }

    if (!isInt(req, "com_port") || !isInt(req, "device_addr") || !isInt(req, "BleAdd")) {
        return -1;
    }
    const int64_t wirePort = req["com_port"].get<int64_t>();
    const int64_t wireAddr = req["device_addr"].get<int64_t>();
    const int64_t ble = req["BleAdd"].get<int64_t>();
    const int64_t entryPort = isInt(entry, "com_port") ? entry["com_port"].get<int64_t>() : 255;
    const int64_t entryAddr = isInt(entry, "device_addr") ? entry["device_addr"].get<int64_t>() : 0;
    const bool emulated = entry.value("emulated", false) == true;
    const bool customCapable = entry.contains("Profile");

    if (!emulated && !customCapable && ble != 0 && ble != entryAddr && entryPort >= 1 &&
        entryPort <= 3) {
        // Address hand-out: the controller at position BleAdd - 1 of this bus, which does not
        // answer yet, takes the address and comes on line.
        std::vector<size_t> bus;
        for (size_t i = 0; i < list.size(); ++i) {
            if (isInt(list[i], "com_port") && list[i]["com_port"].get<int64_t>() == entryPort) {
                bus.push_back(i);
            }
        }
        if (ble < 1 || ble > static_cast<int64_t>(bus.size())) {
            return -1;
        }
        ojson& target = list[bus[static_cast<size_t>(ble - 1)]];
        if (target.value("online", false) == true) {
            return -1;
        }
        target["device_addr"] = ble;
        target["online"] = true;
        target["status_code"] = 0;
        return 0;
    }

    if (isString(req, "unit_name")) {
        entry["unit_name"] = req["unit_name"];
    }
    if (isString(req, "serial_number") &&
        (entry.contains("serial_number") || !req["serial_number"].get<std::string>().empty())) {
        entry["serial_number"] = req["serial_number"];
    }
    if (req.value("zero_packet", false) == true) {
        entry["packet_recv"] = 0;
        entry["packet_sent"] = 0;
    }
    if (emulated) {
        // A virtual device: `online` switches it on or off.
        if (isBool(req, "online")) {
            entry["online"] = req["online"];
        }
    } else if (customCapable) {
        if (isCustomPort(wirePort)) {
            entry["com_port"] = gatewayPort(wirePort);
            entry["device_addr"] = wireAddr;
        } else if (wirePort == 0) {
            entry["com_port"] = 255; // custom device switched off
            entry["device_addr"] = 0;
        } else {
            return -1;
        }
    }
    // A controller on a bus keeps its port and address: they come from the bus itself.
    return 0;
}

} // namespace zelvo::sim::detail
