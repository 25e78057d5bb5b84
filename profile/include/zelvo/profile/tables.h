#pragma once
// The lookup tables of the profile table's variable rows. Keys match exactly (case and blanks
// included).
#include <QString>
#include <optional>
#include <span>

namespace zelvo::profile {

struct LookupEntry {
    const char* text;
    int code;
};

// "MODBUS_FUNC" -> function code (bits 15-13 of word 0).
std::span<const LookupEntry> modbusrtu();
// "READ_WRITE_PSW" and "READ_WRITE" -> access level.
std::span<const LookupEntry> visib();
// "MASK" -> mask index (bits 7-0 of word 0).
std::span<const LookupEntry> Maskbits();
// "MASK" -> type code (bits 9-7 of word 4, i.e. times 128).
std::span<const LookupEntry> zelvotype();
// "DECIMAL_POINT" -> bits 13-12 of word 4, already shifted.
std::span<const LookupEntry> decimalp();
// "UNIT" -> bits 6-0 of word 4.
std::span<const LookupEntry> unit();
// "TYPE_DATA_LOG" -> word 5.
std::span<const LookupEntry> typedlog();

std::optional<int> lookup(std::span<const LookupEntry> table, const QString& text);
// The keys, quoted and comma-separated, for messages.
QString keysText(std::span<const LookupEntry> table);

// Data-logging flags.
constexpr int D_TRIG = 0x0080;
constexpr int D_ALARM = D_TRIG | 0x0100;
constexpr int D_HACCP = 0x0040;
constexpr int D_AL_HACCP = D_HACCP | D_ALARM;

} // namespace zelvo::profile
