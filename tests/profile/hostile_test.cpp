// Damaged and hostile workbooks: each gives a clear error, never a crash, a hang or a huge
// allocation.
#include "profile_support.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// A missing file throws instead of giving empty bytes, which the damage tests would otherwise take
// for one more broken workbook.
QByteArray readData(const QString& name) {
    QFile f(QStringLiteral(ZELVO_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing test data");
    return f.readAll();
}

// The error text from opening the workbook and reading sheet `sheet`; empty when both worked.
QString errorOf(const QByteArray& bytes, WorkbookFormat format, const QString& sheet = "S",
                const ReadLimits& limits = {}) {
    // The name "h" comes back in quotes in every expected message. Opening and reading the sheet
    // are two steps that can each fail, and the caller gets the text of whichever fails first.
    auto reader = openWorkbookData(bytes, format, "h", limits);
    if (!reader)
        return reader.error().toText();
    auto s = reader.value()->sheet(sheet);
    return s ? QString() : s.error().toText();
}

// The prolog ends at the closing bracket of the DOCTYPE, so a test must append a root element.
// Expanded, &lol3; would be only 10 x 10 x 3 = 300 characters. The tests therefore look for the
// refusal itself, not for signs of exhausted memory.
const QByteArray kBillionLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
    "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";

TEST(Hostile, ZipBombStopsAtTheInflatedCap) {
    // 80 MiB of zeros deflate to well under 100 KiB.
    const QByteArray bomb(80 << 20, '\0');
    // Start from a real workbook and swap one part, so that the size of content.xml is the only
    // thing wrong with it.
    auto entries = unzipEntries(writeOds({{"S", {{"a"}}}}));
    for (auto& [name, data] : entries)
        if (name == "content.xml")
            data = bomb;
    const QByteArray archive = zipEntries(entries);
    // Proves the input is small: 83,886,080 bytes of content, above the cap of 67,108,864, travel
    // in an archive of less than 1,048,576. A limit on the archive's own size would not catch it.
    ASSERT_LT(archive.size(), 1 << 20);
    EXPECT_EQ(errorOf(archive, WorkbookFormat::Ods),
              "OpenDocument spreadsheet \"h\": the workbook inflates to more than 64 MiB (part "
              "\"content.xml\"); it is damaged or not a real workbook");
    // The cap counts all parts together.
    ReadLimits small;
    // The 600 letters alone stay below 1000 bytes; the rest of the workbook has to carry the total
    // past the cap. The message also has to show this cap in bytes, where the default one reads as
    // MiB.
    small.maxInflatedBytes = 1000;
    EXPECT_TRUE(errorOf(writeXlsx({{"S", {{QString(600, 'x')}}}}), WorkbookFormat::Xlsx, "S", small)
                    .contains("inflates to more than 1000 bytes"));
}

TEST(Hostile, TooManyEntries) {
    std::vector<std::pair<QString, QByteArray>> entries;
    // One entry more than allowed. The names differ, so the check for duplicate names cannot
    // answer first, and none is a workbook part, so the count has to be reported before any part
    // is missed.
    for (int i = 0; i < 10001; ++i)
        entries.emplace_back(QStringLiteral("e%1").arg(i), QByteArray());
    EXPECT_TRUE(errorOf(zipEntries(entries, false), WorkbookFormat::Xlsx)
                    .contains("the archive holds 10001 entries, more than the 10000 allowed"));
}

TEST(Hostile, DoctypeIsRefused) {
    auto ods = unzipEntries(writeOds({{"S", {{"a"}}}}));
    // Cutting at the root element drops the part's own XML declaration, since kBillionLaughs
    // brings one and a second in mid-file would be malformed. Nothing here uses an entity: the
    // DOCTYPE alone must be enough for the refusal.
    for (auto& [name, data] : ods)
        if (name == "content.xml")
            data = kBillionLaughs + data.mid(data.indexOf("<office:document-content"));
    EXPECT_EQ(errorOf(zipEntries(ods), WorkbookFormat::Ods),
              "OpenDocument spreadsheet \"h\": the part \"content.xml\" carries a DOCTYPE, which "
              "workbooks never need; refused");
    auto xlsx = unzipEntries(writeXlsx({{"S", {{"a"}}}}));
    // Here the whole part is replaced and its text does refer to &lol3;, so the refusal has to
    // come before the entity is expanded.
    for (auto& [name, data] : xlsx)
        if (name == "xl/sharedStrings.xml")
            data = kBillionLaughs +
                   "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<si><t>&lol3;</t></si></sst>";
    EXPECT_TRUE(errorOf(zipEntries(xlsx), WorkbookFormat::Xlsx)
                    .contains("\"xl/sharedStrings.xml\" carries a DOCTYPE"));
}

TEST(Hostile, RepeatedRowsAndColumns) {
    // Puts a title row with the single text "t" in front, so the rows passed in start at sheet row
    // 2. The row number in the expected message depends on this.
    auto ods = [](const QByteArray& rows) {
        return odsWithTablesXml("<table:table table:name=\"S\"><table:table-row><table:table-cell "
                                "office:value-type=\"string\"><text:p>t</text:p></table:table-cell>"
                                "</table:table-row>" +
                                rows + "</table:table>");
    };
    const QByteArray value = "office:value-type=\"float\" office:value=\"1\"";
    // Empty repeats cost nothing, however many.
    QByteArray empty;
    // Together 50 x 1,000,000,000 rows, more than a 32-bit counter holds, each with a billion
    // empty columns.
    for (int i = 0; i < 50; ++i)
        empty += "<table:table-row table:number-rows-repeated=\"1000000000\"><table:table-cell "
                 "table:number-columns-repeated=\"1000000000\"/></table:table-row>";
    auto reader = openWorkbookData(ods(empty), WorkbookFormat::Ods);
    ASSERT_TRUE(reader);
    auto s = reader.value()->sheet("S");
    ASSERT_TRUE(s);
    // Only the title "t" counts: empty repeats neither widen the table nor add data rows.
    EXPECT_EQ(s->columnCount(), 1);
    EXPECT_TRUE(s->rows.empty());
    // A value repeated over a million rows or all columns is refused before anything is allocated.
    EXPECT_EQ(
        errorOf(ods("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell " +
                    value + " table:number-columns-repeated=\"3\"/></table:table-row>"),
                WorkbookFormat::Ods),
        "OpenDocument spreadsheet \"h\", sheet \"S\", row 2: one cell is repeated over 1000000 "
        "rows by 3 "
        "columns, more than the 500000 cells allowed");
    // The repeat starts in column 1 and so ends in column 2147483647, the largest 32-bit signed
    // number. It also breaks the limit of 500000 cells, but the column limit is the one that must
    // be reported.
    EXPECT_TRUE(
        errorOf(ods("<table:table-row><table:table-cell " + value +
                    " table:number-columns-repeated=\"2147483647\"/></table:table-row>"),
                WorkbookFormat::Ods)
            .contains("content reaches column 2147483647, beyond the 16384 columns allowed"));
    // Empty rows cost nothing but still move the position: after the title and 50 billion empty
    // rows, the value stands far below row 1048576.
    EXPECT_TRUE(
        errorOf(ods(empty + "<table:table-row><table:table-cell " + value + "/></table:table-row>"),
                WorkbookFormat::Ods)
            .contains("beyond the 1048576 rows allowed"));
    // The row number does not fit in 32 bits. It must be refused and quoted as written, not cut
    // down to some smaller row that looks valid.
    EXPECT_EQ(
        errorOf(xlsxWithSheetXml(
                    "S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"99999999999\">"
                         "<c r=\"B99999999999\"><v>1</v></c></row>"),
                WorkbookFormat::Xlsx),
        "Office Open XML workbook \"h\", sheet \"S\": a row has the bad number \"99999999999\"");
    // One value far down and right in an .xlsx sheet.
    EXPECT_EQ(errorOf(xlsxWithSheetXml(
                          "S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\">"
                               "<c r=\"XFD1048576\"><v>1</v></c></row>"),
                      WorkbookFormat::Xlsx),
              "Office Open XML workbook \"h\", sheet \"S\": content spans 1048576 rows by 16384 "
              "columns, more "
              "than the 500000 cells allowed");
}

// The full length is reserved first, so that appending up to two million pieces does not regrow
// the buffer again and again.
QByteArray repeated(const QByteArray& piece, int times) {
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The cell lands in the sheet's only row, which is also the title row. That is why the errors name
// cell A1 and why a successful read shows the text in titles, not in rows.
QByteArray odsCell(const QByteArray& cellXml) {
    return odsWithTablesXml("<table:table table:name=\"S\"><table:table-row>" + cellXml +
                            "</table:table-row></table:table>");
}

// Cell style 0 is plain and style 1 uses the built-in date format 14, so a cell with s="1" has its
// number read as a date serial.
const QByteArray kDateStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
    "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";

// Hostile files found by hand and by the fuzzer: each ends in its clear error (or the right
// reading), with no crash, no huge allocation and no silent wrong value.
TEST(Hostile, EachFaultEndsInItsError) {
    struct Case {
        const char* fault;
        QByteArray bytes;
        WorkbookFormat format;
        QString error; // expected inside the error; empty: the sheet reads
    };
    const auto X = WorkbookFormat::Xlsx;
    const auto O = WorkbookFormat::Ods;
    // The nested spans must stay first, because cases[0] is read again after the loop. Several
    // cases pass a limit only in total: 1000 blanks elements of 10000 make 10,000,000 characters,
    // and 40 runs of 1000 letters make 40,000, though no single run reaches 32767. Others sit just
    // past an edge: XFE follows the last column XFD, and a row without a number after row 1048576
    // would be row 1048577.
    const std::vector<Case> cases = {
        // Nesting costs no call stack: 100,000 spans read as their text.
        {"NestedSpans",
         odsCell("<table:table-cell><text:p>" + repeated("<text:span>", 100000) + "deep" +
                 repeated("</text:span>", 100000) + "</text:p></table:table-cell>"),
         O, ""},
        // A cell's text is bounded, however the blanks are written.
        {"RepeatedBlanks",
         odsCell("<table:table-cell><text:p>" + repeated("<text:s text:c=\"10000\"/>", 1000) +
                 "</text:p></table:table-cell>"),
         O, "cell A1: the cell's text is longer than the 32767 characters allowed"},
        {"OneHugeBlankCount",
         odsCell("<table:table-cell><text:p><text:s text:c=\"9223372036854775807\"/>"
                 "</text:p></table:table-cell>"),
         O, "cell A1: the cell's text is longer than the 32767 characters allowed"},
        {"LongSharedString",
         xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                          "<si>" + repeated("<r><t>" + QByteArray(1000, 'x') + "</t></r>", 40) +
                              "</si>"),
         X, "shared string 0: the cell's text is longer than the 32767 characters allowed"},
        // Millions of tiny elements are refused while the part inflates, before any tree.
        {"ManyEmptyCells",
         xlsxWithSheetXml("S", "<row r=\"1\">" + repeated("<c/>", 2000000) + "</row>"), X,
         "the part \"xl/worksheets/sheet1.xml\" holds more than 500000 XML elements"},
        {"ManyEmptySharedStrings",
         xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                          repeated("<si/>", 2000000)),
         X, "the part \"xl/sharedStrings.xml\" holds more than 500000 XML elements"},
        {"ManyEmptyParagraphs",
         odsCell("<table:table-cell>" + repeated("<text:p/>", 2000000) + "</table:table-cell>"), O,
         "the part \"content.xml\" holds more than 500000 XML elements"},
        // Whole numbers never wrap.
        {"LastRowNumberThenARow",
         xlsxWithSheetXml("S", "<row r=\"9223372036854775807\"/><row><c><v>1</v></c></row>"), X,
         "sheet \"S\": a row has the bad number \"9223372036854775807\""},
        {"RowsBeyondTheLast",
         xlsxWithSheetXml("S", "<row r=\"1048576\"/><row><c><v>1</v></c></row>"), X,
         "sheet \"S\": rows go on beyond row 1048576"},
        {"HugeDuration",
         odsCell("<table:table-cell office:value-type=\"time\" "
                 "office:time-value=\"P999999999999999999D\"/>"),
         O, "cell A1: the duration \"P999999999999999999D\" is too long"},
        // References name a real cell.
        {"RowZeroReference", xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>"),
         X, "row 1: a cell has the bad reference \"A0\""},
        {"RowBeyondTheLastReference",
         xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>"), X,
         "row 1: a cell has the bad reference \"A99999999999\""},
        {"ColumnBeyondXfd", xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
         X, "row 1: a cell has the bad reference \"XFE1\""},
        // Date serials outside the calendar a workbook holds.
        {"NegativeDateSerial",
         xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"B1\" s=\"1\"><v>-1</v></c></row>", {},
                          kDateStyles),
         X,
         "cell B1: -1 is shown as a date or time, but lies outside the dates a workbook can hold"},
        {"DateSerialPastYear9999",
         xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>2958466</v></c></row>", {},
                          kDateStyles),
         X, "cell A1: 2958466 is shown as a date or time, but lies outside"},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, since all of them fail on the same two lines.
        SCOPED_TRACE(c.fault);
        const QString e = errorOf(c.bytes, c.format);
        // An empty expectation needs its own branch: every string contains the empty string, so
        // the check below would pass even when the sheet failed to read.
        if (c.error.isEmpty())
            EXPECT_TRUE(e.isEmpty()) << e.toStdString();
        else
            EXPECT_TRUE(e.contains(c.error)) << e.toStdString();
    }
    // The nested spans give their text.
    auto reader = openWorkbookData(cases[0].bytes, O);
    ASSERT_TRUE(reader);
    auto sheet = reader.value()->sheet("S");
    ASSERT_TRUE(sheet);
    // An empty error only shows that the sheet was read; this shows that the innermost text came
    // through 100,000 levels whole.
    EXPECT_EQ(sheet->titles[0], Cell::makeText("deep"));
    // The last day a workbook holds still reads.
    auto last = openWorkbookData(
        xlsxWithSheetXml("S", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>2958465</v></c></row>", {},
                         kDateStyles),
        X);
    ASSERT_TRUE(last);
    // Serial 2958465 is one less than the 2958466 refused above, so the two pin the limit from
    // both sides. The cell is in row 1, so the date appears as a title text.
    EXPECT_EQ(last.value()->sheet("S")->titles[0], Cell::makeText("9999-12-31"));
}

