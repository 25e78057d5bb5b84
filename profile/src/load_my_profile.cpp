// The profile compiler: a workbook's sheets read into the profile table and the language table.
#include "zelvo/profile/load_my_profile.h"

#include "zelvo/profile/tables.h"
#include "zelvo/profile/transfer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

namespace zelvo {

using namespace profile;

namespace {

const QString kInterface = QStringLiteral("Interface");
const QString kDevice = QStringLiteral("Device");
const QString kVariable = QStringLiteral("Variable");
const QString kLanguage = QStringLiteral("Language");
const QString kName = QStringLiteral("Name");
const QString kSkip = QStringLiteral("---");

const std::array<QString, 5> kSections = {QStringLiteral("Real Time"), QStringLiteral("Service"),
                                          QStringLiteral("Alarms"), QStringLiteral("Parameters"),
                                          QStringLiteral("Data Logger")};
// The columns whose ".0" pieces are deleted before the numbers are read.
const std::array<QString, 5> kNumericColumns = {
    QStringLiteral("MODBUS_HR"), QStringLiteral("MIN_VALUE"), QStringLiteral("MAX_VALUE"),
    QStringLiteral("UNIDB_DESC"), QStringLiteral("UNIDB_EMUM")};

constexpr std::int64_t kHuge = std::int64_t(1) << 62; // stands for any number too large to pack

QString columnsOf(const Sheet& s) {
    QStringList names;
    for (const Cell& t : s.titles)
        if (t.isText())
            names << QStringLiteral("\"%1\"").arg(t.text);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

QString noColumn(const Sheet& s, const QString& title) {
    return QStringLiteral("Sheet \"%1\" has no column \"%2\" (its columns: %3).")
        .arg(s.name, title, columnsOf(s));
}

QString at(const QString& sheet, int sheetRow, const QString& column) {
    return QStringLiteral("Sheet \"%1\", row %2, column \"%3\"")
        .arg(sheet)
        .arg(sheetRow)
        .arg(column);
}

QString shown(const Cell& c) {
    switch (c.kind) {
    case Cell::Kind::Missing:
        return QStringLiteral("the cell is empty");
    case Cell::Kind::Text:
        return QStringLiteral("\"%1\"").arg(c.text);
    case Cell::Kind::Number:
        return QStringLiteral("the number %1").arg(numberToText(c.number));
    }
    return {};
}

// "the cell is empty; expected X." or "<cell> is not X."
QString problem(const Cell& c, const QString& expected) {
    if (c.isMissing())
        return QStringLiteral("the cell is empty; expected %1.").arg(expected);
    return QStringLiteral("%1 is not %2.").arg(shown(c), expected);
}

// An optional sign and decimal digits, with blanks allowed around them.
std::optional<std::int64_t> wholeFromText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return std::nullopt;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        // Saturates at kHuge, which no word can hold, without ever overflowing.
        const int digit = t[i].unicode() - '0';
        v = v > (kHuge - digit) / 10 ? kHuge : v * 10 + digit;
    }
    return negative ? -v : v;
}

// Typed cells: a number gives its value with any fraction dropped toward zero.
std::optional<std::int64_t> wholeFromTyped(const Cell& c) {
    if (c.isText())
        return wholeFromText(c.text);
    if (c.isNumber()) {
        if (!std::isfinite(c.number))
            return std::nullopt;
        const double t = std::trunc(c.number);
        if (std::fabs(t) >= double(kHuge))
            return t < 0 ? -kHuge : kHuge;
        return std::int64_t(t);
    }
    return std::nullopt;
}

bool onlyDigits(const QString& t) {
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

const char* kFitHint =
    "does not fit a 16-bit word (0 to 65535, or a negative value down to -65536)";

QByteArray packed(std::initializer_list<std::int64_t> words) {
    return *LoadMyProfile::printrow(std::vector<std::int64_t>(words));
}

// A fault in one cell; the detail reads "<place><suffix>: <why>".
ProfileError cellError(const QString& sheet, int row, const QString& column, const QString& why,
                       const QString& found = {}, const QString& expected = {},
                       const QString& suffix = {}) {
    ProfileError e;
    e.sheet = sheet;
    e.row = row;
    e.column = column;
    e.found = found;
    e.expected = expected;
    e.detail = at(sheet, row, column) + suffix + QStringLiteral(": ") + why;
    return e;
}

// A cell holding the wrong thing.
ProfileError wrongCell(const QString& sheet, int row, const QString& column, const Cell& c,
                       const QString& expected, const QString& suffix = {}) {
    return cellError(sheet, row, column, problem(c, expected), shown(c), expected, suffix);
}

// A fault of a whole sheet (or of no sheet): only the detail text.
ProfileError sheetError(const QString& sheet, const QString& detail, const QString& column = {}) {
    ProfileError e;
    e.sheet = sheet;
    e.column = column;
    e.detail = detail;
    return e;
}

ProfileError missingColumn(const Sheet& s, const QString& title) {
    ProfileError e = sheetError(s.name, noColumn(s, title), title);
    e.expected = QStringLiteral("a column \"%1\"").arg(title);
    return e;
}

// A reader's error, located as the reader located it.
ProfileError fromReader(const WorkbookError& r) {
    ProfileError e;
    e.sheet = r.sheet;
    e.row = r.row;
    if (r.column >= 0)
        e.column = columnLetters(r.column);
    e.detail = r.toText();
    return e;
}

// The box each kind of failure is shown in.
ProfileError asFileError(ProfileError e) {
    e.table = ProfileError::Table::Profile;
    e.warning = true;
    e.title.clear();
    e.text = kFileError;
    return e;
}
ProfileError asUnreadable(ProfileError e) {
    e.table = ProfileError::Table::Profile;
    e.warning = false;
    e.title = QStringLiteral("Error");
    e.text = kUnreadable;
    return e;
}
ProfileError asLanguageUnreadable(ProfileError e) {
    e.table = ProfileError::Table::Language;
    e.warning = false;
    e.title = QStringLiteral("Error");
    e.text = kLanguageUnreadable;
    return e;
}

} // namespace

std::vector<std::int64_t> profile::shortNameWords(const QString& text) {
    const QList<uint> cps = (QStringLiteral("   ") + text).toUcs4();
    const qsizetype n = cps.size();
    auto code = [&](qsizetype k) { return std::int64_t(cps[n - 4 + k]); };
    return {(code(0) * 256) | code(1), (code(2) * 256) | code(3)};
}

LoadMyProfile::LoadMyProfile(ReadLimits limits) : m_limits(limits) {}

std::optional<QByteArray> LoadMyProfile::printrow(const std::vector<std::int64_t>& values,
                                                  int* badIndex) {
    QByteArray out;
    out.reserve(qsizetype(values.size() * 2));
    for (size_t i = 0; i < values.size(); ++i) {
        std::int64_t v = values[i];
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

QByteArray LoadMyProfile::CastString(const Cell& value, int width) {
    QByteArray field(width, '\0');
    if (value.isText()) {
        const QByteArray utf8 = value.text.toUtf8();
        std::copy_n(utf8.constData(), std::min<qsizetype>(utf8.size(), width), field.data());
    }
    return field;
}

Expected<Sheet> LoadMyProfile::readSheet(const QString& name, bool asText) {
    if (!m_reader) {
        const WorkbookFormat format =
            m_type == QLatin1String(".ods") ? WorkbookFormat::Ods : WorkbookFormat::Xlsx;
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
    std::vector<SheetRow> remaining; // named rows, ".0" pieces deleted in the number columns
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
            return asUnreadable(missingColumn(interface, kSections[s]));
        for (const SheetRow& row : interface.rows) {
            const Cell& c = row.cells[size_t(*col)];
            if (c.is(kSkip) || (s == 4 && c.isMissing()))
                continue;
            out.lists[s].push_back(Sections::Item{c, row.sheetRow()});
        }
    }
    return out;
}

Expected<LoadMyProfile::Variables, ProfileError> LoadMyProfile::filters(const Sheet& variable) {
    // Drop unnamed and "---" rows, delete ".0" pieces in the number columns.
    const auto nameCol = variable.column(kName);
    if (!nameCol)
        return asUnreadable(missingColumn(variable, kName));
    std::array<int, 5> numCols{};
    for (size_t k = 0; k < kNumericColumns.size(); ++k) {
        auto col = variable.column(kNumericColumns[k]);
        if (!col)
            return asUnreadable(missingColumn(variable, kNumericColumns[k]));
        numCols[k] = *col;
    }
    const int hrCol = numCols[0];
    Variables v;
    for (const SheetRow& row : variable.rows) {
        const Cell& name = row.cells[size_t(*nameCol)];
        if (name.isMissing() || name.is(kSkip))
            continue;
        SheetRow r = row;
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
            e.text = kRowError + QString::number(counter);
            return e;
        }
    }
    // Rows whose register is not plain digits are left out silently.
    for (const SheetRow& r : v.remaining) {
        if (onlyDigits(r.cells[size_t(hrCol)].text))
            v.byName[r.cells[size_t(*nameCol)].text].push_back(&r);
        else
            v.leftOut.emplace(r.cells[size_t(*nameCol)].text, r.sheetRow());
    }
    return v;
}

LoadMyProfile::Offsets LoadMyProfile::offsets(const Sections& lists) {
    Offsets o;
    o.nRt = std::int64_t(lists.lists[0].size());
    o.nS = std::int64_t(lists.lists[1].size());
    o.nA = std::int64_t(lists.lists[2].size());
    o.nP = std::int64_t(lists.lists[3].size());
    o.oS = 30 + 10 * o.nRt;
    o.oA = o.oS + 10 * (o.nS + 1);
    o.oP = o.oA + 10 * (o.nA + 1);
    o.oD = o.oP + 10 * (o.nP + 1);
    return o;
}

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
        return asFileError(e);
    }
    return *row;
}

