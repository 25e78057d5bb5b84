// The profile table: rows, headers, lookup tables, failures, and the same result from both formats.
#include "profile_support.h"

#include "zelvo/profile/tables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The three parameterised suites and the last test take their formats from this array. A format
// added here also needs a formatName() result that works as part of a test name and as the
// extension of the golden workbook.
const WorkbookFormat kFormats[] = {WorkbookFormat::Xlsx, WorkbookFormat::Ods};

// ZELVO_TEST_DATA has to be a string literal, since it is joined to "/" at compile time. A file
// that cannot be opened throws, so the test stops there instead of comparing against an empty
// array.
QByteArray readData(const QString& name) {
    QFile f(QStringLiteral(ZELVO_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing test data");
    return f.readAll();
}

// Bytes come out in the order they are written, whatever the grouping: "0201" is 02 then 01.
// Expected table bytes must therefore be given low byte first, as the table stores its words.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

class ProfileFormats : public ::testing::TestWithParam<WorkbookFormat> {};

// The generator turns the format into the test's suffix, and gtest accepts only letters, digits
// and underscores there, with no two names alike.
INSTANTIATE_TEST_SUITE_P(Both, ProfileFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(formatName(info.param)); });

// Workbooks saved by a spreadsheet program compile to the reference tables, byte for byte.
TEST_P(ProfileFormats, GoldenWorkbookGivesReferenceTables) {
    // The golden workbooks differ only in their extension, which comes from formatName(), while
    // one pair of reference tables serves both. A format that needed its own reference file would
    // mean the two readers disagree.
    const QString name = QStringLiteral("example-profile.") + formatName(GetParam());
    Built b = compileBytes(readData(name), name);
    // This has to be an ASSERT: the checks below need a compiled table. The message may index
    // boxes[0] because gtest evaluates it only on failure, when the list holds at least one box.
    ASSERT_TRUE(b.boxes.empty()) << b.boxes[0].text.toStdString() << " / "
                                 << b.boxes[0].detail.toStdString();
    EXPECT_EQ(b.profile, readData("example-profile.profile.bin"));
    EXPECT_EQ(b.language, readData("example-profile.language.bin"));
    EXPECT_TRUE(b.path.endsWith(name));
    // 440 bytes are 22 rows of 20 bytes. The sizes are fixed here as well, so exchanging the
    // reference files for ones of another length does not pass unnoticed.
    EXPECT_EQ(b.profile.size(), 440);
    EXPECT_EQ(b.language.size(), 326);
}

// A holding-register row's 20 exact bytes, and the bit fields of a coil row after it.
TEST_P(ProfileFormats, RegisterRowBytesAndCoilRowBitFields) {
    std::vector<Var> vars;
    // The fillers are in no list and add no table rows; they only push "W" down. With `.desc = 0`
    // the row's word 8 is built from the sheet position as 0xF000 + (row - 2), so row 7 gives
    // 0xF005, stored as 05 F0 in the expected bytes.
    for (int i = 1; i <= 5; ++i) // sheet rows 2..6, so the register row sits on the seventh
        vars.push_back(Var{.name = QStringLiteral("F%1").arg(i)});
    vars.push_back(Var{.name = "W",
                       .func = "Holding regs(3,16)",
                       .psw = "READ/WRITE",
                       .rw = "READ",
                       .mask = "INT16",
                       .hr = 258,
                       .min = -500,
                       .max = 1500,
                       .dec = "#0.0",
                       .unit = "Celsius",
                       .log = "Event",
                       .shortDesc = "T1",
                       .desc = 0,
                       .emum = 0});
    // Fields not named here keep the defaults of Var, such as the "Normal" log type and the
    // register 100.
    vars.push_back(Var{.name = "B",
                       .func = "Coils single write(1,5)",
                       .psw = "HIDDEN",
                       .rw = "READ/WRITE",
                       .mask = "Bit 3",
                       .dec = "#0.000",
                       .unit = "NONE"});
    Built b = compile(makeBook({{"W", "B"}}, vars), GetParam());
    ASSERT_TRUE(b.boxes.empty()) << b.boxes[0].detail.toStdString();
    // Table rows 0 to 2 are the serial settings, the start header and the real-time header, so the
    // first listed name is row 3. Word 0 is 0x0406: function 0, PSW access 1 << 10, access 0 << 8,
    // mask 6. Word 1 is 258 = 0x0102, and -500 is stored as 65036 = 0xFE0C. Word 4 is 0x1180: one
    // decimal 0x1000, type code 3 << 7, unit 0.
    EXPECT_EQ(b.profile.mid(3 * 20, 20),
              hex("06 04 02 01 0C FE DC 05 80 11 80 00 20 20 31 54 05 F0 00 00"));
    // 0xA90F is function 5 << 13 (0xA000), HIDDEN 2 << 10 (0x0800), READ/WRITE 1 << 8 (0x0100) and
    // mask index 15 for "Bit 3".
    EXPECT_EQ(word(b.profile, 4, 0), 0xA90F);
    // 0x317F is three decimals (0x3000), type code 2 << 7 (0x0100) and unit 127 for "NONE" (0x7F).
    EXPECT_EQ(word(b.profile, 4, 4), 0x317F);
}

// One real-time, one parameter and one data-logger name: 13 rows with the header chain.
TEST_P(ProfileFormats, OneNameOfEachKindMakesThirteenRowsWithTheHeaderChain) {
    Built b = compile(smallBook(), GetParam());
    // The 13 rows are the serial settings, the start header, five section headers, the three
    // variables, one extra row in the real-time block, the device info row and the closing zero
    // row. The size is asserted first because the checks below index rows up to 12.
    ASSERT_EQ(b.profile.size(), 260);
    using W = std::vector<int>;
    EXPECT_EQ(rowWords(b.profile, 0), (W{9600, 0, 0, 100, 500, 5, 0, 0, 0, 0}));
    // Word 1 of a header is the distance in words from this start header to the next header. At
    // ten words a row, 10 leads to row 2, 40 to row 5, 50 to row 6, 60 to row 7 and 80 to row 9,
    // where the chain ends with 0.
    EXPECT_EQ(rowWords(b.profile, 1), (W{0, 10, 0, 254, 0, 0x8000, 0x4D45, 0x4E55, 0, 1}));
    // Word 0 is 2 although the list has one name: the count takes in the extra row that follows
    // the names, here row 4. Service, Alarms and Parameters count their names alone (0, 0 and 1).
    EXPECT_EQ(rowWords(b.profile, 2), (W{2, 40, 1, 12, 0, 0x8000, 0x5245, 0x414C, 50, 0}));
    // This row is no header and no listed variable. It closes the real-time block, so its position
    // moves down by one with every further real-time name.
    EXPECT_EQ(rowWords(b.profile, 4), (W{85, 0, 0, 1, 127, 1, 0x414C, 0x4152, 583, 20}));
    EXPECT_EQ(rowWords(b.profile, 5), (W{0, 50, 1, 13, 0, 0x8000, 0x5365, 0x7256, 52, 0}));
    EXPECT_EQ(rowWords(b.profile, 6), (W{0, 60, 1, 14, 0, 0x8000, 0x414C, 0x4152, 53, 0}));
    EXPECT_EQ(rowWords(b.profile, 7), (W{1, 80, 1, 1, 0, 0x8000, 0x2050, 0x4152, 1117, 0}));
    // The data-logger header at word offset 80 counted from the start header.
    EXPECT_EQ(rowWords(b.profile, 1 + 80 / 10),
              (W{0x8002, 0, 1, 9, 0, 0x8000, 0x444C, 0x4F47, 0, 0}));
    // Word 1 of a variable row is its register. The three variables of smallBook() have different
    // registers, so these checks show that each list's name led to its own "Variable" row.
    EXPECT_EQ(word(b.profile, 3, 1), 100);  // "A"
    EXPECT_EQ(word(b.profile, 8, 1), 200);  // "P"
    EXPECT_EQ(word(b.profile, 11, 1), 300); // "D"
    // The device info row: the data-logger rows' MD5, fixed words, the short name of "Pump".
    const QByteArray md5 =
        QCryptographicHash::hash(b.profile.mid(11 * 20, 20), QCryptographicHash::Md5);
    EXPECT_EQ(b.hash, QString::fromLatin1(md5.toHex()));
    // The first four digest bytes fill words 0 and 1 with the earlier byte high. The casts to
    // quint8 are needed because a plain char may be negative and would then set the upper bits of
    // the sum. Words 6 and 7 are "Pu" and "mp".
    EXPECT_EQ(rowWords(b.profile, 10),
              (W{quint8(md5[0]) << 8 | quint8(md5[1]), quint8(md5[2]) << 8 | quint8(md5[3]), 0xC001,
                 1, 0xFF, 0x8006, 0x5075, 0x6D70, 0, 0xDED1}));
    EXPECT_EQ(b.profile.right(20), QByteArray(20, '\0'));
    // Stored little-endian, code pairs swapped: M E N U as E M U N.
    EXPECT_EQ(b.profile.mid(20 + 12, 4), QByteArray("EMUN"));
}

// Each lookup column gets a workbook of its own with one variable per key, so a wrong entry shows
// up under its column and key text.
TEST(ProfileTables, EveryLookupTableEntry) {
    struct Key {
        const char* text;
        // The value is what `field` returns, not always a plain index: the decimal codes stay at
        // their place in the word (0x1000 to 0x3000), and the mask entries join two fields.
        int value;
    };
    struct Table {
        const char* column;
        std::vector<Key> keys;
        std::function<int(const QByteArray& row)> field;
    };
    // Reads word i of a packed row, low byte first. Without the quint8 casts a byte of 0x80 or
    // more could be sign-extended and spill ones into the higher bits.
    auto w = [](const QByteArray& r, int i) {
        return quint8(r[2 * i]) | quint8(r[2 * i + 1]) << 8;
    };
    // Each extractor cuts its own bits out of a word that several columns share: word 0 holds
    // function, both access codes and mask index, word 4 holds decimals, type code and unit. For
    // "Bit 3" the mask extractor gives 15 from word 0 and 2 from bits 7 to 9 of word 4, together
    // 15 | 2 << 8. The log type is compared as the whole of word 5.
    const std::vector<Table> tables = {
        {"MODBUS_FUNC",
         {{"Holding regs(3,16)", 0},
          {"Input regs(4)", 1},
          {"Discrete Inputs(2)", 2},
          {"Coils(1,15)", 3},
          {"Holding single write (3,6)", 4},
          {"Coils single write(1,5)", 5}},
         [&](const QByteArray& r) { return w(r, 0) >> 13; }},
        {"READ_WRITE_PSW",
         {{"READ", 0}, {"READ/WRITE", 1}, {"HIDDEN", 2}},
         [&](const QByteArray& r) { return (w(r, 0) >> 10) & 3; }},
        {"READ_WRITE",
         {{"READ", 0}, {"READ/WRITE", 1}, {"HIDDEN", 2}},
         [&](const QByteArray& r) { return (w(r, 0) >> 8) & 3; }},
        // Mask index and type code together: index | type << 8.
        {"MASK",
         {{"INT32", 0 | 5 << 8},
          {"UINT32", 1 | 4 << 8},
          {"Float (AB CD)", 2 | 4 << 8},
          {"Float (BA DC)", 3 | 4 << 8},
          {"Float (CD AB)", 4 | 4 << 8},
          {"Float (DC BA)", 5 | 4 << 8},
          {"INT16", 6 | 3 << 8},
          {"UINT16", 7 | 2 << 8},
          {"UINT8 (high byte)", 8 | 3 << 8},
          {"UINT8 (low byte)", 9 | 3 << 8},
          {"INT8 (high byte)", 10 | 3 << 8},
          {"INT8 (low byte)", 11 | 3 << 8},
          {"Bit 0", 12 | 2 << 8},
          {"Bit 1", 13 | 2 << 8},
          {"Bit 2", 14 | 2 << 8},
          {"Bit 3", 15 | 2 << 8},
          {"Bit 4", 16 | 2 << 8},
          {"Bit 5", 17 | 2 << 8},
          {"Bit 6", 18 | 2 << 8},
          {"Bit 7", 19 | 2 << 8},
          {"Bit 8", 20 | 2 << 8},
          {"Bit 9", 21 | 2 << 8},
          {"Bit 10", 22 | 2 << 8},
          {"Bit 11", 23 | 2 << 8},
          {"Bit 12", 24 | 2 << 8},
          {"Bit 13", 25 | 2 << 8},
          {"Bit 14", 26 | 2 << 8},
          {"Bit 15", 27 | 2 << 8}},
         [&](const QByteArray& r) { return (w(r, 0) & 0xFF) | ((w(r, 4) >> 7) & 7) << 8; }},
        {"DECIMAL_POINT",
         {{"#0", 0}, {"#0.0", 0x1000}, {"#0.00", 0x2000}, {"#0.000", 0x3000}},
         [&](const QByteArray& r) { return w(r, 4) & 0x3000; }},
        {"UNIT",
         {{"Celsius", 0},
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
          {"milliAmpere", 67}},
         [&](const QByteArray& r) { return w(r, 4) & 0x7F; }},
        {"TYPE_DATA_LOG",
         {{"Normal", 0}, {"Event", 0x80}, {"Serious alarm", 0x1C0}, {"Mild alarm", 0x180}},
         [&](const QByteArray& r) { return w(r, 5); }},
    };
    // Index 5 is the UNIT table, so the number must follow if tables are added or moved above it.
    // The count guards against a unit dropped from the list by accident.
    ASSERT_EQ(tables[5].keys.size(), 45u);
    for (const Table& t : tables) {
        SCOPED_TRACE(t.column);
        // Starting without variables puts the first one added on sheet row 2, right under the
        // titles, which the row numbers below rely on.
        ProfileBook book = makeBook({}, {});
        std::vector<WCell> names;
        for (size_t i = 0; i < t.keys.size(); ++i) {
            const QString name = QStringLiteral("V%1").arg(i);
            names.push_back(name);
            book.addVariable(Var{.name = name});
            // The variable has to be added before its cell can be changed by row. Key i sits on
            // sheet row i + 2 because row 1 holds the titles.
            book.set("Variable", int(i) + 2, t.column, t.keys[i].text);
        }
        book.setList("Real Time", names);
        // The padding reaches down to the sheet's last row, so it must come after setList() has
        // made the sheet longer. Otherwise the cells of the other lists beside the new names stay
        // empty, and an empty cell there fails the build.
        book.padLists();
        Built b = compile(book, WorkbookFormat::Xlsx);
        ASSERT_TRUE(b.boxes.empty()) << b.boxes[0].detail.toStdString();
        // The names were listed in key order, so key i is found in table row 3 + i, after the
        // serial settings and two headers.
        for (size_t i = 0; i < t.keys.size(); ++i)
            EXPECT_EQ(t.field(b.profile.mid(20 * (3 + int(i)), 20)), t.keys[i].value)
                << t.keys[i].text;
        // Keys match exactly: a changed case or an extra blank fails.
        for (QString wrong : {QString::fromUtf8(t.keys[0].text).toLower() + " ",
                              QString::fromUtf8(t.keys[0].text) + " "}) {
            // Row 2 is overwritten on each pass, so the workbook has exactly one faulty cell at a
            // time. The compiler must reject it instead of trimming the text or folding its case.
            book.set("Variable", 2, t.column, wrong);
            Built bad = compile(book, WorkbookFormat::Xlsx);
            ASSERT_EQ(bad.boxes.size(), 1u);
            EXPECT_EQ(bad.boxes[0].text, profile::kFileError);
        }
    }
}

// One fault, given as a change to smallBook(), and the box it must lead to. `warning`, `title` and
// `text` are compared whole, `detail` only as a part, so a row may quote just the piece that
// matters.
struct FailureCase {
    const char* name;
    std::function<void(ProfileBook&)> change;
    bool warning;
    QString title, text;
    QString detail; // expected inside the detail
};

// The parameter is a format and an index into failureCases(), so both the test body and the name
// generator look the case up in the same list.
class ProfileFailures : public ::testing::TestWithParam<std::tuple<WorkbookFormat, int>> {};

const QString E = profile::kFileError;
// In smallBook() "A" is on sheet row 2, "P" on 3 and "D" on 4, which the row numbers here rely on.
// Bad cells and missing "Device" or lookup columns give a warning box without a title. A missing
// sheet, list column or UNIDB_EMUM column gives an "Error" box. The long register number is 2^64 +
// 101: cut to 64 bits it would pass as register 101.
const std::vector<FailureCase>& failureCases() {
    static const std::vector<FailureCase> cases = {
        {"BaudRateTooLarge", [](ProfileBook& b) { b.setDevice("Baud rate", 115200); }, true, "", E,
         "Sheet \"Device\", row 2, column \"Value\" (\"Baud rate\"): 115200 does not fit a 16-bit "
         "word"},
        {"ParityCapital", [](ProfileBook& b) { b.setDevice("Parity", "Even"); }, true, "", E,
         "row 3, column \"Value\" (\"Parity\"): \"Even\" is not one of \"none\", \"even\", "
         "\"odd\"."},
        {"ParityNumber", [](ProfileBook& b) { b.setDevice("Parity", 1); }, true, "", E,
         "the number 1 is not one of"},
        {"DeviceRowMissing",
         [](ProfileBook& b) {
             // setDevice() finds its row by the description, so this must run before the next line
             // renames that row.
             b.setDevice("Password", WCell());
             // Row 8 is the "Password" row. With its description changed, the lookup finds no
             // match, and the detail names the missing description instead of a cell.
             b.set("Device", 8, "Description", "Pass word");
         },
         true, "", E, "Sheet \"Device\": no row has \"Password\" under \"Description\"."},
        {"DeviceValueEmpty", [](ProfileBook& b) { b.setDevice("Stop bit", WCell()); }, true, "", E,
         "row 4, column \"Value\" (\"Stop bit\"): the cell is empty; expected a whole number."},
        {"DeviceValueText",
         [](ProfileBook& b) { b.setDevice("Delay between polls (msecs)", "12a"); }, true, "", E,
         "\"12a\" is not a whole number."},
        {"DeviceNameRowMissing", [](ProfileBook& b) { b.set("Device", 9, "Description", "Name"); },
         true, "", E, "no row has \"Device name\""},
        {"DeviceNameWideCharacter", [](ProfileBook& b) { b.setDevice("Device name", "€uro"); },
         true, "", E, "beyond U+00FF"},
        {"DeviceColumnMissing", [](ProfileBook& b) { b.set("Device", 1, "Value", "Setting"); },
         true, "", E, "Sheet \"Device\" has no column \"Value\""},
        {"ListCellEmpty",
         [](ProfileBook& b) {
             // The empty cell stands above a name. padLists() writes only below the last name, so
             // it leaves this cell empty and the build has to report it.
             b.setList("Real Time", {WCell(), "A"});
         },
         true, "", E,
         "Sheet \"Interface\", row 2, column \"Real Time\": the cell is empty; expected a variable "
         "name or \"---\"."},
        {"ListCellNumber", [](ProfileBook& b) { b.setList("Service", {5}); }, true, "", E,
         "row 2, column \"Service\": the number 5 is not a variable name or \"---\"."},
        {"ListNameUnknown", [](ProfileBook& b) { b.setList("Alarms", {"Nope"}); }, true, "", E,
         "row 2, column \"Alarms\": no row of sheet \"Variable\" is named \"Nope\"."},
        {"ListNameDroppedRow", [](ProfileBook& b) { b.set("Variable", 3, "MODBUS_HR", "---"); },
         true, "", E, "the variable \"P\" was left out because its \"MODBUS_HR\""},
        {"LookupWrong", [](ProfileBook& b) { b.set("Variable", 2, "MASK", "int16"); }, true, "", E,
         "Sheet \"Variable\", row 2, column \"MASK\": \"int16\" is not one of \"INT32\", "
         "\"UINT32\""},
        {"LookupEmpty", [](ProfileBook& b) { b.set("Variable", 4, "UNIT", WCell()); }, true, "", E,
         "row 4, column \"UNIT\": the cell is empty; expected one of \"Celsius\""},
        {"MinNotWhole", [](ProfileBook& b) { b.set("Variable", 2, "MIN_VALUE", 2.5); }, true, "", E,
         "row 2, column \"MIN_VALUE\": \"2.5\" is not a whole number"},
        {"MaxEmpty", [](ProfileBook& b) { b.set("Variable", 3, "MAX_VALUE", WCell()); }, true, "",
         E, "row 3, column \"MAX_VALUE\": the cell is empty; expected a whole number"},
        {"EmumText", [](ProfileBook& b) { b.set("Variable", 3, "UNIDB_EMUM", "x1"); }, true, "", E,
         "column \"UNIDB_EMUM\": \"x1\" is not a whole number"},
        {"ShortNameEmpty",
         [](ProfileBook& b) { b.set("Variable", 2, "Short_descrition", WCell()); }, true, "", E,
         "row 2, column \"Short_descrition\": the cell is empty"},
        {"ShortNameBlank", [](ProfileBook& b) { b.set("Variable", 2, "Short_descrition", "   "); },
         true, "", E, "\"   \" is blank"},
        {"MinTooSmall", [](ProfileBook& b) { b.set("Variable", 2, "MIN_VALUE", -70000); }, true, "",
         E, "column \"MIN_VALUE\": -70000 does not fit a 16-bit word"},
        // Whole numbers beyond any count never wrap into a small register.
        {"RegisterBeyondAnyCount",
         [](ProfileBook& b) { b.set("Variable", 2, "MODBUS_HR", "18446744073709551717"); }, true,
         "", E,
         "Sheet \"Variable\", row 2, column \"MODBUS_HR\": 18446744073709551717 does not fit a "
         "16-bit word"},
        {"MinBeyondAnyCount",
         [](ProfileBook& b) { b.set("Variable", 3, "MIN_VALUE", "-99999999999999999999"); }, true,
         "", E,
         "Sheet \"Variable\", row 3, column \"MIN_VALUE\": -99999999999999999999 does not fit"},
        {"VariableColumnMissing", [](ProfileBook& b) { b.set("Variable", 1, "UNIT", "Units"); },
         true, "", E, "Sheet \"Variable\" has no column \"UNIT\""},
        {"RegisterMissing",
         [](ProfileBook& b) {
             // The five new rows follow "D" and take sheet rows 5 to 9.
             for (int i = 0; i < 5; ++i)
                 b.addVariable(Var{.name = QStringLiteral("X%1").arg(i)});
             // A row named "---" is skipped. The number in "Errore riga =9" leaves such rows out,
             // while the detail gives the real sheet row: 10 - 1 = 9.
             b.set("Variable", 5, "Name", "---"); // one row above is left out
             b.set("Variable", 10, "Name", "Z");
             // "Z" is in no list, yet its empty register fails the build. That differs from a
             // register text such as "---", which only drops the row.
             b.set("Variable", 10, "MODBUS_HR", WCell());
         },
         true, "", "Errore riga =9",
         "Sheet \"Variable\", row 10, column \"MODBUS_HR\": the cell is empty"},
        {"SheetMissing", [](ProfileBook& b) { b.sheet("Device").name = "Devices"; }, false, "Error",
         profile::kUnreadable, "no sheet \"Device\""},
        {"InterfaceColumnMissing", [](ProfileBook& b) { b.set("Interface", 1, "Alarms", "Alarm"); },
         false, "Error", profile::kUnreadable, "Sheet \"Interface\" has no column \"Alarms\""},
        {"VariableNumberColumnMissing",
         [](ProfileBook& b) { b.set("Variable", 1, "UNIDB_EMUM", "UNIDB_ENUM"); }, false, "Error",
         profile::kUnreadable, "Sheet \"Variable\" has no column \"UNIDB_EMUM\""},
    };
    return cases;
}

// The end of Range is exclusive, so the indexes run over the whole list and a case added to it is
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(List, ProfileFailures,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::Range(0, int(failureCases().size()))),
                         [](const auto& info) {
                             // Case name and format together form the suffix, for example
                             // "MaxEmpty_" plus the format. Case names must stay unique and free
                             // of blanks and punctuation, or gtest refuses them.
                             return std::string(
                                        failureCases()[size_t(std::get<1>(info.param))].name) +
                                    "_" + formatName(std::get<0>(info.param));
                         });