// Two archive entries of one name, or of names that differ only in case, leave it to chance
// which one is read: refused.
TEST(Hostile, DuplicateEntryNames) {
    // One exact repeat of the name and one that differs only in case; both must give the same
    // refusal, each quoting the second spelling.
    for (const QString& second : {QStringLiteral("content.xml"), QStringLiteral("Content.XML")}) {
        auto entries = unzipEntries(writeOds({{"S", {{"a"}}}}));
        // The writer refuses a name twice: write a stand-in and rename it in the archive bytes.
        entries.emplace_back(QStringLiteral("stand-in.xx"), QByteArray("<x/>"));
        // All three names are 11 bytes long, so the replacement leaves the stored name lengths and
        // offsets of the archive valid. It changes every occurrence, which covers both the entry's
        // own header and the central directory. A name of another length would damage the archive
        // and bring up a different error.
        const QByteArray archive = zipEntries(entries).replace("stand-in.xx", second.toUtf8());
        EXPECT_EQ(errorOf(archive, WorkbookFormat::Ods),
                  "OpenDocument spreadsheet \"h\": the archive holds the entry \"" + second +
                      "\" twice (names that differ at most in case count as one); it is damaged "
                      "or not a real workbook");
    }
}

TEST(Hostile, TruncatedAndDamagedArchives) {
    for (const char* name : {"example-profile.xlsx", "example-profile.ods"}) {
        const QByteArray whole = readData(name);
        const WorkbookFormat f = formatForPath(name);
        // A zip archive keeps its directory at the end, so even the cut at 0.999 loses part of
        // what is needed to open it. The conversion rounds down, so at least one byte is always
        // gone.
        for (double cut : {0.1, 0.5, 0.9, 0.999}) {
            const QString e = errorOf(whole.left(qsizetype(whole.size() * cut)), f, "Variable");
            EXPECT_TRUE(e.contains("the file is not a workbook or is damaged")) << e.toStdString();
        }
    }
    EXPECT_EQ(errorOf("plain text, not a zip archive", WorkbookFormat::Xlsx),
              "Office Open XML workbook \"h\": the file is not a workbook or is damaged: Not a zip "
              "archive");
    // A sound archive that lacks the main part: the failure has to come from the search for
    // content.xml, not from the zip reader.
    EXPECT_EQ(
        errorOf(zipEntries({{"mimetype", "x"}}), WorkbookFormat::Ods),
        "OpenDocument spreadsheet \"h\": the part \"content.xml\" is missing; the file is not an "
        "OpenDocument spreadsheet");
    // The table and its row are left open, so the archive and the part are found but the XML does
    // not parse.
    EXPECT_TRUE(errorOf(odsWithTablesXml("<table:table table:name=\"S\"><table:table-row>"),
                        WorkbookFormat::Ods)
                    .contains("the part \"content.xml\" is not well-formed XML"));
}

