/*
 * Builds workbooks in memory for the profile tests, runs the compiler on them and decodes the
 * resulting table. makeBook lays out the sheets and fills them through the ProfileBook setters,
 * which all edit the same sheet list, so a test can change a finished book before compiling it.
 * compile turns the book into file bytes and passes them to compileBytes, which also takes bytes a
 * test has damaged itself. The outcome is one Built with the output bytes and the failures shown,
 * and word and rowWords read numbers out of its profile.
 */
#include "profile_support.h"

namespace zelvo::testing {

// The order must match the cells of varRow, which fills the columns by position.
const QStringList kVariableTitles = {
    "Name",          "MODBUS_FUNC",      "READ_WRITE_PSW", "READ_WRITE",    "MASK",
    "MODBUS_HR",     "MIN_VALUE",        "MAX_VALUE",      "DECIMAL_POINT", "UNIT",
    "TYPE_DATA_LOG", "Short_descrition", "UNIDB_DESC",     "UNIDB_EMUM"};

namespace {
// The position here is the column on the Interface sheet, and also the index of the section's list
// in makeBook.
const QStringList kSections = {"Real Time", "Service", "Alarms", "Parameters", "Data Logger"};

WRow titles(const QStringList& names) {
    WRow r;
    for (const QString& n : names)
        r.push_back(WCell(n));
    return r;
}
} // namespace

WRow varRow(const Var& v) {
    return {v.name, v.func, v.psw,  v.rw,  v.mask,      v.hr,   v.min,
            v.max,  v.dec,  v.unit, v.log, v.shortDesc, v.desc, v.emum};
}

// Returns the sheet itself, not a copy, so callers can rename it or replace its rows. An unknown
// name throws, so a mistyped test fails at once.
WSheet& ProfileBook::sheet(const QString& name) {
    for (WSheet& s : sheets)
        if (s.name == name)
            return s;
    throw std::runtime_error("no such sheet");
}

// sheetRow counts from 1 as in a spreadsheet, and row 1 holds the titles. Setting row 3 under the
// second title grows the sheet to 3 rows and its last row to 2 cells, with empty cells in the
// gaps.
void ProfileBook::set(const QString& sheetName, int sheetRow, const QString& title,
                      const WCell& value) {
    WSheet& s = sheet(sheetName);
    int col = -1;
    for (size_t i = 0; i < s.rows[0].size(); ++i)
        if (s.rows[0][i].kind == WCell::Kind::Text && s.rows[0][i].text == title)
            col = int(i);
    if (col < 0)
        throw std::runtime_error("no such column");
    if (int(s.rows.size()) < sheetRow)
        s.rows.resize(size_t(sheetRow));
    // Taken only after the resize above, which may move the rows and would leave an earlier
    // reference dangling.
    WRow& row = s.rows[size_t(sheetRow - 1)];
    if (int(row.size()) <= col)
        row.resize(size_t(col + 1));
    row[size_t(col)] = value;
}

void ProfileBook::setDevice(const QString& description, const WCell& value) {
    WSheet& s = sheet("Device");
    for (WRow& r : s.rows)
        if (r[0].text == description) {
            r[1] = value;
            return;
        }
    // A description not yet on the sheet becomes a new row, so tests can also add settings.
    s.rows.push_back({WCell(description), value});
}

void ProfileBook::setList(const QString& section, const std::vector<WCell>& names) {
    WSheet& s = sheet("Interface");
    const int col = int(kSections.indexOf(section));
    // Clear the old column first, or a shorter list would keep the tail of the longer one. Row 0
    // is skipped because it holds the titles.
    for (size_t r = 1; r < s.rows.size(); ++r)
        if (int(s.rows[r].size()) > col)
            s.rows[r][size_t(col)] = WCell();
    for (size_t i = 0; i < names.size(); ++i)
        set("Interface", int(i) + 2, section, names[i]);
}

void ProfileBook::addVariable(const Var& v) {
    sheet("Variable").rows.push_back(varRow(v));
}

// Fills the first four lists with "---" below their last name, down to the sheet's last row; the
// Data Logger column is left alone. With 4 sheet rows and a last name in row 2, rows 3 and 4 are
// filled. Gaps above the last name stay empty.
void ProfileBook::padLists() {
    WSheet& s = sheet("Interface");
    // At least row 2, so that a book without any names still gets one line of "---".
    const int rows = std::max<int>(int(s.rows.size()), 2);
    for (int col = 0; col < 4; ++col) {
        int last = 0; // sheet row of the last name
        for (int r = 1; r < int(s.rows.size()); ++r)
            if (int(s.rows[size_t(r)].size()) > col &&
                s.rows[size_t(r)][size_t(col)].kind != WCell::Kind::Empty)
                last = r + 1;
        for (int r = std::max(last, 1) + 1; r <= rows; ++r)
            set("Interface", r, kSections[col], "---");
    }
}

ProfileBook makeBook(const std::vector<std::vector<WCell>>& lists, const std::vector<Var>& vars,
                     bool pad) {
    ProfileBook b;
    // An extra sheet in front means the others cannot be found by position, only by name.
    b.sheets.push_back({"Notes", {{WCell("ignored")}}});
    b.sheets.push_back({"Interface", {titles(kSections)}});
    b.sheets.push_back({"Device",
                        {titles({"Description", "Value"}),
                         {"Baud rate", 9600},
                         {"Parity", "none"},
                         {"Stop bit", 1},
                         {"Delay between polls (msecs)", 100},
                         {"Slave response timeout (msecs)", 500},
                         {"Sample time data logging (minutes)", 5},
                         {"Password", 0},
                         {"Device name", "Pump"}}});
    b.sheets.push_back({"Variable", {titles(kVariableTitles)}});
    b.sheets.push_back({"Language", {titles({"Name", "English"}), {"t1", "Hello"}}});
    for (size_t s = 0; s < lists.size(); ++s)
        b.setList(kSections[qsizetype(s)], lists[s]);
    for (const Var& v : vars)
        b.addVariable(v);
    // Padding has to follow all the lists, because the longest one decides how far down it goes.
    if (pad)
        b.padLists();
    return b;
}

ProfileBook smallBook() {
    Var a{.name = "A", .shortDesc = "AA"};
    Var p{.name = "P", .hr = 200, .shortDesc = "PP"};
    Var d{.name = "D", .hr = 300, .shortDesc = "DD"};
    return makeBook({{"A"}, {}, {}, {"P"}, {"D"}}, {a, p, d});
}

// Runs both compile steps on the bytes, written to a temporary directory that is removed on
// return. The results are therefore copied into Built.
Built compileBytes(const QByteArray& bytes, const QString& fileName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (!writeFile(path, bytes))
        throw std::runtime_error("cannot write the workbook");
    LoadMyProfile compiler;
    Built out;
    const auto shown = [&](const ProfileError& e) {
        out.boxes.push_back({e.warning, e.title, e.text, e.detail});
    };
    const auto profile = compiler.compile(path);
    // Without a profile the language step is not tried, so a failed profile gives exactly one box.
    if (!profile) {
        shown(profile.error());
        return out;
    }
    out.profile = profile.value().bytes;
    out.path = profile.value().path;
    out.hash = compiler.hash();
    // compileLanguage takes no path and relies on the compile call before it on the same object.
    // Its failure adds a box but keeps the profile.
    if (const auto language = compiler.compileLanguage())
        out.language = language.value().bytes;
    else
        shown(language.error());
    return out;
}

Built compile(const ProfileBook& book, WorkbookFormat format, QString fileName) {
    if (fileName.isEmpty())
        fileName = format == WorkbookFormat::Ods ? "book.ods" : "book.xlsx";
    return compileBytes(writeWorkbook(book.sheets, format), fileName);
}

// Words are stored low byte first, ten to a row: row 2, word 3 starts at byte 2 x 20 + 3 x 2 = 46.
// The casts keep bytes above 127 from turning negative.
int word(const QByteArray& table, int row, int w) {
    const int at = row * 20 + w * 2;
    return quint8(table[at]) | (quint8(table[at + 1]) << 8);
}

std::vector<int> rowWords(const QByteArray& table, int row) {
    std::vector<int> out;
    for (int w = 0; w < 10; ++w)
        out.push_back(word(table, row, w));
    return out;
}

// Also used as the suffix of parameterized test names, where GoogleTest accepts only letters,
// digits and underscores.
const char* formatName(WorkbookFormat f) {
    return f == WorkbookFormat::Ods ? "ods" : "xlsx";
}

} // namespace zelvo::testing
