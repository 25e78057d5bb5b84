// Status texts, custom-device ports and placing of the controller list.
#include "zelvo/link/controllers.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/numbers.h"
#include "zelvo/link/record.h"

namespace zelvo {

// Translates between the stored form of controllers and what is shown or sent. A custom port is a
// single integer in which one band of codes means a bus and another an IPv4 address, and the port
// functions here must agree on those bands. Typed text goes through customPortValue to an entry
// value and through customPortWireCode to the code, which customPortOf and customPortText turn
// back into text. The remaining functions word a controller's status, tell an empty controller
// list from an unreadable one, and number the controllers across their groups.
QString controllerStatusText(const ojson& entry) {
    // English words, as the command line prints them; the window translates them when shown.
    if (!entry.is_object())
        return QStringLiteral(QT_TRANSLATE_NOOP("controller_status", "Off Line"));
    // Being online wins: a status code is looked at only for a controller that is not.
    if (flagMember(entry, "online"))
        return QStringLiteral(QT_TRANSLATE_NOOP("controller_status", "On Line"));
    const auto code = entry.find("status_code");
    // The type test has to come before get, which throws on a string. A status_code of "1" in
    // quotes therefore falls through to "Off Line".
    if (code != entry.end() && code->is_number_integer() && code->get<qint64>() == 1)
        return QStringLiteral(QT_TRANSLATE_NOOP("controller_status", "Address conflict?"));
    return QStringLiteral(QT_TRANSLATE_NOOP("controller_status", "Off Line"));
}

CustomPort customPortOf(qint64 p) {
    if (p >= kFirstBusCode && p <= kLastBusCode)
        return {QString::number(p - kFirstBusCode), true};
    if (p > kNoCustomPort && p <= kLastAddressCode)
        return {ipv4Text(static_cast<quint32>(p)), true};
    return {QStringLiteral("0"), false};
}

std::optional<qint64> customPortValue(const QString& text) {
    // The address form is tried first; only text that is not one is read as a plain number, which
    // may be a bus number still without its offset.
    if (const auto address = deviceIpv4(text))
        return static_cast<qint64>(*address);
    const auto value = decimalOf(text.trimmed(), 10);
    if (!value || *value > kLastAddressCode)
        return std::nullopt;
    return value;
}

qint64 customPortWireCode(qint64 entryPort) {
    if (entryPort == kNoCustomPort)
        return 0;
    // Values below kNoCustomPort are bus numbers and get the offset that customPortOf takes off
    // again: bus 3 is sent as kFirstBusCode + 3. Larger values are addresses and go out unchanged.
    return entryPort < kNoCustomPort ? entryPort + kFirstBusCode : entryPort;
}

QString customPortText(qint64 portCode) {
    if (portCode >= kFirstBusCode && portCode <= kLastBusCode)
        return QStringLiteral("bus %1").arg(portCode - kFirstBusCode);
    if (portCode > kNoCustomPort && portCode <= kLastAddressCode)
        return ipv4Text(static_cast<quint32>(portCode));
    return QString::number(portCode);
}

bool isCustomPortCode(qint64 portCode) {
    return (portCode >= kFirstBusCode && portCode <= kLastBusCode) ||
           (portCode > kNoCustomPort && portCode <= kLastAddressCode);
}

std::optional<ControllerList> decodeControllerRead(const QString& text,
                                                   const ConsoleSink& console) {
    std::optional<ControllerList> list = JsonDecodeChunk(text, console);
    // A list without entries is believed only if the reply itself says so, as
    // {"arg":{"chunk_num":0}} does. Otherwise the result is nullopt, so a reply that yielded
    // nothing is not taken for a gateway without controllers.
    if (list && list->entries.empty()) {
        // Read through the bounded reader like every other reply: a hostile one stops there.
        const JsonRead read = readJson(text);
        if (!read.value)
            return std::nullopt;
        const ojson& reply = *read.value;
        const bool saysNone =
            reply.is_object() && reply.contains("arg") && reply.at("arg").is_object() &&
            reply.at("arg").contains("chunk_num") && reply.at("arg").at("chunk_num") == 0;
        if (!saysNone)
            return std::nullopt;
    }
    return list;
}

std::vector<PlacedController> placeControllers(const ControllerList& list) {
    std::vector<PlacedController> out;
    // Runs on across groups and starts at 1, while g and d start at 0. Groups {4, 7} and {2} give
    // ordinals 1, 2 and 3, the last with g = 1 and d = 0; an empty group uses up no number.
    int ordinal = 0;
    for (int g = 0; g < int(list.groups.size()); ++g) {
        const std::vector<int>& members = list.groups[size_t(g)];
        for (int d = 0; d < int(members.size()); ++d)
            out.push_back({g, d, ++ordinal, members[size_t(d)]});
    }
    return out;
}

} // namespace zelvo