// Each fault gives the fixed text, a detail naming the place, and the empty table.
TEST_P(ProfileFailures, ShowsTextAndDetail) {
    const auto& [format, index] = GetParam();
    const FailureCase& c = failureCases()[size_t(index)];
    ProfileBook book = smallBook();
    c.change(book);
    // Padding comes after the change, since a change may lengthen the "Interface" sheet. Done
    // earlier, it could leave empty cells that add a second fault and hide the intended one.
    book.padLists();
    Built b = compile(book, format);
    EXPECT_TRUE(b.profile.isEmpty());
    EXPECT_TRUE(b.path.isEmpty());
    // A failed profile must end the run: a second box would mean the language table was compiled
    // as well. The count is asserted because the checks below read boxes[0].
    ASSERT_EQ(b.boxes.size(), 1u);
    EXPECT_EQ(b.boxes[0].warning, c.warning);
    EXPECT_EQ(b.boxes[0].title, c.title);
    EXPECT_EQ(b.boxes[0].text, c.text);
    EXPECT_TRUE(b.boxes[0].detail.contains(c.detail))
        << "detail: " << b.boxes[0].detail.toStdString()
        << "\nexpected inside: " << c.detail.toStdString();
}

// The failure is one value: the box it is shown in and the located fields, equal to what the
// window was shown.
TEST(ProfileErrorValue, LocatedFields) {
    using T = ProfileError::Table;
    struct Case {
        const char* name;
        std::function<void(ProfileBook&)> change;
        // Compared field by field, which is stricter than the text search above: sheet, row,
        // column, found value and expectation must each be right.
        ProfileError expected; // `detail` is checked by the table above
    };
    // Fills a ProfileError by position and leaves `detail` empty, so the order of arguments must
    // follow the order of the struct's fields. Row 0 stands for a fault with no row, such as a
    // missing column.
    const auto err = [](T table, bool warning, QString title, QString text, QString sheet, int row,
                        QString column, QString found, QString expected) {
        return ProfileError{table, warning, title, text, sheet, row, column, found, expected, {}};
    };
    // `found` holds a cell's content in quotes, or the plain words "the cell is empty", and
    // nothing when a column or sheet is missing. 70000 fails because positive values end at 65535,
    // while negative ones may go down to -65536.
    const std::vector<Case> cases = {
        {"WrongLookup", [](ProfileBook& b) { b.set("Variable", 3, "UNIT", "Celsius "); },
         err(T::Profile, true, "", profile::kFileError, "Variable", 3, "UNIT", "\"Celsius \"",
             "one of " + profile::keysText(profile::unit()))},
        {"DeviceEmpty", [](ProfileBook& b) { b.setDevice("Stop bit", WCell()); },
         err(T::Profile, true, "", profile::kFileError, "Device", 4, "Value", "the cell is empty",
             "a whole number")},
        {"TooLarge", [](ProfileBook& b) { b.set("Variable", 2, "MAX_VALUE", 70000); },
         err(T::Profile, true, "", profile::kFileError, "Variable", 2, "MAX_VALUE", "\"70000\"",
             "does not fit a 16-bit word (0 to 65535, or a negative value down to -65536)")},
        {"ListName", [](ProfileBook& b) { b.setList("Alarms", {"Nope"}); },
         err(T::Profile, true, "", profile::kFileError, "Interface", 2, "Alarms", "\"Nope\"",
             "the name of a \"Variable\" row")},
        {"RegisterMissing", [](ProfileBook& b) { b.set("Variable", 3, "MODBUS_HR", WCell()); },
         err(T::Profile, true, "", "Errore riga =3", "Variable", 3, "MODBUS_HR",
             "the cell is empty", "a register number")},
        {"NoColumn", [](ProfileBook& b) { b.set("Interface", 1, "Service", "Services"); },
         err(T::Profile, false, "Error", profile::kUnreadable, "Interface", 0, "Service", "",
             "a column \"Service\"")},
        {"LanguageSheet", [](ProfileBook& b) { b.sheet("Language").name = "Lang"; },
         err(T::Language, false, "Error", profile::kLanguageUnreadable, "", 0, "", "", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileBook book = smallBook();
        c.change(book);
        book.padLists();
        // The bytes are written once and used for both runs below, so a difference between them
        // can only come from the compiler's two ways in.
        const QByteArray bytes = writeXlsx(book.sheets);
        LoadMyProfile compiler;
        // The workbook comes from memory and the path names no file that has to exist. The later
        // run uses the same file name in another folder.
        auto profileTable = compiler.compileData(bytes, "C:/x/book.xlsx");
        std::optional<ProfileError> got;
        if (!profileTable) {
            got = profileTable.error();
        } else {
            // compileLanguage() takes no argument and works on the workbook the compiler already
            // holds, so it must follow a successful compileData(). The case without a "Language"
            // sheet is the one that gets this far.
            auto language = compiler.compileLanguage();
            ASSERT_FALSE(language);
            got = language.error();
        }
        // The comparison works on a copy, because its detail is cleared to match the expected
        // value while `got` keeps the original for the last check.
        ProfileError e = *got;
        EXPECT_FALSE(e.detail.isEmpty());
        e.detail.clear();
        EXPECT_EQ(e, c.expected) << e.sheet.toStdString() << " " << e.row << " "
                                 << e.column.toStdString() << " " << e.found.toStdString() << " | "
                                 << e.expected.toStdString();

        // The same workbook read from a file gives the same value.
        Built shown = compileBytes(bytes, "book.xlsx");
        ASSERT_EQ(shown.boxes.size(), 1u);
        EXPECT_EQ(shown.boxes[0].text, c.expected.text);
        EXPECT_EQ(shown.boxes[0].warning, c.expected.warning);
        // The two runs had different folders but the same file name, so equal details also show
        // that no folder gets into the text.
        EXPECT_EQ(shown.boxes[0].detail, got->detail);
    }
}

// A change to smallBook() that must still compile, and a check on the finished table. The row
// numbers in the checks follow the 13-row layout unless the change alters the lists.
struct EdgeCase {
    const char* name;
    std::function<void(ProfileBook&)> change;
    std::function<void(const QByteArray& table)> check;
};

// As with the failures, the suite refers to these cases by index. A case that should fail belongs
// in the other list, because the test stops at the first box.
const std::vector<EdgeCase>& edgeCases() {
    static const std::vector<EdgeCase> cases = {
        {"StopBitZero", [](ProfileBook& b) { b.setDevice("Stop bit", 0); },
         [](const QByteArray& t) { EXPECT_EQ(word(t, 0, 2), 0xFFFF); }},
        {"TypedTextAndFraction",
         [](ProfileBook& b) {
             // Numbers on the "Device" sheet are read loosely: blanks around typed text are
             // ignored and a fraction is cut off, so 12.9 gives 12. The "Variable" sheet is
             // stricter, where 2.5 fails as not a whole number.
             b.setDevice("Baud rate", " 19200 ");
             b.setDevice("Password", 12.9);
             b.setDevice("Slave response timeout (msecs)", -3.7);
         },
         [](const QByteArray& t) {
             EXPECT_EQ(word(t, 0, 0), 19200);
             EXPECT_EQ(word(t, 0, 6), 12);
             EXPECT_EQ(word(t, 0, 4), 65533); // -3 after the fraction is dropped toward zero
         }},
        {"PointZeroDeletion",
         [](ProfileBook& b) {
             // Every ".0" is removed from the text before it is read as a number, wherever it
             // stands: "10.05" becomes 105, "1.0.0" becomes 1 and "5.0" becomes 5. "2.5" has no
             // ".0" and so stays an error. -500 has nothing to remove and is stored as 65536 - 500
             // = 65036.
             b.set("Variable", 2, "MIN_VALUE", "10.05");
             b.set("Variable", 2, "MAX_VALUE", "1.0.0");
             b.set("Variable", 2, "MODBUS_HR", "5.0");
             b.set("Variable", 2, "UNIDB_EMUM", "-500");
         },
         [](const QByteArray& t) {
             EXPECT_EQ(word(t, 3, 1), 5);
             EXPECT_EQ(word(t, 3, 2), 105);
             EXPECT_EQ(word(t, 3, 3), 1);
             EXPECT_EQ(word(t, 3, 9), 65036);
         }},
        {"UnlistedRowWithoutPlainRegisterIsDropped",
         [](ProfileBook& b) {
             // A register that is not made of plain digits, "+5" included, drops its row without
             // an error. The build would fail only if a list named the variable.
             b.addVariable(Var{.name = "U", .hr = "---"});
             b.addVariable(Var{.name = "U2", .hr = "+5"});
         },
         [](const QByteArray& t) { EXPECT_EQ(t.size(), 260); }},
        {"UpperRowOfTwoWins",
         [](ProfileBook& b) {
             // begin() + 1 is the place right under the titles, so the new "A" stands above the
             // one from smallBook(). The lookup must take register 7 from it and not 100 from the
             // lower row.
             b.sheet("Variable")
                 .rows.insert(b.sheet("Variable").rows.begin() + 1,
                              varRow(Var{.name = "A", .hr = 7}));
         },
         [](const QByteArray& t) { EXPECT_EQ(word(t, 3, 1), 7); }},
        {"RowPositionCountsDroppedRows",
         [](ProfileBook& b) {
             auto& rows = b.sheet("Variable").rows;
             // Three rows that are left out for different reasons: the name "---", no cells at
             // all, and a register that is no number. They still move "A" from sheet row 2 to row
             // 5.
             rows.insert(rows.begin() + 1,
                         {WRow{"---"}, WRow{}, varRow(Var{.name = "U", .hr = "x"})});
             // The row number counts after the insertion, so this must follow it. A description of
             // 0 makes word 8 come from the sheet position: 0xF000 + (5 - 2) = 0xF003.
             b.set("Variable", 5, "UNIDB_DESC", 0); // "A" now sits on the fifth row
         },
         [](const QByteArray& t) { EXPECT_EQ(word(t, 3, 8), 0xF003); }},
        {"ShortNames",
         [](ProfileBook& b) {
             // A variable's short name is trimmed first and then cut to its last four characters,
             // "ture". Packed as 0x7475 and 0x7265 with the low byte first, it reads "uter" in the
             // table.
             b.set("Variable", 2, "Short_descrition", " Temperature ");
             b.set("Variable", 3, "Short_descrition", "X");
             b.setDevice("Device name", "Pump ");
         },
         [](const QByteArray& t) {
             EXPECT_EQ(t.mid(3 * 20 + 12, 4), QByteArray("uter"));
             // "X" is filled up with blanks on the left to four characters, giving the words
             // 0x2020 and 0x2058.
             EXPECT_EQ(word(t, 8, 6), 0x2020);
             EXPECT_EQ(word(t, 8, 7), 0x2058);
             // The device name is not trimmed, unlike the short names of variables, so the last
             // four characters of "Pump " include the blank.
             EXPECT_EQ(word(t, 10, 6), 0x756D); // "ump " keeps the trailing blank
             EXPECT_EQ(word(t, 10, 7), 0x7020);
         }},
        {"DeviceNameEmpty", [](ProfileBook& b) { b.setDevice("Device name", WCell()); },
         [](const QByteArray& t) {
             // An empty device name is no error; it is stored as "----", with 0x2D being the code
             // of "-".
             EXPECT_EQ(word(t, 10, 6), 0x2D2D);
             EXPECT_EQ(word(t, 10, 7), 0x2D2D);
         }},
        {"DeviceNameNumber", [](ProfileBook& b) { b.setDevice("Device name", 42); },
         [](const QByteArray& t) {
             // A number cell is treated like an empty one here, so 42 gives "----" and not its
             // digits.
             EXPECT_EQ(word(t, 10, 6), 0x2D2D);
             EXPECT_EQ(word(t, 10, 7), 0x2D2D);
         }},
        {"NoDataLoggerNames",
         [](ProfileBook& b) {
             b.setList("Data Logger", {"---", "---"});
         },
         [](const QByteArray& t) {
             // One variable row less than usual: 12 rows of 20 bytes. The data-logger header and
             // the info row are written even when the list has no names.
             ASSERT_EQ(t.size(), 240);
             EXPECT_EQ(word(t, 9, 0), 0x8002);
             // With no logger rows the hash is that of empty input, and the MD5 of nothing begins
             // with D4 1D 8C D9.
             EXPECT_EQ(word(t, 10, 0), 0xD41D);
             EXPECT_EQ(word(t, 10, 1), 0x8CD9);
             EXPECT_EQ(t.right(20), QByteArray(20, '\0'));
         }},
        {"DataLoggerShorterColumn",
         [](ProfileBook& b) {
             // The first four lists are filled to the same four rows, so the sheet is longer than
             // the data-logger column and leaves two empty cells at its end.
             b.setList("Real Time", {"A", "---", "---", "---"});
             b.setList("Service", {"---", "---", "---", "---"});
             b.setList("Alarms", {"---", "---", "---", "---"});
             b.setList("Parameters", {"P", "---", "---", "---"});
             // An empty cell fails the build in the other lists but is passed over in this one.
             // The "---" above "D" does not end the list either.
             b.setList("Data Logger", {"---", "D"}); // empty cells below are skipped
         },
         [](const QByteArray& t) {
             EXPECT_EQ(t.size(), 260);
             EXPECT_EQ(word(t, 11, 1), 300);
         }},
        {"NameInSeveralLists",
         [](ProfileBook& b) {
             // Repeated names are not merged: each entry gets a row of its own, so the table grows
             // by two rows to 15, or 300 bytes. The real-time and service copies of "A" are
             // identical because a row depends on the variable and not on its list.
             b.setList("Service", {"A", "A"});
         },
         [](const QByteArray& t) {
             EXPECT_EQ(t.size(), 300);
             EXPECT_EQ(word(t, 5, 0), 2);
             EXPECT_EQ(t.mid(6 * 20, 20), t.mid(3 * 20, 20));
         }},
    };
    return cases;
}

class ProfileEdges : public ::testing::TestWithParam<std::tuple<WorkbookFormat, int>> {};

// Names and ranges are built as for the failures, so the case names here must also be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(List, ProfileEdges,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::Range(0, int(edgeCases().size()))),
                         [](const auto& info) {
                             return std::string(edgeCases()[size_t(std::get<1>(info.param))].name) +
                                    "_" + formatName(std::get<0>(info.param));
                         });

TEST_P(ProfileEdges, Builds) {
    const auto& [format, index] = GetParam();
    ProfileBook book = smallBook();
    edgeCases()[size_t(index)].change(book);
    // The change runs first, because the padding has to reach the last row of the sheet as the
    // change leaves it.
    book.padLists();
    Built b = compile(book, format);
    ASSERT_TRUE(b.boxes.empty()) << b.boxes[0].text.toStdString() << " / "
                                 << b.boxes[0].detail.toStdString();
    // These two hold for any successful build: whole rows of 20 bytes, and a last row of zeros
    // that closes the table.
    EXPECT_EQ(b.profile.size() % 20, 0);
    EXPECT_EQ(b.profile.right(20), QByteArray(20, '\0'));
    edgeCases()[size_t(index)].check(b.profile);
}

// Five real-time names and twenty parameters: the empty cells under the fifth real-time name
// fail the build; "---" in them is fine.
TEST(ProfileLists, EmptyCellsUnderShortListFail) {
    std::vector<Var> vars;
    std::vector<WCell> rt, params;
    for (int i = 0; i < 20; ++i) {
        vars.push_back(Var{.name = QStringLiteral("V%1").arg(i)});
        params.push_back(QStringLiteral("V%1").arg(i));
        if (i < 5)
            rt.push_back(QStringLiteral("V%1").arg(i));
    }
    // Padding is switched off to leave the cells under the fifth name empty. The parameter list
    // stretches the sheet to row 21, while the real-time names end on row 6, so row 7 is the first
    // cell to fail.
    ProfileBook book = makeBook({rt, {}, {}, params, {}}, vars, false);
    // The other lists hold "---" all the way down.
    for (const char* s : {"Service", "Alarms", "Data Logger"})
        book.setList(s, std::vector<WCell>(20, WCell("---")));
    Built bad = compile(book, WorkbookFormat::Xlsx);
    ASSERT_EQ(bad.boxes.size(), 1u);
    EXPECT_EQ(bad.boxes[0].text, profile::kFileError);
    EXPECT_TRUE(bad.boxes[0].detail.contains("row 7, column \"Real Time\": the cell is empty"));

    // Fifteen "---" fill rows 7 to 21, the rest of the column, and the same workbook then
    // compiles.
    for (int i = 5; i < 20; ++i)
        rt.push_back("---");
    book.setList("Real Time", rt);
    Built good = compile(book, WorkbookFormat::Xlsx);
    ASSERT_TRUE(good.boxes.empty());
    // Five names and the extra row that closes the real-time block give 6; the "---" cells are not
    // counted.
    EXPECT_EQ(word(good.profile, 2, 0), 6);
}

TEST(ProfileCompile, KeepsFileTypeAndHash) {
    QTemporaryDir dir;
    // The additional dot in the name checks that the type is taken from the last dot on: ".ods",
    // not ".book.ods".
    const QString path = dir.filePath("my.book.ods");
    ASSERT_TRUE(writeFile(path, writeOds(smallBook().sheets)));
    LoadMyProfile compiler;
    const auto t = compiler.compile(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.value().path, path);
    EXPECT_EQ(compiler.file(), path);
    EXPECT_EQ(compiler.type(), ".ods");
    // The hash is kept as hex text, so the 16 bytes of an MD5 digest give 32 characters.
    EXPECT_EQ(compiler.hash().size(), 32);
    EXPECT_EQ(compiler.profileRows(), 13);
    // The same compiler object is used on purpose: the language table comes from the workbook that
    // compile() has loaded, and it must report the same path.
    const auto language = compiler.compileLanguage();
    ASSERT_TRUE(language);
    EXPECT_EQ(language.value().path, path);
}

// Only ".ods" in lower case selects the OpenDocument reader.
TEST(ProfileCompile, UpperCaseOdsGoesToTheOfficeOpenXmlReader) {
    // The reader is chosen by the file name and not by the content, so a valid OpenDocument
    // workbook fails here in the other reader.
    Built b = compile(smallBook(), WorkbookFormat::Ods, "book.ODS");
    ASSERT_EQ(b.boxes.size(), 1u);
    EXPECT_EQ(b.boxes[0].text, profile::kUnreadable);
    EXPECT_TRUE(b.boxes[0].detail.startsWith("Office Open XML workbook"))
        << b.boxes[0].detail.toStdString();
    // The opposite case: Office Open XML content compiles under the same name, which shows that
    // the extension alone does not cause the failure above.
    Built x = compile(smallBook(), WorkbookFormat::Xlsx, "book.ODS");
    EXPECT_TRUE(x.boxes.empty());
    EXPECT_EQ(x.profile.size(), 260);
}

TEST(ProfileCompile, UnreadableFileNamesIt) {
    Built b = compileBytes("this is not a workbook", "notes.xlsx");
    ASSERT_EQ(b.boxes.size(), 1u);
    EXPECT_EQ(b.boxes[0].title, "Error");
    EXPECT_EQ(b.boxes[0].text, profile::kUnreadable);
    // The detail must name the file, since the fixed text is the same for every workbook that
    // cannot be read.
    EXPECT_TRUE(b.boxes[0].detail.contains("\"notes.xlsx\"")) << b.boxes[0].detail.toStdString();
}

TEST(ProfilePacking, PrintrowNegativeRuleAndRange) {
    // A negative value v is stored as 65536 + v, so -1 gives FFFF and -65536 gives 0000, and both
    // share their word with a positive number. 258 is 0x0102 and comes out as 02 01, low byte
    // first.
    EXPECT_EQ(*LoadMyProfile::printrow({-1, -65536, 0, 65535, 258}),
              hex("FFFF 0000 0000 FFFF 0201"));
    // Starts at an impossible index, so the first check proves that printrow() wrote to it. On
    // failure it receives the position of the value that does not fit: 1 for 65536 in second
    // place, 0 for -65537 in first place.
    int bad = -1;
    EXPECT_FALSE(LoadMyProfile::printrow({1, 65536}, &bad));
    EXPECT_EQ(bad, 1);
    EXPECT_FALSE(LoadMyProfile::printrow({-65537}, &bad));
    EXPECT_EQ(bad, 0);
}

TEST(ProfilePacking, ShortNameWords) {
    using W = std::vector<std::int64_t>;
    // The last four characters are used, filled with blanks on the left, two to a word with the
    // earlier one in the high byte: "T1" becomes two blanks and then 0x54, 0x31.
    EXPECT_EQ(profile::shortNameWords("T1"), (W{0x2020, 0x5431}));
    EXPECT_EQ(profile::shortNameWords("Temperature"), (W{0x7475, 0x7265}));
    EXPECT_EQ(profile::shortNameWords("X"), (W{0x2020, 0x2058}));
    // Characters up to U+00FF take one byte with their code point as the value, not their UTF-8
    // bytes: 0xFC and 0xDF here.
    EXPECT_EQ(profile::shortNameWords(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f")),
              (W{0x4772, 0xFCDF}));
    // A character beyond one byte yields a word that cannot be packed.
    EXPECT_GT(profile::shortNameWords(QString::fromUtf8("\xf0\x9f\x98\x80"
                                                        "abc"))[0],
              65535);
}

// Workbooks with the same content in both formats give the same tables.
TEST(ProfileFormatsAgree, SameContentSameTables) {
    std::vector<ProfileBook> books = {smallBook()};
    {
        // The second workbook collects content that the two formats store in different ways: typed
        // numbers as text, runs of blanks, tabs, line breaks, booleans, dates and times.
        ProfileBook b = smallBook();
        b.set("Variable", 2, "MIN_VALUE", "10.05");
        // OpenDocument marks a run of blanks with an element of its own, so the two inner blanks
        // would be lost if the reader took only the plain text. Trimmed, the name is "a  b",
        // exactly four characters.
        b.set("Variable", 3, "Short_descrition", "  a  b ");
        // The last four characters are "mp", the tab and "2", so the tab ends up in the device
        // info row and must survive both formats.
        b.setDevice("Device name", "Heat  pump\t2");
        // Replaces the whole sheet, titles included. The empty cells lie between filled ones, so a
        // reader that closes gaps would move the later cells to the wrong column.
        b.sheet("Language").rows = {
            {"Name", "English", 12, WCell(), "Deutsch"},
            {"t1", WCell::boolean(true), 2.5, "x", QString::fromUtf8("Gr\xc3\xbc\xc3\x9f")},
            {"---", "no", "no", "no", "no"},
            {"t2", WCell::date(QDate(2024, 1, 5)), WCell::time(10, 30, 0), WCell(),
             WCell::dateTime(QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9)))},
            {"t3", "two\nlines", -3, 1e-5, "tab\there"}};
        books.push_back(b);
    }
    for (size_t i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(i);
        Built x = compile(books[i], WorkbookFormat::Xlsx);
        Built o = compile(books[i], WorkbookFormat::Ods);
        ASSERT_TRUE(x.boxes.empty() && o.boxes.empty());
        EXPECT_EQ(x.profile, o.profile);
        EXPECT_EQ(x.language, o.language);
        // Without this, two empty language tables would count as agreement.
        EXPECT_FALSE(x.language.isEmpty());
    }
}

// A device name's trailing blank is its fourth character, whichever format holds it (Calc writes
// it into the .ods as a plain blank at the paragraph's end).
TEST(ProfileFormatsAgree, TrailingBlankOfTheDeviceName) {
    ProfileBook b = smallBook();
    b.setDevice("Device name", "Pump ");
    for (WorkbookFormat f : kFormats) {
        Built out = compile(b, f);
        ASSERT_TRUE(out.boxes.empty()) << formatName(f);
        // Counted from the end, so the row is found without knowing the lists before it: 260 / 20
        // - 3 = 10.
        const int infoRow = int(out.profile.size()) / 20 - 3; // device row, one logger row, end
        EXPECT_EQ(word(out.profile, infoRow, 6), 0x756D) << formatName(f); // "um"
        EXPECT_EQ(word(out.profile, infoRow, 7), 0x7020) << formatName(f); // "p "
    }
}

} // namespace