Expected<QByteArray, ProfileError> LoadMyProfile::sectionRows(const Sections& lists, size_t s,
                                                              const Variables& vars) {
    QByteArray out;
    for (const Sections::Item& item : lists.lists[s]) {
        if (!item.cell.isText())
            return asFileError(wrongCell(kInterface, item.sheetRow, kSections[s], item.cell,
                                         QStringLiteral("a variable name or \"---\"")));
        std::vector<const SheetRow*> rows;
        if (auto it = vars.byName.find(item.cell.text); it != vars.byName.end())
            rows = it.value();
        if (rows.empty()) {
            const QString expected = QStringLiteral("the name of a \"%1\" row").arg(kVariable);
            auto it = vars.leftOut.find(item.cell.text);
            if (it != vars.leftOut.end())
                return asFileError(cellError(
                    kInterface, item.sheetRow, kSections[s],
                    QStringLiteral("the variable \"%1\" was left out because its \"%2\" (%3) is "
                                   "not a plain register number.")
                        .arg(item.cell.text, kNumericColumns[0],
                             at(kVariable, it->second, kNumericColumns[0])),
                    shown(item.cell), expected));
            return asFileError(cellError(kInterface, item.sheetRow, kSections[s],
                                         QStringLiteral("no row of sheet \"%1\" is named \"%2\".")
                                             .arg(kVariable, item.cell.text),
                                         shown(item.cell), expected));
        }
        auto row = fillrow(rows);
        if (!row) {
            ProfileError e = row.error();
            e.detail += QStringLiteral(" (variable \"%1\" of the list \"%2\")")
                            .arg(item.cell.text, kSections[s]);
            return asFileError(e);
        }
        out += *row;
    }
    return out;
}

