// Writes the hostile workbooks of the reader faults at full size, for hostile.sh to time:
//
//   hostile_workbooks DIR
#include "profile_support.h"

#include <QDir>
#include <iostream>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

QByteArray repeated(const QByteArray& piece, qsizetype times) {
    QByteArray out;
    // The final size is known, so the millions of appends below never reallocate; 16,000,000
    // pieces of 4 bytes reserve 64 MB at once.
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One "Interface" sheet with this cell XML in its first row.
QByteArray odsCell(const QByteArray& cell) {
    return odsWithTablesXml("<table:table table:name=\"Interface\"><table:table-row>" + cell +
                            "</table:table-row></table:table>");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hostile_workbooks DIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ProfileBook wrapped = smallBook();
    // This number is 2^64 + 101. Arithmetic that wraps at 64 bits would turn it into the
    // believable register 101 instead of finding it too large.
    wrapped.set("Variable", 2, "MODBUS_HR", "18446744073709551717");
    // All contents are built in memory before the first file is written. Small files can stand for
    // much more: 100,000 blank elements of 10,000 spaces each ask for a thousand million
    // characters. In last-row-then-a-row.xlsx the first row has the largest signed 64-bit number,
    // and the second has none, so counting on from the first would overflow.
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"nested-spans.ods",
         odsCell("<table:table-cell><text:p>" + repeated("<text:span>", 100000) + "x" +
                 repeated("</text:span>", 100000) + "</text:p></table:table-cell>")},
        {"repeated-blanks.ods", odsCell("<table:table-cell><text:p>" +
                                        repeated("<text:s text:c=\"10000\"/>", 100000) +
                                        "</text:p></table:table-cell>")},
        {"many-paragraphs.ods",
         odsCell("<table:table-cell>" + repeated("<text:p/>", 7000000) + "</table:table-cell>")},
        {"empty-cells.xlsx",
         xlsxWithSheetXml("Interface", "<row r=\"1\">" + repeated("<c/>", 16000000) + "</row>")},
        {"empty-shared-strings.xlsx",
         xlsxWithSheetXml("Interface", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                          repeated("<si/>", 12000000))},
        // About the largest sheet the node limit lets through: 150,000 numbers in 15,000 rows.
        {"cells-just-below-the-node-limit.xlsx",
         xlsxWithSheetXml("Interface",
                          repeated("<row>" + repeated("<c><v>1</v></c>", 10) + "</row>", 15000))},
        {"last-row-then-a-row.xlsx",
         xlsxWithSheetXml("Interface",
                          "<row r=\"9223372036854775807\"/><row><c><v>1</v></c></row>")},
        {"huge-duration.ods", odsCell("<table:table-cell office:value-type=\"time\" "
                                      "office:time-value=\"P999999999999999999D\"/>")},
        {"register-beyond-any-count.xlsx", writeXlsx(wrapped.sheets)},
    };
    for (const auto& [name, bytes] : files)
        if (!writeFile(out.filePath(name), bytes)) {
            // The first failure ends the run with status 1, apart from the 2 for wrong usage;
            // files written before it stay in the directory.
            std::cerr << "cannot write " << name.toStdString() << "\n";
            return 1;
        }
    return 0;
}