// Random byte changes in the reference workbooks never crash the compiler: each run either gives
// a table or shows one failure.
TEST(Hostile, ByteFlipsOfReferenceWorkbooks) {
    // The fixed seed gives the same changes on every run, so a failing round can be repeated.
    QRandomGenerator rng(20261217);
    for (const char* name : {"example-profile.xlsx", "example-profile.ods"}) {
        const QByteArray whole = readData(name);
        for (int round = 0; round < 150; ++round) {
            // Each round damages a fresh copy; otherwise the changes would pile up and later
            // rounds would test only wrecked archives.
            QByteArray b = whole;
            // From 1 to 8 changes. A new byte may equal the old one, so a round can leave the
            // workbook as it was, and the checks below allow for success.
            const int flips = 1 + int(rng.bounded(8));
            for (int i = 0; i < flips; ++i)
                b[qsizetype(rng.bounded(int(b.size())))] = char(rng.bounded(256));
            Built out = compileBytes(b, name);
            // With a profile, a language failure may still add a box, so the boxes are not counted
            // then. Without one, compileBytes stops at the first failure, so there must be exactly
            // one.
            EXPECT_TRUE(!out.profile.isEmpty() || out.boxes.size() == 1u);
            // Table rows are 20 bytes, so a partial row would show here; an empty profile passes
            // as 0.
            EXPECT_EQ(out.profile.size() % 20, 0);
        }
    }
}

} // namespace