Expected<CompiledTable, ProfileError> LoadMyProfile::build() {
    auto interface = readSheet(kInterface, false);
    if (!interface)
        return asUnreadable(fromReader(interface.error()));
    auto device = readSheet(kDevice, false);
    if (!device)
        return asUnreadable(fromReader(device.error()));
    auto variableRead = readSheet(kVariable, true);
    if (!variableRead)
        return asUnreadable(fromReader(variableRead.error()));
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
        return asFileError(serial.error());
    table += *serial;

    const Offsets o = offsets(lists.value());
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

    auto logger = sectionRows(lists.value(), 4, vars.value());
    if (!logger)
        return logger.error();
    m_hash =
        QString::fromLatin1(QCryptographicHash::hash(*logger, QCryptographicHash::Md5).toHex());
    auto info = InfoDevice(device.value());
    if (!info)
        return asFileError(info.error());
    table += *info;
    table += *logger;
    table += QByteArray(kRowBytes, '\0');
    m_profileRows = int(table.size() / kRowBytes);
    return CompiledTable{table, m_file};
}

Expected<QByteArray, ProfileError>
LoadMyProfile::fillrow(const std::vector<const SheetRow*>& rows) {
    if (rows.empty())
        return sheetError(kVariable, QStringLiteral("No variable row bears this name."));
    if (!m_variable)
        return sheetError(kVariable, QStringLiteral("No \"Variable\" sheet was read."));
    const Sheet& sheet = *m_variable;
    const SheetRow& row = *rows.front();
    std::optional<ProfileError> fault; // the first fault found; later reads are skipped
    auto cellOf = [&](const QString& title) -> const Cell* {
        if (fault)
            return nullptr;
        auto col = sheet.column(title);
        if (!col) {
            fault = missingColumn(sheet, title);
            return nullptr;
        }
        return &row.cells[size_t(*col)];
    };
    auto code = [&](const QString& title, std::span<const LookupEntry> table) -> std::int64_t {
        const Cell* c = cellOf(title);
        if (!c)
            return 0;
        std::optional<int> v = c->isText() ? lookup(table, c->text) : std::nullopt;
        if (!v) {
            fault = wrongCell(sheet.name, row.sheetRow(), title, *c,
                              QStringLiteral("one of ") + keysText(table));
            return 0;
        }
        return *v;
    };
    auto whole = [&](const QString& title) -> std::int64_t {
        const Cell* c = cellOf(title);
        if (!c)
            return 0;
        std::optional<std::int64_t> v = c->isText() ? wholeFromText(c->text) : std::nullopt;
        if (!v) {
            // Name the cell as the workbook shows it, before the ".0" pieces were deleted.
            const bool known = row.position >= 0 && size_t(row.position) < sheet.rows.size();
            const Cell& original =
                known ? sheet.rows[size_t(row.position)].cells[size_t(*sheet.column(title))] : *c;
            fault = wrongCell(sheet.name, row.sheetRow(), title, original,
                              QStringLiteral("a whole number (digits, optionally led by a sign)"));
            return 0;
        }
        return *v;
    };

    const std::int64_t func = code(QStringLiteral("MODBUS_FUNC"), modbusrtu());
    const std::int64_t psw = code(QStringLiteral("READ_WRITE_PSW"), visib());
    const std::int64_t rw = code(QStringLiteral("READ_WRITE"), visib());
    const std::int64_t mask = code(QStringLiteral("MASK"), Maskbits());
    const std::int64_t hr = whole(QStringLiteral("MODBUS_HR"));
    const std::int64_t min = whole(QStringLiteral("MIN_VALUE"));
    const std::int64_t max = whole(QStringLiteral("MAX_VALUE"));
    const std::int64_t dec = code(QStringLiteral("DECIMAL_POINT"), decimalp());
    const std::int64_t kind = code(QStringLiteral("MASK"), zelvotype());
    const std::int64_t un = code(QStringLiteral("UNIT"), unit());
    const std::int64_t log = code(QStringLiteral("TYPE_DATA_LOG"), typedlog());
    std::vector<std::int64_t> name{0, 0};
    const QString shortTitle = QStringLiteral("Short_descrition");
    if (const Cell* c = cellOf(shortTitle)) {
        if (!c->isText() || c->text.trimmed().isEmpty())
            fault = cellError(
                sheet.name, row.sheetRow(), shortTitle,
                c->isMissing()
                    ? QStringLiteral("the cell is empty; expected a short name.")
                    : QStringLiteral("%1 is blank; expected a short name.").arg(shown(*c)),
                shown(*c), QStringLiteral("a short name"));
        else
            name = shortNameWords(c->text.trimmed());
    }
    std::int64_t desc = whole(QStringLiteral("UNIDB_DESC"));
    if (!fault && desc == 0)
        desc = 0xF000 + row.position;
    const std::int64_t emum = whole(QStringLiteral("UNIDB_EMUM"));
    if (fault)
        return *fault;

    const std::vector<std::int64_t> words{(func << 13) | (psw << 10) | (rw << 8) | mask,
                                          hr,
                                          min,
                                          max,
                                          dec | un | (kind * 128),
                                          log,
                                          name[0],
                                          name[1],
                                          desc,
                                          emum};
    int bad = -1;
    auto bytes = printrow(words, &bad);
    if (!bytes) {
        static const std::array<const char*, 10> kWordColumn = {
            "MODBUS_FUNC",   "MODBUS_HR",        "MIN_VALUE",        "MAX_VALUE",  "MASK",
            "TYPE_DATA_LOG", "Short_descrition", "Short_descrition", "UNIDB_DESC", "UNIDB_EMUM"};
        const QString column = QLatin1String(kWordColumn[size_t(bad)]);
        QString why = QStringLiteral("%1 %2.").arg(words[size_t(bad)]).arg(QLatin1String(kFitHint));
        QString expected = QLatin1String(kFitHint);
        if (bad == 6 || bad == 7) {
            why = QStringLiteral("the short name holds a character beyond U+00FF, which the "
                                 "controller cannot show.");
            expected = QStringLiteral("characters up to U+00FF");
        } else if (bad == 8 && row.position + 0xF000 == words[8]) {
            why = QStringLiteral("0 stands for 61440 plus the row position %1, which gives %2 "
                                 "and %3.")
                      .arg(row.position)
                      .arg(words[8])
                      .arg(QLatin1String(kFitHint));
        }
        const auto col = sheet.column(column);
        const Cell& found = col ? row.cells[size_t(*col)] : Cell{};
        if (std::llabs(words[size_t(bad)]) >= kHuge &&
            found.isText()) // beyond any count: as written
            why = QStringLiteral("%1 %2.").arg(found.text.trimmed(), QLatin1String(kFitHint));
        return cellError(sheet.name, row.sheetRow(), column, why, shown(found), expected);
    }
    return *bytes;
}

