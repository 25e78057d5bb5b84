#include "zelvo/profile/load_my_profile.h"

#include "zelvo/profile/tables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QStringList>
#include <array>
#include <cmath>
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
        v = std::min(kHuge, v * 10 + (t[i].unicode() - '0'));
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

} // namespace

std::vector<std::int64_t> profile::shortNameWords(const QString& text) {
    const QList<uint> cps = (QStringLiteral("   ") + text).toUcs4();
    const qsizetype n = cps.size();
    auto code = [&](qsizetype k) { return std::int64_t(cps[n - 4 + k]); };
    return {(code(0) * 256) | code(1), (code(2) * 256) | code(3)};
}

LoadMyProfile::LoadMyProfile(ProfileDialogs& dialogs, ReadLimits limits)
    : m_dialogs(dialogs), m_limits(limits) {}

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

bool LoadMyProfile::unfit(const QString& detail) {
    m_detail = detail;
    return false;
}

CompiledTable LoadMyProfile::fail(const QString& title, const QString& text, const QString& detail,
                                  bool warning) {
    m_failure = ProfileFailure{title, text, detail};
    if (warning)
        m_dialogs.showWarning(title, text, detail);
    else
        m_dialogs.showError(title, text, detail);
    return {};
}

Expected<Sheet> LoadMyProfile::readSheet(const QString& name, bool asText) {
    if (!m_reader) {
        const WorkbookFormat format =
            m_type == QLatin1String(".ods") ? WorkbookFormat::Ods : WorkbookFormat::Xlsx;
        auto reader = openWorkbook(m_file, format, m_limits);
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

CompiledTable LoadMyProfile::Load() {
    m_failure.reset();
    const QString path = m_dialogs.chooseWorkbook(kChooserTitle, kChooserFilterName,
                                                  kChooserPattern, QDir::currentPath());
    if (path.isEmpty())
        return {};
    m_file = path;
    m_type = workbookExtension(path);
    m_reader.reset();
    CompiledTable table = build();
    // The language table is read from the same opened workbook, so both tables come from one
    // state of the file even when it is saved again while the profile is being sent.
    if (table.isEmpty())
        m_reader.reset();
    return table;
}

CompiledTable LoadMyProfile::build() {
    auto unreadable = [&](const QString& detail) {
        return fail(QStringLiteral("Error"), kUnreadable, detail, false);
    };
    auto interface = readSheet(kInterface, false);
    if (!interface)
        return unreadable(interface.error().toText());
    auto device = readSheet(kDevice, false);
    if (!device)
        return unreadable(device.error().toText());
    auto variableRead = readSheet(kVariable, true);
    if (!variableRead)
        return unreadable(variableRead.error().toText());
    setVariableSheet(variableRead.value());
    const Sheet& variable = m_variableStore;

    // Section lists, in row order. "---" cells are left out; in "Data Logger" empty ones too.
    struct Item {
        Cell cell;
        int sheetRow;
    };
    std::array<std::vector<Item>, 5> lists;
    for (size_t s = 0; s < kSections.size(); ++s) {
        auto col = interface->column(kSections[s]);
        if (!col)
            return unreadable(noColumn(interface.value(), kSections[s]));
        for (const SheetRow& row : interface->rows) {
            const Cell& c = row.cells[size_t(*col)];
            if (c.is(kSkip) || (s == 4 && c.isMissing()))
                continue;
            lists[s].push_back(Item{c, row.sheetRow()});
        }
    }

    // Variable rows: drop unnamed and "---" rows, delete ".0" pieces in the number columns.
    const auto nameCol = variable.column(kName);
    if (!nameCol)
        return unreadable(noColumn(variable, kName));
    std::array<int, 5> numCols{};
    for (size_t k = 0; k < kNumericColumns.size(); ++k) {
        auto col = variable.column(kNumericColumns[k]);
        if (!col)
            return unreadable(noColumn(variable, kNumericColumns[k]));
        numCols[k] = *col;
    }
    const int hrCol = numCols[0];
    std::vector<SheetRow> remaining;
    for (const SheetRow& row : variable.rows) {
        const Cell& name = row.cells[size_t(*nameCol)];
        if (name.isMissing() || name.is(kSkip))
            continue;
        SheetRow r = row;
        for (int col : numCols)
            if (r.cells[size_t(col)].isText())
                r.cells[size_t(col)].text.replace(QLatin1String(".0"), QString());
        remaining.push_back(std::move(r));
    }
    // Every remaining row needs a register; the counter is the row's sheet row as long as no
    // row above it was left out.
    int counter = 1;
    for (const SheetRow& r : remaining) {
        ++counter;
        if (r.cells[size_t(hrCol)].isMissing())
            return fail(QString(), kRowError + QString::number(counter),
                        at(kVariable, r.sheetRow(), kNumericColumns[0]) +
                            QStringLiteral(": the cell is empty; every named variable needs a "
                                           "register number (write \"---\" under \"Name\" to "
                                           "leave a row out)."),
                        true);
    }
    // Rows whose register is not plain digits are left out silently.
    std::map<QString, int> leftOut; // name -> sheet row, for messages
    std::vector<const SheetRow*> usable;
    for (const SheetRow& r : remaining) {
        if (onlyDigits(r.cells[size_t(hrCol)].text))
            usable.push_back(&r);
        else
            leftOut.emplace(r.cells[size_t(*nameCol)].text, r.sheetRow());
    }

    // The usable rows by name, in row order.
    QHash<QString, std::vector<const SheetRow*>> byName;
    for (const SheetRow* r : usable)
        byName[r->cells[size_t(*nameCol)].text].push_back(r);

    auto fileError = [&](const QString& detail) {
        return fail(QString(), kFileError, detail, true);
    };

    QByteArray table;
    auto serial = InfoSerial(device.value());
    if (!serial)
        return fileError(m_detail);
    table += *serial;

    const std::int64_t nRt = std::int64_t(lists[0].size()), nS = std::int64_t(lists[1].size()),
                       nA = std::int64_t(lists[2].size()), nP = std::int64_t(lists[3].size());
    const std::int64_t oS = 30 + 10 * nRt;
    const std::int64_t oA = oS + 10 * (nS + 1);
    const std::int64_t oP = oA + 10 * (nA + 1);
    const std::int64_t oD = oP + 10 * (nP + 1);
    auto header = [&](const QString& section,
                      std::vector<std::int64_t> words) -> std::optional<QByteArray> {
        int bad = -1;
        auto row = printrow(words, &bad);
        if (!row)
            unfit(QStringLiteral("The \"%1\" list is too long: header word %2 (%3) %4.")
                      .arg(section)
                      .arg(bad)
                      .arg(words[size_t(bad)])
                      .arg(QLatin1String(kFitHint)));
        return row;
    };
    // Variable rows of one list.
    auto section = [&](size_t s, QByteArray& out) -> bool {
        for (const Item& item : lists[s]) {
            const QString where = at(kInterface, item.sheetRow, kSections[s]);
            if (!item.cell.isText())
                return unfit(where + QStringLiteral(": ") +
                             problem(item.cell, QStringLiteral("a variable name or \"---\"")));
            std::vector<const SheetRow*> rows;
            if (auto it = byName.find(item.cell.text); it != byName.end())
                rows = it.value();
            if (rows.empty()) {
                auto it = leftOut.find(item.cell.text);
                if (it != leftOut.end())
                    return unfit(
                        where +
                        QStringLiteral(": the variable \"%1\" was left out because its \"%2\" "
                                       "(%3) is not a plain register number.")
                            .arg(item.cell.text, kNumericColumns[0],
                                 at(kVariable, it->second, kNumericColumns[0])));
                return unfit(where + QStringLiteral(": no row of sheet \"%1\" is named \"%2\".")
                                         .arg(kVariable, item.cell.text));
            }
            auto row = fillrow(rows);
            if (!row)
                return unfit(m_detail + QStringLiteral(" (variable \"%1\" of the list \"%2\")")
                                            .arg(item.cell.text, kSections[s]));
            out += *row;
        }
        return true;
    };

    table += packed({0, 10, 0, 254, 0, CAT, 0x4D45, 0x4E55, 0, 1}); // start header
    auto rt = header(kSections[0], {nRt + 1, oS, 1, 12, 0, CAT, 0x5245, 0x414C, 50, 0});
    if (!rt)
        return fileError(m_detail);
    table += *rt;
    if (!section(0, table))
        return fileError(m_detail);
    // Active alarms: the last row of the real-time section.
    table += packed({ALLVIS, 0, 0, 1, 127, 1, 0x414C, 0x4152, 583, 20});
    const std::array<std::vector<std::int64_t>, 3> heads = {{
        {nS, oA, 1, 13, 0, CAT, 0x5365, 0x7256, 52, 0},
        {nA, oP, 1, 14, 0, CAT, 0x414C, 0x4152, 53, 0},
        {nP, oD, 1, 1, 0, CAT, 0x2050, 0x4152, 1117, 0},
    }};
    for (size_t s = 1; s <= 3; ++s) {
        auto h = header(kSections[s], heads[s - 1]);
        if (!h)
            return fileError(m_detail);
        table += *h;
        if (!section(s, table))
            return fileError(m_detail);
    }
    table += packed({0x8002, 0, 1, 9, 0, CAT, 0x444C, 0x4F47, 0, 0});

    QByteArray logger;
    if (!section(4, logger))
        return fileError(m_detail);
    m_hash = QString::fromLatin1(QCryptographicHash::hash(logger, QCryptographicHash::Md5).toHex());
    auto info = InfoDevice(device.value());
    if (!info)
        return fileError(m_detail);
    table += *info;
    table += logger;
    table += QByteArray(kRowBytes, '\0');
    m_profileRows = int(table.size() / kRowBytes);
    return CompiledTable{table, m_file};
}

std::optional<QByteArray> LoadMyProfile::fillrow(const std::vector<const SheetRow*>& rows) {
    if (rows.empty()) {
        unfit(QStringLiteral("No variable row bears this name."));
        return std::nullopt;
    }
    if (!m_variable) {
        unfit(QStringLiteral("No \"Variable\" sheet was read."));
        return std::nullopt;
    }
    const Sheet& sheet = *m_variable;
    const SheetRow& row = *rows.front();
    bool ok = true;
    auto cellOf = [&](const QString& title) -> const Cell* {
        if (!ok)
            return nullptr;
        auto col = sheet.column(title);
        if (!col) {
            ok = unfit(noColumn(sheet, title));
            return nullptr;
        }
        return &row.cells[size_t(*col)];
    };
    auto where = [&](const QString& title) { return at(kVariable, row.sheetRow(), title); };
    auto code = [&](const QString& title, std::span<const LookupEntry> table) -> std::int64_t {
        const Cell* c = cellOf(title);
        if (!c)
            return 0;
        std::optional<int> v = c->isText() ? lookup(table, c->text) : std::nullopt;
        if (!v) {
            ok = unfit(where(title) + QStringLiteral(": ") +
                       problem(*c, QStringLiteral("one of ") + keysText(table)));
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
            ok = unfit(where(title) + QStringLiteral(": ") +
                       problem(original, QStringLiteral("a whole number (digits, optionally led "
                                                        "by a sign)")));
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
            ok = unfit(where(shortTitle) + (c->isMissing()
                                                ? QStringLiteral(": the cell is empty; expected "
                                                                 "a short name.")
                                                : QStringLiteral(": %1 is blank; expected a "
                                                                 "short name.")
                                                      .arg(shown(*c))));
        else
            name = shortNameWords(c->text.trimmed());
    }
    std::int64_t desc = whole(QStringLiteral("UNIDB_DESC"));
    if (ok && desc == 0)
        desc = 0xF000 + row.position;
    const std::int64_t emum = whole(QStringLiteral("UNIDB_EMUM"));
    if (!ok)
        return std::nullopt;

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
        QString why = QStringLiteral("%1 %2.").arg(words[size_t(bad)]).arg(QLatin1String(kFitHint));
        if (bad == 6 || bad == 7)
            why = QStringLiteral("the short name holds a character beyond U+00FF, which the "
                                 "controller cannot show.");
        else if (bad == 8 && row.position + 0xF000 == words[8])
            why = QStringLiteral("0 stands for 61440 plus the row position %1, which gives %2 "
                                 "and %3.")
                      .arg(row.position)
                      .arg(words[8])
                      .arg(QLatin1String(kFitHint));
        unfit(where(QLatin1String(kWordColumn[size_t(bad)])) + QStringLiteral(": ") + why);
        return std::nullopt;
    }
    return bytes;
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
};

} // namespace

std::optional<QByteArray> LoadMyProfile::InfoSerial(const Sheet& device) {
    DeviceLookup d{device, device.column(QStringLiteral("Description")),
                   device.column(QStringLiteral("Value"))};
    if (!d.desc || !d.value) {
        unfit(noColumn(device, d.desc ? QStringLiteral("Value") : QStringLiteral("Description")));
        return std::nullopt;
    }
    const std::array<QString, 7> keys = {QStringLiteral("Baud rate"),
                                         QStringLiteral("Parity"),
                                         QStringLiteral("Stop bit"),
                                         QStringLiteral("Delay between polls (msecs)"),
                                         QStringLiteral("Slave response timeout (msecs)"),
                                         QStringLiteral("Sample time data logging (minutes)"),
                                         QStringLiteral("Password")};
    std::vector<std::int64_t> words;
    std::vector<const SheetRow*> rows;
    for (const QString& key : keys) {
        const SheetRow* r = d.row(key);
        if (!r) {
            unfit(QStringLiteral("Sheet \"%1\": no row has \"%2\" under \"Description\".")
                      .arg(device.name, key));
            return std::nullopt;
        }
        rows.push_back(r);
        const Cell& v = r->cells[size_t(*d.value)];
        const QString where = at(device.name, r->sheetRow(), QStringLiteral("Value")) +
                              QStringLiteral(" (\"%1\")").arg(key);
        if (key == QLatin1String("Parity")) {
            static const std::array<QString, 3> parity = {
                QStringLiteral("none"), QStringLiteral("even"), QStringLiteral("odd")};
            auto it = std::find_if(parity.begin(), parity.end(),
                                   [&](const QString& p) { return v.is(p); });
            if (it == parity.end()) {
                unfit(where + QStringLiteral(": ") +
                      problem(v, QStringLiteral("one of \"none\", \"even\", \"odd\"")));
                return std::nullopt;
            }
            words.push_back(it - parity.begin());
            continue;
        }
        auto n = wholeFromTyped(v);
        if (!n) {
            unfit(where + QStringLiteral(": ") + problem(v, QStringLiteral("a whole number")));
            return std::nullopt;
        }
        words.push_back(key == QLatin1String("Stop bit") ? *n - 1 : *n);
    }
    words.insert(words.end(), {0, 0, 0});
    int bad = -1;
    auto bytes = printrow(words, &bad);
    if (!bytes) {
        unfit(at(device.name, rows[size_t(bad)]->sheetRow(), QStringLiteral("Value")) +
              QStringLiteral(" (\"%1\"): %2 %3.")
                  .arg(keys[size_t(bad)])
                  .arg(words[size_t(bad)] + (bad == 2 ? 1 : 0))
                  .arg(QLatin1String(kFitHint)));
    }
    return bytes;
}

std::optional<QByteArray> LoadMyProfile::InfoDevice(const Sheet& device) {
    DeviceLookup d{device, device.column(QStringLiteral("Description")),
                   device.column(QStringLiteral("Value"))};
    if (!d.desc || !d.value) {
        unfit(noColumn(device, d.desc ? QStringLiteral("Value") : QStringLiteral("Description")));
        return std::nullopt;
    }
    const QString key = QStringLiteral("Device name");
    const SheetRow* r = d.row(key);
    if (!r) {
        unfit(QStringLiteral("Sheet \"%1\": no row has \"%2\" under \"Description\".")
                  .arg(device.name, key));
        return std::nullopt;
    }
    const Cell& v = r->cells[size_t(*d.value)];
    // A name that is not text (empty, a number) is shown as four dashes.
    const QString name = v.isText() ? v.text : QStringLiteral("----");
    const std::vector<std::int64_t> words = shortNameWords(name);
    const std::int64_t h0 = m_hash.left(4).toLongLong(nullptr, 16);
    const std::int64_t h1 = m_hash.mid(4, 4).toLongLong(nullptr, 16);
    auto bytes = printrow({h0, h1, 0xC001, 1, 0x00FF, 0x8006, words[0], words[1], 0, 0xDED1});
    if (!bytes)
        unfit(at(device.name, r->sheetRow(), QStringLiteral("Value")) +
              QStringLiteral(" (\"%1\"): the short name of %2 holds a character beyond U+00FF, "
                             "which the controller cannot show.")
                  .arg(key, shown(v)));
    return bytes;
}

CompiledTable LoadMyProfile::LoadLanguage() {
    m_failure.reset();
    if (m_file.isEmpty())
        return {};
    auto error = [&](const QString& detail) {
        return fail(QStringLiteral("Error"), kLanguageUnreadable, detail, false);
    };
    auto read = readSheet(kLanguage, true);
    m_reader.reset();
    if (!read)
        return error(read.error().toText());
    const Sheet& sheet = read.value();
    const auto nameCol = sheet.column(kName);
    if (!nameCol)
        return error(noColumn(sheet, kName));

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
