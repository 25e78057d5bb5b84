// Status texts, custom-device ports and placing of the controller list.
#include "zelvo/link/controllers.h"

#include "zelvo/link/json_read.h"

namespace zelvo {

namespace {

bool truthy(const ojson& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    return it->is_number() && it->get<double>() != 0.0;
}

} // namespace

QString controllerStatusText(const ojson& entry) {
    if (!entry.is_object())
        return QStringLiteral("Off Line");
    if (truthy(entry, "online"))
        return QStringLiteral("On Line");
    const auto code = entry.find("status_code");
    if (code != entry.end() && code->is_number_integer() && code->get<qint64>() == 1)
        return QStringLiteral("Address conflict?");
    return QStringLiteral("Off Line");
}

CustomPort customPortOf(qint64 p) {
    if (p >= 10 && p <= 13)
        return {QString::number(p - 10), true};
    if (p > 255) {
        const auto v = static_cast<quint32>(p);
        return {QStringLiteral("%1.%2.%3.%4")
                    .arg(v >> 24 & 0xFF)
                    .arg(v >> 16 & 0xFF)
                    .arg(v >> 8 & 0xFF)
                    .arg(v & 0xFF),
                true};
    }
    return {QStringLiteral("0"), false};
}

std::optional<ControllerList> decodeControllerRead(const QString& text,
                                                   const ConsoleSink& console) {
    std::optional<ControllerList> list = JsonDecodeChunk(text, console);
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
    int ordinal = 0;
    for (int g = 0; g < int(list.groups.size()); ++g) {
        const std::vector<int>& members = list.groups[size_t(g)];
        for (int d = 0; d < int(members.size()); ++d)
            out.push_back({g, d, ++ordinal, members[size_t(d)]});
    }
    return out;
}

} // namespace zelvo