namespace {

struct DeviceLookup {
    const Sheet& sheet;
    std::optional<int> desc, value;

    // The first row whose "Description" is exactly `text`.
    const SheetRow* row(const QString& text) const {
        for (const SheetRow& r : sheet.rows)
            if (r.cells[size_t(*desc)].is(text))
                return &r;
        return nullptr;
    }
    std::optional<ProfileError> columnsMissing() const {
        if (!desc)
            return missingColumn(sheet, QStringLiteral("Description"));
        if (!value)
            return missingColumn(sheet, QStringLiteral("Value"));
        return std::nullopt;
    }
    ProfileError rowMissing(const QString& key) const {
        ProfileError e =
            sheetError(sheet.name,
                       QStringLiteral("Sheet \"%1\": no row has \"%2\" under \"Description\".")
                           .arg(sheet.name, key),
                       QStringLiteral("Description"));
        e.expected = QStringLiteral("a row \"%1\"").arg(key);
        return e;
    }
};

} // namespace

Expected<QByteArray, ProfileError> LoadMyProfile::InfoSerial(const Sheet& device) {
    DeviceLookup d{device, device.column(QStringLiteral("Description")),
                   device.column(QStringLiteral("Value"))};
    if (auto e = d.columnsMissing())
        return *e;
    const std::array<QString, 7> keys = {QStringLiteral("Baud rate"),
                                         QStringLiteral("Parity"),
                                         QStringLiteral("Stop bit"),
                                         QStringLiteral("Delay between polls (msecs)"),
                                         QStringLiteral("Slave response timeout (msecs)"),
                                         QStringLiteral("Sample time data logging (minutes)"),
                                         QStringLiteral("Password")};
    const QString valueTitle = QStringLiteral("Value");
    std::vector<std::int64_t> words;
    std::vector<const SheetRow*> rows;
    for (const QString& key : keys) {
        const SheetRow* r = d.row(key);
        if (!r)
            return d.rowMissing(key);
        rows.push_back(r);
        const Cell& v = r->cells[size_t(*d.value)];
        const QString suffix = QStringLiteral(" (\"%1\")").arg(key);
        if (key == QLatin1String("Parity")) {
            static const std::array<QString, 3> parity = {
                QStringLiteral("none"), QStringLiteral("even"), QStringLiteral("odd")};
            auto it = std::find_if(parity.begin(), parity.end(),
                                   [&](const QString& p) { return v.is(p); });
            if (it == parity.end())
                return wrongCell(device.name, r->sheetRow(), valueTitle, v,
                                 QStringLiteral("one of \"none\", \"even\", \"odd\""), suffix);
            words.push_back(it - parity.begin());
            continue;
        }
        auto n = wholeFromTyped(v);
        if (!n)
            return wrongCell(device.name, r->sheetRow(), valueTitle, v,
                             QStringLiteral("a whole number"), suffix);
        words.push_back(key == QLatin1String("Stop bit") ? *n - 1 : *n);
    }
    words.insert(words.end(), {0, 0, 0});
    int bad = -1;
    auto bytes = printrow(words, &bad);
    if (!bytes) {
        const SheetRow* r = rows[size_t(bad)];
        return cellError(device.name, r->sheetRow(), valueTitle,
                         QStringLiteral("%1 %2.")
                             .arg(words[size_t(bad)] + (bad == 2 ? 1 : 0))
                             .arg(QLatin1String(kFitHint)),
                         shown(r->cells[size_t(*d.value)]), QLatin1String(kFitHint),
                         QStringLiteral(" (\"%1\")").arg(keys[size_t(bad)]));
    }
    return *bytes;
}

