// The profile compiler's lookup tables: workbook words to the codes a profile row packs.
#include "zelvo/profile/tables.h"

#include <QStringList>

namespace zelvo::profile {

namespace {

// Maps the wording of workbook cells to integer codes and hands each table out as a span over
// static storage, so the spans never dangle. lookup() scans a table for a cell's text, and
// keysText() lists the same keys for the error message when nothing matches.
// LoadMyProfile::fillrow shifts and ORs several of these codes into shared words, so a new code
// must stay within the bits its field has there.
constexpr LookupEntry kModbusrtu[] = {
    {"Holding regs(3,16)", 0},         {"Input regs(4)", 1},
    {"Discrete Inputs(2)", 2},         {"Coils(1,15)", 3},
    {"Holding single write (3,6)", 4}, {"Coils single write(1,5)", 5},
};

// Serves both READ_WRITE_PSW (shifted by 10) and READ_WRITE (shifted by 8). Codes up to 3 fit the
// two bits each has; a 4 in READ_WRITE would spill into the other field.
constexpr LookupEntry kVisib[] = {{"READ", 0}, {"READ/WRITE", 1}, {"HIDDEN", 2}};

// Takes the low bits of the first word, below READ_WRITE at bit 8. Bit n has code 12 + n, so "Bit
// 15" is 27.
constexpr LookupEntry kMaskbits[] = {
    {"INT32", 0},
    {"UINT32", 1},
    {"Float (AB CD)", 2},
    {"Float (BA DC)", 3},
    {"Float (CD AB)", 4},
    {"Float (DC BA)", 5},
    {"INT16", 6},
    {"UINT16", 7},
    {"UINT8 (high byte)", 8},
    {"UINT8 (low byte)", 9},
    {"INT8 (high byte)", 10},
    {"INT8 (low byte)", 11},
    {"Bit 0", 12},
    {"Bit 1", 13},
    {"Bit 2", 14},
    {"Bit 3", 15},
    {"Bit 4", 16},
    {"Bit 5", 17},
    {"Bit 6", 18},
    {"Bit 7", 19},
    {"Bit 8", 20},
    {"Bit 9", 21},
    {"Bit 10", 22},
    {"Bit 11", 23},
    {"Bit 12", 24},
    {"Bit 13", 25},
    {"Bit 14", 26},
    {"Bit 15", 27},
};

// Read from the same MASK cell as kMaskbits, so both tables need the same keys: a key present in
// one alone would make the row fail.
constexpr LookupEntry kZelvotype[] = {
    {"INT32", 5},
    {"UINT32", 4},
    {"Float (AB CD)", 4},
    {"Float (BA DC)", 4},
    {"Float (CD AB)", 4},
    {"Float (DC BA)", 4},
    {"INT16", 3},
    {"UINT16", 2},
    {"UINT8 (high byte)", 3},
    {"UINT8 (low byte)", 3},
    {"INT8 (high byte)", 3},
    {"INT8 (low byte)", 3},
    {"Bit 0", 2},
    {"Bit 1", 2},
    {"Bit 2", 2},
    {"Bit 3", 2},
    {"Bit 4", 2},
    {"Bit 5", 2},
    {"Bit 6", 2},
    {"Bit 7", 2},
    {"Bit 8", 2},
    {"Bit 9", 2},
    {"Bit 10", 2},
    {"Bit 11", 2},
    {"Bit 12", 2},
    {"Bit 13", 2},
    {"Bit 14", 2},
    {"Bit 15", 2},
};

// These codes already stand at their final bits and are ORed in unshifted, above the type code
// times 128 (at most 5 * 128 = 640).
constexpr LookupEntry kDecimalp[] = {
    {"#0", 0x0000}, {"#0.0", 0x1000}, {"#0.00", 0x2000}, {"#0.000", 0x3000}};

// Shares a word with the type code, which starts at bit 7, so a unit code may not pass 127.
constexpr LookupEntry kUnit[] = {
    {"Celsius", 0},
    {"hours", 4},
    {"percentage", 13},
    {"Fahrenheit", 1},
    {"seconds", 2},
    {"minutes", 3},
    {"days", 5},
    {"bar", 10},
    {"psi", 11},
    {"atm", 12},
    {"Volt", 18},
    {"ppm", 19},
    {"percentage relative humidity", 14},
    {"Hertz", 20},
    {"revolutions per minute", 22},
    {"points", 23},
    {"cycles", 24},
    {"NONE", 127},
    {"liters", 28},
    {"Watt", 29},
    {"kiloWatt hour", 27},
    {"liters per minute", 30},
    {"milliliters per second", 31},
    {"Pascal", 32},
    {"cubic meters per hour", 33},
    {"hundred milliseconds", 34},
    {"kiloWatt", 35},
    {"Ampere", 37},
    {"kiloBit per second", 38},
    {"percentage per Hz", 42},
    {"cubic meters per minute", 43},
    {"hectoPascal", 44},
    {"Enthalpy", 45},
    {"Newton metro", 46},
    {"kilo Hertz", 47},
    {"milliHenry", 49},
    {"angular acceleration", 50},
    {"kiloOhm", 58},
    {"revolutions per second", 59},
    {"Kelvin", 60},
    {"cubic meters", 61},
    {"millimeters", 62},
    {"Rankine", 63},
    {"microSiemens", 64},
    {"milliAmpere", 67},
};

constexpr LookupEntry kTypedlog[] = {
    {"Normal", 0}, {"Event", D_TRIG}, {"Serious alarm", D_AL_HACCP}, {"Mild alarm", D_ALARM}};

} // namespace

std::span<const LookupEntry> modbusrtu() {
    return kModbusrtu;
}
std::span<const LookupEntry> visib() {
    return kVisib;
}
std::span<const LookupEntry> Maskbits() {
    return kMaskbits;
}
std::span<const LookupEntry> zelvotype() {
    return kZelvotype;
}
std::span<const LookupEntry> decimalp() {
    return kDecimalp;
}
std::span<const LookupEntry> unit() {
    return kUnit;
}
std::span<const LookupEntry> typedlog() {
    return kTypedlog;
}

// The match is exact: case and blanks count, so "read" does not find "READ".
std::optional<int> lookup(std::span<const LookupEntry> table, const QString& text) {
    for (const LookupEntry& e : table)
        if (text == QLatin1String(e.text)) // every key is plain ASCII
            return e.code;
    return std::nullopt;
}

// For visib() this gives "READ", "READ/WRITE", "HIDDEN", quotes included, in table order.
QString keysText(std::span<const LookupEntry> table) {
    QStringList keys;
    for (const LookupEntry& e : table)
        keys << QStringLiteral("\"%1\"").arg(QString::fromUtf8(e.text));
    return keys.join(QStringLiteral(", "));
}

} // namespace zelvo::profile
