#pragma once
// A tiny writer of .xlsx and .ods workbooks for tests and benchmarks: enough to make the
// workbooks a spreadsheet program would save, plus raw archives for damaged and hostile files.
#include "zelvo/profile/workbook.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zelvo::testing {

struct WCell {
    enum class Kind { Empty, Text, Number, Bool, Date, Time, DateTime };
    Kind kind = Kind::Empty;
    QString text;      // Text; ISO text of Date/DateTime; "HH:MM:SS" of Time
    double number = 0; // Number; day serial of Date/Time/DateTime
    bool flag = false; // Bool

    WCell() = default;
    WCell(const char* t) : kind(Kind::Text), text(QString::fromUtf8(t)) {}
    WCell(const QString& t) : kind(Kind::Text), text(t) {}
    WCell(double v) : kind(Kind::Number), number(v) {}
    WCell(int v) : kind(Kind::Number), number(v) {}
    static WCell boolean(bool b);
    static WCell date(QDate d);
    static WCell dateTime(QDateTime dt);
    static WCell time(int h, int m, int s);
};

using WRow = std::vector<WCell>;

struct WSheet {
    QString name;
    std::vector<WRow> rows; // rows[0] is the sheet's first row
};

struct XlsxOptions {
    bool sharedStrings = true;    // else inline strings
    bool absoluteTargets = false; // relationship targets as "/xl/..." (as some tools write)
    bool cellRefs = true;         // r="A1" on cells and rows
};

struct OdsOptions {
    bool realTail = true;     // end rows and sheets with huge empty repeats, as Calc does
    bool mergeRepeats = true; // equal neighbouring cells as one repeated cell
};

QByteArray writeXlsx(const std::vector<WSheet>& sheets, const XlsxOptions& options = {});
QByteArray writeOds(const std::vector<WSheet>& sheets, const OdsOptions& options = {});
QByteArray writeWorkbook(const std::vector<WSheet>& sheets, WorkbookFormat format);

// A zip archive of these entries, in this order (deflated unless `deflate` is false; an entry
// named "mimetype" is always stored).
QByteArray zipEntries(const std::vector<std::pair<QString, QByteArray>>& entries,
                      bool deflate = true);

// The parts of a minimal .xlsx around one sheet's XML (`sheetData` inner XML) and an optional
// shared-strings part.
QByteArray xlsxWithSheetXml(const QString& sheetName, const QByteArray& sheetDataXml,
                            const QByteArray& sharedStringsXml = {},
                            const QByteArray& stylesXml = {});
// A minimal .ods whose content.xml holds these tables (`<table:table ...>` elements).
QByteArray odsWithTablesXml(const QByteArray& tablesXml);

// The entries of a zip archive, in archive order.
std::vector<std::pair<QString, QByteArray>> unzipEntries(const QByteArray& archive);

bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace zelvo::testing