Expected<QByteArray, ProfileError> LoadMyProfile::InfoDevice(const Sheet& device) {
    DeviceLookup d{device, device.column(QStringLiteral("Description")),
                   device.column(QStringLiteral("Value"))};
    if (auto e = d.columnsMissing())
        return *e;
    const QString key = QStringLiteral("Device name");
    const SheetRow* r = d.row(key);
    if (!r)
        return d.rowMissing(key);
    const Cell& v = r->cells[size_t(*d.value)];
    // A name that is not text (empty, a number) is shown as four dashes.
    const QString name = v.isText() ? v.text : QStringLiteral("----");
    const std::vector<std::int64_t> words = shortNameWords(name);
    const std::int64_t h0 = m_hash.left(4).toLongLong(nullptr, 16);
    const std::int64_t h1 = m_hash.mid(4, 4).toLongLong(nullptr, 16);
    auto bytes = printrow({h0, h1, 0xC001, 1, 0x00FF, 0x8006, words[0], words[1], 0, 0xDED1});
    if (!bytes)
        return cellError(device.name, r->sheetRow(), QStringLiteral("Value"),
                         QStringLiteral("the short name of %1 holds a character beyond U+00FF, "
                                        "which the controller cannot show.")
                             .arg(shown(v)),
                         shown(v), QStringLiteral("characters up to U+00FF"),
                         QStringLiteral(" (\"%1\")").arg(key));
    return *bytes;
}

