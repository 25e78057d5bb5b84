#pragma once
// Profile workbooks made by the tests, and a compiler run against them.
#include "workbook_writer.h"

#include "zelvo/profile/load_my_profile.h"

#include <QTemporaryDir>
#include <cstdint>

namespace zelvo::testing {

// One row of the "Variable" sheet; every field is a cell as the workbook holds it.
struct Var {
    WCell name;
    WCell func = "Holding regs(3,16)";
    WCell psw = "READ";
    WCell rw = "READ";
    WCell mask = "INT16";
    WCell hr = 100;
    WCell min = 0;
    WCell max = 100;
    WCell dec = "#0";
    WCell unit = "Celsius";
    WCell log = "Normal";
    WCell shortDesc = "V1";
    WCell desc = 1;
    WCell emum = 0;
};

extern const QStringList kVariableTitles;

WRow varRow(const Var& v);

struct ProfileBook {
    std::vector<WSheet> sheets;

    WSheet& sheet(const QString& name);
    // Sets the cell under the title `title` in the sheet's row `sheetRow` (1 = title row).
    void set(const QString& sheet, int sheetRow, const QString& title, const WCell& value);
    // Sets the "Value" of the "Device" row with this description.
    void setDevice(const QString& description, const WCell& value);
    // Replaces a section list ("Real Time", ...) from the sheet's second row down; the cells
    // below it are emptied.
    void setList(const QString& section, const std::vector<WCell>& names);
    void addVariable(const Var& v);
    // Writes "---" below the last name of the first four lists, down to the sheet's last row, as
    // a user does to keep those lists short.
    void padLists();
};

// Interface lists as given (padded unless `pad` is false), variables as given, a valid Device
// sheet and a small Language sheet.
ProfileBook makeBook(const std::vector<std::vector<WCell>>& lists, const std::vector<Var>& vars,
                     bool pad = true);
// One real-time, one parameter and one data-logger variable: a profile of 13 rows.
ProfileBook smallBook();

// A failed build as a box would show it.
struct Box {
    bool warning = false;
    QString title, text, detail;
};

struct Built {
    QByteArray profile;
    QByteArray language;
    QString path;
    QString hash;
    std::vector<Box> boxes;
};

// Writes the book as `fileName` (default "book.xlsx"/"book.ods") in a fresh folder and compiles
// it: the profile table, then the language table when the profile compiled; a failure as its
// box.
Built compile(const ProfileBook& book, WorkbookFormat format, QString fileName = {});
// Same for workbook bytes.
Built compileBytes(const QByteArray& bytes, const QString& fileName);

// Word `w` (0-9) of table row `row` (0 = serial settings row).
int word(const QByteArray& table, int row, int w);
std::vector<int> rowWords(const QByteArray& table, int row);

const char* formatName(WorkbookFormat f);

} // namespace zelvo::testing
