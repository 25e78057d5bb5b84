#pragma once
// Reading one named sheet of a spreadsheet workbook (.xlsx or .ods) into one plain model.
//
// A workbook is outside input: every reader works within `ReadLimits` and reports damage as a
// `WorkbookError` value naming the format, the sheet, the row and the column where it can.
#include "zelvo/expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zelvo {

enum class WorkbookFormat { Xlsx, Ods };

// "Office Open XML workbook" or "OpenDocument spreadsheet".
QString toText(WorkbookFormat format);

// The extension of a file name, dot included, as the last component's text from its last dot
// (leading dots of the name do not count): "a/b.ODS" -> ".ODS", "a/.ods" -> "".
QString workbookExtension(const QString& path);

// The reader a file name selects: the extension exactly ".ods" (lower case) is an OpenDocument
// spreadsheet, anything else an Office Open XML workbook.
WorkbookFormat formatForPath(const QString& path);

// One cell. Truth values, dates and times arrive as text (see `README`): "TRUE"/"FALSE",
// "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS". Error values and empty texts are missing.
struct Cell {
    enum class Kind { Missing, Text, Number };
    Kind kind = Kind::Missing;
    QString text;      // Kind::Text
    double number = 0; // Kind::Number

    static Cell makeText(QString t) { return Cell{Kind::Text, std::move(t), 0}; }
    static Cell makeNumber(double v) { return Cell{Kind::Number, {}, v}; }

    bool isMissing() const { return kind == Kind::Missing; }
    bool isText() const { return kind == Kind::Text; }
    bool isNumber() const { return kind == Kind::Number; }
    // True when the cell holds exactly this text (a number never equals a text).
    bool is(const QString& t) const { return kind == Kind::Text && text == t; }

    // The cell taken as text: a text unchanged, a number by `numberToText`, missing stays missing.
    Cell asText() const;

    bool operator==(const Cell&) const = default;
};

// A whole number as its digits (led by '-' when negative); any other number as the shortest
// plain decimal text that reads back to the same value (2.5 -> "2.5", 1e-5 -> "0.00001").
QString numberToText(double value);

// Column letters as the spreadsheet shows them: 0 -> "A", 26 -> "AA".
QString columnLetters(int column);

struct SheetRow {
    int position = 0; // 0 for the sheet's second row, 1 for the third, ...
    std::vector<Cell> cells;
    // The row number the spreadsheet shows.
    int sheetRow() const { return position + 2; }
};

// A sheet as the compiler sees it: the first row's cells as column titles, then every row down to
// the last one holding a value, each with one cell per column.
struct Sheet {
    QString name;
    std::vector<Cell> titles;
    std::vector<SheetRow> rows;

    int columnCount() const { return int(titles.size()); }
    // The first column whose title is exactly this text.
    std::optional<int> column(const QString& title) const;
    // The same sheet with every data cell taken as text (titles stay as they are).
    Sheet asText() const;
};

struct WorkbookError {
    WorkbookFormat format = WorkbookFormat::Xlsx;
    QString file;    // shown name of the workbook, may be empty
    QString sheet;   // empty when not about one sheet
    int row = 0;     // spreadsheet row number, 0 when not about one row
    int column = -1; // 0-based column, -1 when not about one column
    QString message;

    // e.g. `Office Open XML workbook "a.xlsx", sheet "Variable", cell F7: not a number: "x"`
    QString toText() const;
};

// A workbook reader's result is a value or a workbook error, unless told otherwise.
template <class T, class E = WorkbookError> class Expected;

// Bounds on what a workbook may make us read or hold.
struct ReadLimits {
    std::int64_t maxFileBytes = 256ll << 20;    // the archive on disk
    std::int64_t maxInflatedBytes = 64ll << 20; // all parts read, counted as inflated
    std::int64_t maxEntries = 10000;            // entries in the archive
    std::int64_t maxCells = 500'000;            // rows x columns of one delivered sheet
    int maxRows = 1 << 20;                      // rows of a sheet holding content
    int maxColumns = 1 << 14;                   // columns of a sheet holding content
    qsizetype maxCellText = 32767;              // characters of one cell's text
    std::int64_t maxXmlNodes = 500'000;         // elements, attributes and texts of one XML part
};

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    virtual WorkbookFormat format() const = 0;
    // Sheet names in workbook order.
    virtual QStringList sheetNames() const = 0;
    // The sheet of this exact name with typed cells.
    virtual Expected<Sheet> sheet(const QString& name) = 0;
};

// Opens a workbook file; the reader follows `formatForPath(path)`.
Expected<std::unique_ptr<WorkbookReader>> openWorkbook(const QString& path,
                                                       const ReadLimits& limits = {});
Expected<std::unique_ptr<WorkbookReader>> openWorkbook(const QString& path, WorkbookFormat format,
                                                       const ReadLimits& limits = {});
// Opens workbook bytes held in memory; `shownName` names it in errors.
Expected<std::unique_ptr<WorkbookReader>> openWorkbookData(QByteArray data, WorkbookFormat format,
                                                           const QString& shownName = {},
                                                           const ReadLimits& limits = {});

} // namespace zelvo