Expected<CompiledTable, ProfileError> LoadMyProfile::compileLanguage() {
    auto read = readSheet(kLanguage, true);
    m_reader.reset();
    m_data = QByteArray();
    if (!read)
        return asLanguageUnreadable(fromReader(read.error()));
    const Sheet& sheet = read.value();
    const auto nameCol = sheet.column(kName);
    if (!nameCol)
        return asLanguageUnreadable(missingColumn(sheet, kName));

    std::vector<const SheetRow*> used;
    for (const SheetRow& r : sheet.rows) {
        const Cell& name = r.cells[size_t(*nameCol)];
        if (name.isMissing() || name.is(kSkip))
            continue;
        if (int(used.size()) == MaxVar)
            break;
        used.push_back(&r);
    }
    const int S = int(used.size());
    const int L = std::min(sheet.columnCount() - 1, MaxLang);
    QByteArray table = *printrow({LenString, L, S});
    table.reserve(6 + LenString * L * (S + 1));
    int written = 0;
    for (int col = 0; col < sheet.columnCount() && written < L; ++col) {
        if (col == *nameCol)
            continue;
        table += CastString(sheet.titles[size_t(col)]);
        for (const SheetRow* r : used)
            table += CastString(r->cells[size_t(col)]);
        ++written;
    }
    m_languages = L;
    m_texts = S;
    return CompiledTable{table, m_file};
}

} // namespace zelvo
