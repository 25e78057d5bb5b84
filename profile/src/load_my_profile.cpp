// The profile compiler: a workbook's sheets read into the profile table, step by step.
#include "zelvo/profile/load_my_profile.h"
#include "zelvo/profile/transfer.h"

#include "profile_faults.h"
#include "sheet_cells.h"

#include <QCryptographicHash>
#include <QHash>
#include <array>
#include <map>

namespace zelvo {

using namespace profile;
using namespace profile::detail;

namespace {

// Compiles a workbook into the profile table, a run of rows of ten words each. The build step
// reads the sheets, collects the lists of these five sections, filters the variables, works out
// where each section starts and then appends the rows in table order. Steps share state through
// members: the variable sheet must be set before rows are filled, and m_hash before the device
// info row is made. After a successful compile the reader stays open for the language table. The
// index of a section here is used throughout, 4 being "Data Logger".
const std::array<QString, 5> kSections = {QStringLiteral("Real Time"), QStringLiteral("Service"),
                                          QStringLiteral("Alarms"), QStringLiteral("Parameters"),
                                          QStringLiteral("Data Logger")};
// The columns whose ".0" pieces are deleted before the numbers are read.
const std::array<QString, 5> kNumericColumns = {
    QStringLiteral("MODBUS_HR"), QStringLiteral("MIN_VALUE"), QStringLiteral("MAX_VALUE"),
    QStringLiteral("UNIDB_DESC"), QStringLiteral("UNIDB_EMUM")};

// Takes the result of printrow unchecked, so it is meant for words known to fit; a list's counts
// and offsets go through header instead.
QByteArray packed(std::initializer_list<std::int64_t> words) {
    return *LoadMyProfile::printrow(std::vector<std::int64_t>(words));
}

} // namespace

// Packs the last four characters, two to a word with the earlier one in the high byte: "Pump"
// gives 0x5075 and 0x6D70. Three blanks in front let a short name fill four places, so "AB" gives
// 0x2020 and 0x4142. The text must hold at least one character.
std::vector<std::int64_t> profile::shortNameWords(const QString& text) {
    const QList<uint> cps = (QStringLiteral("   ") + text).toUcs4();
    const qsizetype n = cps.size();
    auto code = [&](qsizetype k) { return std::int64_t(cps[n - 4 + k]); };
    return {(code(0) * 256) | code(1), (code(2) * 256) | code(3)};
}

LoadMyProfile::LoadMyProfile(ReadLimits limits) : m_limits(limits) {}

// Writes each value as two bytes, low byte first, so 0x1234 becomes 34 12. The first value that
// does not fit ends the work with no result and its index in badIndex, which is left untouched on
// success.
std::optional<QByteArray> LoadMyProfile::printrow(const std::vector<std::int64_t>& values,
                                                  int* badIndex) {
    QByteArray out;
    out.reserve(qsizetype(values.size() * 2));
    for (size_t i = 0; i < values.size(); ++i) {
        std::int64_t v = values[i];
        // Negative values are stored in two's complement: -1 becomes 65535.
        if (v < 0)
            v += 65536;
        if (v < 0 || v > 65535) {
            if (badIndex)
                *badIndex = int(i);
            return std::nullopt;
        }
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }
    return out;
}

// Gives a field of exactly width bytes: shorter texts are filled up with zeros, longer ones cut.
// The cut counts UTF-8 bytes, not characters, and a text that fills the field has no zero after
// it. A cell that is not text leaves the field all zeros.
QByteArray LoadMyProfile::CastString(const Cell& value, int width) {
    QByteArray field(width, '\0');
    if (value.isText()) {
        const QByteArray utf8 = value.text.toUtf8();
        std::copy_n(utf8.constData(), std::min<qsizetype>(utf8.size(), width), field.data());
    }
    return field;
}

// Opens the workbook on the first call and reuses the reader after that, so later sheets come from
// the same opened workbook until someone resets m_reader.
Expected<Sheet> LoadMyProfile::readSheet(const QString& name, bool asText) {
    if (!m_reader) {
        const WorkbookFormat format =
            m_type == QLatin1String(".ods") ? WorkbookFormat::Ods : WorkbookFormat::Xlsx;
        // Null bytes, as compile passes them, mean that the file is read from its path. The test
        // is for null and not for empty, so an empty but non-null array is still opened as data.
        auto reader = m_data.isNull()
                          ? openWorkbook(m_file, format, m_limits)
                          : openWorkbookData(m_data, format, workbookFileName(m_file), m_limits);
        if (!reader)
            return reader.error();
        m_reader = std::move(reader.value());
    }
    auto sheet = m_reader->sheet(name);
    if (sheet && asText)
        return sheet->asText();
    return sheet;
}

// Keeps a copy in the object and points m_variable at it, so the caller's sheet may go away
// afterwards.
void LoadMyProfile::setVariableSheet(const Sheet& variable) {
    m_variableStore = variable;
    m_variable = &m_variableStore;
}

Expected<CompiledTable, ProfileError> LoadMyProfile::compile(const QString& path) {
    return compileData(QByteArray(), path);
}

Expected<CompiledTable, ProfileError> LoadMyProfile::compileData(QByteArray data,
                                                                 const QString& path) {
    m_file = path;
    m_type = workbookExtension(path);
    m_data = std::move(data);
    // Drops a reader left from an earlier compile; otherwise readSheet would go on reading the
    // previous workbook.
    m_reader.reset();
    auto table = build();
    // The language table is read from the same opened workbook, so both tables come from one
    // state of the file even when it is saved again while the profile is being sent.
    if (!table)
        m_reader.reset();
    return table;
}

// Section lists, in row order, with the sheet row of each cell.
struct LoadMyProfile::Sections {
    struct Item {
        Cell cell;
        int sheetRow;
    };
    std::array<std::vector<Item>, 5> lists;
};

// The "Variable" rows that take part, after the filters.
struct LoadMyProfile::Variables {
    // The pointers in byName lead into this vector, so it must not be changed once byName is
    // filled.
    std::vector<SheetRow> remaining; // named rows, ".0" pieces deleted in the number columns
    // A name left out more than once keeps its first sheet row, because emplace does not replace
    // an entry.
    std::map<QString, int> leftOut;  // name -> sheet row of rows without a plain register
    QHash<QString, std::vector<const SheetRow*>> byName; // usable rows by name, in row order
};

// Where each section starts in the table, counted in words.
struct LoadMyProfile::Offsets {
    std::int64_t nRt = 0, nS = 0, nA = 0, nP = 0;
    std::int64_t oS = 0, oA = 0, oP = 0, oD = 0;
};

Expected<LoadMyProfile::Sections, ProfileError> LoadMyProfile::sections(const Sheet& interface) {
    // "---" cells are left out; in "Data Logger" empty ones too.
    Sections out;
    for (size_t s = 0; s < kSections.size(); ++s) {
        auto col = interface.column(kSections[s]);
        if (!col)
            return shownIn(FaultBox::Unreadable, missingColumn(interface, kSections[s]));
        for (const SheetRow& row : interface.rows) {
            const Cell& c = row.cells[size_t(*col)];
            // Index 4 is "Data Logger". In the other lists an empty cell stays in and is refused
            // later by sectionRows, which accepts text only.
            if (c.is(kSkip) || (s == 4 && c.isMissing()))
                continue;
            out.lists[s].push_back(Sections::Item{c, row.sheetRow()});
        }
    }
    return out;
}

// Works in three passes: copy the named rows with cleaned numbers, require a register in each,
// then sort them into usable and left out. The pointers are taken in the last pass, when the
// vector of rows no longer grows.
Expected<LoadMyProfile::Variables, ProfileError> LoadMyProfile::filters(const Sheet& variable) {
    // Drop unnamed and "---" rows, delete ".0" pieces in the number columns.
    const auto nameCol = variable.column(kName);
    if (!nameCol)
        return shownIn(FaultBox::Unreadable, missingColumn(variable, kName));
    std::array<int, 5> numCols{};
    for (size_t k = 0; k < kNumericColumns.size(); ++k) {
        auto col = variable.column(kNumericColumns[k]);
        if (!col)
            return shownIn(FaultBox::Unreadable, missingColumn(variable, kNumericColumns[k]));
        numCols[k] = *col;
    }
    const int hrCol = numCols[0];
    Variables v;
    for (const SheetRow& row : variable.rows) {
        const Cell& name = row.cells[size_t(*nameCol)];
        if (name.isMissing() || name.is(kSkip))
            continue;
        SheetRow r = row;
        // A number typed as the text "40.0" becomes "40" and so can pass the digits test below.
        for (int col : numCols)
            if (r.cells[size_t(col)].isText())
                r.cells[size_t(col)].text.replace(QLatin1String(".0"), QString());
        v.remaining.push_back(std::move(r));
    }
    // Every remaining row needs a register; the counter is the row's sheet row as long as no
    // row above it was left out.
    int counter = 1;
    for (const SheetRow& r : v.remaining) {
        ++counter;
        if (r.cells[size_t(hrCol)].isMissing()) {
            ProfileError e = cellError(
                kVariable, r.sheetRow(), kNumericColumns[0],
                QStringLiteral("the cell is empty; every named variable needs a register number "
                               "(write \"---\" under \"Name\" to leave a row out)."),
                shown(r.cells[size_t(hrCol)]), QStringLiteral("a register number"));
            // The short text carries the counter while the detail carries the true row. With one
            // row left out above, sheet row 7 appears here as 6.
            e.text = kRowError + QString::number(counter);
            return e;
        }
    }
    // Rows whose register is not plain digits are left out silently.
    for (const SheetRow& r : v.remaining) {
        // Rows that share a name gather under it in sheet order, and sectionRows hands them to
        // fillrow together.
        if (onlyDigits(r.cells[size_t(hrCol)].text))
            v.byName[r.cells[size_t(*nameCol)].text].push_back(&r);
        else
            v.leftOut.emplace(r.cells[size_t(*nameCol)].text, r.sheetRow());
    }
    return v;
}

// Positions count from the start header, so the serial row in front of it is not included. With 2
// real-time, 3 service, no alarm and 1 parameter entries the sections start at 50, 90 and 100, and
// the data logger header at 120.
LoadMyProfile::Offsets LoadMyProfile::offsets(const Sections& lists) {
    Offsets o;
    o.nRt = std::int64_t(lists.lists[0].size());
    o.nS = std::int64_t(lists.lists[1].size());
    o.nA = std::int64_t(lists.lists[2].size());
    o.nP = std::int64_t(lists.lists[3].size());
    // The 30 words are the start header, the "Real Time" header and the active alarms row that
    // closes that section.
    o.oS = 30 + 10 * o.nRt;
    // The extra row in this and the next two sums is the section's own header.
    o.oA = o.oS + 10 * (o.nS + 1);
    o.oP = o.oA + 10 * (o.nA + 1);
    o.oD = o.oP + 10 * (o.nP + 1);
    return o;
}

// A list that is too long shows up here as a count or offset beyond 65535: 6551 real-time entries
// put the next section at word 65540. The error names the section whose header holds the word.
Expected<QByteArray, ProfileError> LoadMyProfile::header(const QString& section,
                                                         const std::vector<std::int64_t>& words) {
    int bad = -1;
    auto row = printrow(words, &bad);
    if (!row) {
        ProfileError e =
            sheetError(kInterface,
                       QStringLiteral("The \"%1\" list is too long: header word %2 (%3) %4.")
                           .arg(section)
                           .arg(bad)
                           .arg(words[size_t(bad)])
                           .arg(QLatin1String(kFitHint)),
                       section);
        e.found = QString::number(words[size_t(bad)]);
        e.expected = QLatin1String(kFitHint);
        return shownIn(FaultBox::FileError, e);
    }
    return *row;
}

// Turns each entry of one list into a table row, in list order, and stops at the first entry that
// cannot be resolved. A name may appear in several lists or twice in one; each appearance gets its
// own row.
Expected<QByteArray, ProfileError> LoadMyProfile::sectionRows(const Sections& lists, size_t s,
                                                              const Variables& vars) {
    QByteArray out;
    for (const Sections::Item& item : lists.lists[s]) {
        if (!item.cell.isText())
            return shownIn(FaultBox::FileError,
                           wrongCell(kInterface, item.sheetRow, kSections[s], item.cell,
                                     QStringLiteral("a variable name or \"---\"")));
        std::vector<const SheetRow*> rows;
        if (auto it = vars.byName.find(item.cell.text); it != vars.byName.end())
            rows = it.value();
        if (rows.empty()) {
            const QString expected = QStringLiteral("the name of a \"%1\" row").arg(kVariable);
            // Tells a variable that exists but was left out for its register from a name the sheet
            // does not have. It is reached only without a usable row, so a usable row of the same
            // name takes precedence.
            auto it = vars.leftOut.find(item.cell.text);
            if (it != vars.leftOut.end())
                return shownIn(
                    FaultBox::FileError,
                    cellError(kInterface, item.sheetRow, kSections[s],
                              QStringLiteral(
                                  "the variable \"%1\" was left out because its \"%2\" (%3) is "
                                  "not a plain register number.")
                                  .arg(item.cell.text, kNumericColumns[0],
                                       at(kVariable, it->second, kNumericColumns[0])),
                              shown(item.cell), expected));
            return shownIn(FaultBox::FileError,
                           cellError(kInterface, item.sheetRow, kSections[s],
                                     QStringLiteral("no row of sheet \"%1\" is named \"%2\".")
                                         .arg(kVariable, item.cell.text),
                                     shown(item.cell), expected));
        }
        auto row = fillrow(rows);
        if (!row) {
            ProfileError e = row.error();
            // Adds the list entry that led to the failing variable, since the same variable may be
            // used by several lists.
            e.detail += QStringLiteral(" (variable \"%1\" of the list \"%2\")")
                            .arg(item.cell.text, kSections[s]);
            return shownIn(FaultBox::FileError, e);
        }
        out += *row;
    }
    return out;
}

// Reads all three sheets before looking at their content, so an unreadable sheet is reported ahead
// of faults in the cells. The appends below must keep the order that offsets assumes, because the
// headers point at positions worked out beforehand.
Expected<CompiledTable, ProfileError> LoadMyProfile::build() {
    auto interface = readSheet(kInterface, false);
    if (!interface)
        return shownIn(FaultBox::Unreadable, fromReader(interface.error()));
    auto device = readSheet(kDevice, false);
    if (!device)
        return shownIn(FaultBox::Unreadable, fromReader(device.error()));
    // Read as text so that register numbers can be tested digit by digit. The other two sheets
    // keep typed cells, which lets a number in a list be refused as a name.
    auto variableRead = readSheet(kVariable, true);
    if (!variableRead)
        return shownIn(FaultBox::Unreadable, fromReader(variableRead.error()));
    setVariableSheet(variableRead.value());

    auto lists = sections(interface.value());
    if (!lists)
        return lists.error();
    auto vars = filters(m_variableStore);
    if (!vars)
        return vars.error();

    QByteArray table;
    auto serial = InfoSerial(device.value());
    if (!serial)
        return shownIn(FaultBox::FileError, serial.error());
    table += *serial;

    const Offsets o = offsets(lists.value());
    // In each header word 0 is the number of rows and word 1 the start of the next section's
    // header. "Real Time" counts one more for the active alarms row added after its entries.
    const std::array<std::vector<std::int64_t>, 4> heads = {{
        {o.nRt + 1, o.oS, 1, 12, 0, CAT, 0x5245, 0x414C, 50, 0},
        {o.nS, o.oA, 1, 13, 0, CAT, 0x5365, 0x7256, 52, 0},
        {o.nA, o.oP, 1, 14, 0, CAT, 0x414C, 0x4152, 53, 0},
        {o.nP, o.oD, 1, 1, 0, CAT, 0x2050, 0x4152, 1117, 0},
    }};
    table += packed({0, 10, 0, 254, 0, CAT, 0x4D45, 0x4E55, 0, 1}); // start header
    for (size_t s = 0; s < heads.size(); ++s) {
        auto h = header(kSections[s], heads[s]);
        if (!h)
            return h.error();
        table += *h;
        auto rows = sectionRows(lists.value(), s, vars.value());
        if (!rows)
            return rows.error();
        table += *rows;
        // Active alarms: the last row of the real-time section.
        if (s == 0)
            table += packed({ALLVIS, 0, 0, 1, 127, 1, 0x414C, 0x4152, 583, 20});
    }
    table += packed({0x8002, 0, 1, 9, 0, CAT, 0x444C, 0x4F47, 0, 0});

    // Compiled before the info row although it is appended after it, because the info row carries
    // part of the hash of these rows.
    auto logger = sectionRows(lists.value(), 4, vars.value());
    if (!logger)
        return logger.error();
    // Covers the compiled logger rows alone, so changes elsewhere in the workbook leave the hash
    // as it is unless they alter those rows.
    m_hash =
        QString::fromLatin1(QCryptographicHash::hash(*logger, QCryptographicHash::Md5).toHex());
    auto info = InfoDevice(device.value());
    if (!info)
        return shownIn(FaultBox::FileError, info.error());
    table += *info;
    table += *logger;
    // A row of zeros closes the table; the row count taken next includes it as well as the serial
    // row and the headers.
    table += QByteArray(kRowBytes, '\0');
    m_profileRows = int(table.size() / kRowBytes);
    return CompiledTable{table, m_file};
}

} // namespace zelvo
