// The workbook readers: one sheet model from .xlsx and .ods, typed cells and their text.
#include "workbook_writer.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The literal is taken as UTF-8. Expected cells in this file are built with T, N and M, so a
// comparison checks the kind of a cell as well as its content: T("2.5") and N(2.5) are different
// expectations.
Cell T(const char* t) {
    return Cell::makeText(QString::fromUtf8(t));
}
Cell N(double v) {
    return Cell::makeNumber(v);
}
// A default-made Cell is the expected value wherever the sheet holds nothing: gaps, padding, empty
// texts and error values.
const Cell M{};

// Opens the workbook and returns one sheet by value. A failure at either step is thrown with the
// reader's own message, so the test fails with that text. Tests that expect an error call
// openWorkbookData themselves.
Sheet read(const QByteArray& bytes, WorkbookFormat format, const QString& name) {
    auto reader = openWorkbookData(bytes, format, "test");
    if (!reader)
        throw std::runtime_error(reader.error().toText().toStdString());
    auto sheet = reader.value()->sheet(name);
    if (!sheet)
        throw std::runtime_error(sheet.error().toText().toStdString());
    return sheet.value();
}

// Copies the cells out for comparison and checks on the way what every sheet must keep: row
// positions run from 0 without gaps, and each row is as wide as columnCount(). EXPECT is used
// because the ASSERT macros need a function returning void.
std::vector<std::vector<Cell>> grid(const Sheet& s) {
    std::vector<std::vector<Cell>> g;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        EXPECT_EQ(s.rows[i].position, int(i));
        EXPECT_EQ(int(s.rows[i].cells.size()), s.columnCount());
        g.push_back(s.rows[i].cells);
    }
    return g;
}

TEST(NumberText, WholeAndShortest) {
    // Exponents are never expected: 1e-5 and 1e20 are written out in full. Negative zero loses its
    // sign, and a third gets the sixteen digits that are enough to read the same double back.
    const std::vector<std::pair<double, const char*>> cases = {{5, "5"},
                                                               {-3, "-3"},
                                                               {2.5, "2.5"},
                                                               {0, "0"},
                                                               {-0.0, "0"},
                                                               {0.1, "0.1"},
                                                               {1e-5, "0.00001"},
                                                               {1e20, "100000000000000000000"},
                                                               {-1500, "-1500"},
                                                               {10.05, "10.05"},
                                                               {1.0 / 3, "0.3333333333333333"},
                                                               {123456789012.0, "123456789012"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(numberToText(v), QString::fromLatin1(text)) << v;
}

// The extension is compared with its case, and whatever is not exactly .ods falls back to Xlsx,
// including a path with no extension at all.
TEST(ReaderChoice, OnlyLowerCaseOdsExtension) {
    EXPECT_EQ(formatForPath("a/b.ods"), WorkbookFormat::Ods);
    EXPECT_EQ(formatForPath("a/b.ODS"), WorkbookFormat::Xlsx);
    EXPECT_EQ(formatForPath("a/b.xlsx"), WorkbookFormat::Xlsx);
    EXPECT_EQ(formatForPath("b.ods.xlsx"), WorkbookFormat::Xlsx);
    EXPECT_EQ(formatForPath("a/noext"), WorkbookFormat::Xlsx);
    // A dot in a directory name does not count, and a name that only begins with a dot has no
    // extension. Otherwise the part from the last dot is returned in its own case.
    EXPECT_EQ(workbookExtension("dir.ods/name"), "");
    EXPECT_EQ(workbookExtension("x/.ods"), "");
    EXPECT_EQ(workbookExtension("x/a.b.ODS"), ".ODS");
}

TEST(XlsxReader, CellKindsStringsAndPositions) {
    // Shared strings 0 to 3. The runs of number 1 join to "rich " and its phonetic text is left
    // out. Number 2 is empty. In number 3, _x000D_ is a carriage return and _x005F_ an escaped
    // underscore, so the x0041_ after it stays as written and does not turn into an A.
    const QByteArray sst =
        "<si><t>plain</t></si>"
        "<si><r><t>ri</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ch </t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh><phoneticPr fontId=\"1\"/></si>"
        "<si><t/></si>"
        "<si><t>a_x000D_b_x005F_x0041_</t></si>";
    // Row 1 gives references and skips B1. The nine cells of row 3 have none and are counted on
    // from column A. The row without a number follows row 3 and is therefore row 4. Rows 2 and 5
    // to 8 are missing from the XML.
    const QByteArray data =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" "
        "t=\"inlineStr\"><is><t>inl</t></is></c></row>"
        "<row r=\"3\"><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c "
        "t=\"str\"><f>A1</f><v>formula text</v></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"d\"><v>2024-01-05</v></c>"
        "<c><v>2.5</v></c><c t=\"n\"><v>-3</v></c><c t=\"s\"><v>3</v></c></row>"
        "<row><c r=\"B4\"><f>1+1</f><v>2</v></c><c r=\"D4\" s=\"0\"/></row>"
        "<row r=\"9\"><c r=\"A9\" t=\"inlineStr\"><is><t></t></is></c></row>";
    const Sheet s = read(xlsxWithSheetXml("S", data, sst), WorkbookFormat::Xlsx, "S");
    // The first sheet row becomes the titles. It ends at column C but is padded to nine columns,
    // the width of the widest row.
    EXPECT_EQ(s.titles, (std::vector<Cell>{T("plain"), M, T("inl"), M, M, M, M, M, M}));
    const auto g = grid(s);
    ASSERT_EQ(g.size(), 3u); // down to row 4: the empty texts of row 9 hold no value
    // Sheet row 2 is not in the XML, yet it keeps its place as an empty row, so later rows do not
    // move up.
    EXPECT_EQ(g[0], std::vector<Cell>(9, M));
    // The empty shared string and the #DIV/0! error both come out as empty cells. Formula cells
    // give their stored value, the boolean becomes the text TRUE, and an ISO date stays text.
    EXPECT_EQ(g[1], (std::vector<Cell>{T("rich "), M, T("formula text"), T("TRUE"), M,
                                       T("2024-01-05"), N(2.5), N(-3), T("a\rb_x0041_")}));
    EXPECT_EQ(g[2], (std::vector<Cell>{M, N(2), M, M, M, M, M, M, M}));
    // Positions count from 0 below the titles, while sheetRow() is the row number a user sees:
    // position 1 is sheet row 3.
    EXPECT_EQ(s.rows[1].sheetRow(), 3);
    // Taken as text.
    const Sheet t = s.asText();
    EXPECT_EQ(t.rows[1].cells[6], T("2.5"));
    EXPECT_EQ(t.rows[1].cells[7], T("-3"));
    // These titles hold only texts and empty cells, so turning numbers into text leaves them
    // equal.
    EXPECT_EQ(t.titles, s.titles);
}

TEST(XlsxReader, PartsFoundThroughRelationshipsAnyCaseAndTarget) {
    // The second sheet is the one read, so a reader that took the first worksheet part regardless
    // of name would fail here.
    const std::vector<WSheet> sheets = {{"First", {{"a"}}}, {"Second", {{"b", 1}}}};
    // Absolute targets, as some writers store them.
    XlsxOptions abs;
    abs.absoluteTargets = true;
    EXPECT_EQ(read(writeXlsx(sheets, abs), WorkbookFormat::Xlsx, "Second").titles,
              (std::vector<Cell>{T("b"), N(1)}));
    // Part names in another case, a relative target with "..", inline strings, no references.
    XlsxOptions plain;
    // Without references the writer accepts only cells that follow each other, which holds for
    // both of these rows.
    plain.sharedStrings = false;
    plain.cellRefs = false;
    auto entries = unzipEntries(writeXlsx(sheets, plain));
    // The relationship target resolves from xl/ to xl/worksheets/SHEET2.XML, while the part itself
    // is renamed to XL/WORKSHEETS/SHEET2.XML. The sheet is found only if dot segments are resolved
    // and part names are compared without case. The replaced text must match what the writer puts
    // out, or the target stays as it was.
    for (auto& [name, data] : entries) {
        if (name == "xl/_rels/workbook.xml.rels")
            data.replace("Target=\"worksheets/sheet2.xml\"",
                         "Target=\"../xl/./worksheets/SHEET2.XML\"");
        if (name.startsWith("xl/worksheets/"))
            name = name.toUpper();
    }
    auto reader = openWorkbookData(zipEntries(entries), WorkbookFormat::Xlsx);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader.value()->sheetNames(), (QStringList{"First", "Second"}));
    auto second = reader.value()->sheet("Second");
    ASSERT_TRUE(second) << second.error().toText().toStdString();
    EXPECT_EQ(second->titles, (std::vector<Cell>{T("b"), N(1)}));
    // Sheet names, unlike part names, are compared with their case: "second" does not find
    // "Second", and the error lists the names that exist.
    auto missing = reader.value()->sheet("second");
    ASSERT_FALSE(missing);
    EXPECT_EQ(
        missing.error().toText(),
        "Office Open XML workbook: the workbook has no sheet \"second\" (it has: First, Second)");
}

TEST(XlsxReader, DamagedCellsAreNamed) {
    // Each sheet has one fault, and the message names the place as closely as it can be known. No
    // shared strings are given, so index 7 cannot exist. With the reference 2B the column is
    // unknown, so only the row is named.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"<row r=\"1\"><c r=\"A1\"/></row><row r=\"2\"><c r=\"B2\" t=\"s\"><v>7</v></c></row>",
         "cell B2: the shared string \"7\" does not exist"},
        {"<row r=\"5\"><c r=\"C5\"><v>12x</v></c></row>", "cell C5: \"12x\" is not a number"},
        {"<row r=\"2\"><c r=\"2B\"><v>1</v></c></row>",
         "row 2: a cell has the bad reference \"2B\""},
        {"<row r=\"3\"><c r=\"A3\" t=\"zz\"><v>1</v></c></row>",
         "cell A3: unknown cell type \"zz\""},
    };
    for (const auto& [xml, message] : cases) {
        auto reader = openWorkbookData(xlsxWithSheetXml("S", xml), WorkbookFormat::Xlsx, "d.xlsx");
        // Opening succeeds even though a cell is damaged; the error comes from sheet(), when the
        // rows are read.
        ASSERT_TRUE(reader);
        auto s = reader.value()->sheet("S");
        ASSERT_FALSE(s);
        // The name passed on opening stands in quotes after the format. The missing-sheet message
        // in the test above has no such part because no name was given there.
        EXPECT_EQ(s.error().toText(),
                  "Office Open XML workbook \"d.xlsx\", sheet \"S\", " + message);
    }
}

TEST(OdsReader, RepeatsGroupsParagraphsAndValueTypes) {
    // The wanted table comes second, so it must be chosen by name. Its rows lie inside header rows
    // and nested row groups, which have to be read as one plain sequence. The long repeated row at
    // the end is empty filler up to the sheet's limit.
    const QByteArray tables =
        "<table:table table:name=\"Other\"><table:table-row><table:table-cell "
        "office:value-type=\"string\">"
        "<text:p>x</text:p></table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"S\"><table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>T1</text:p></table:table-cell>"
        "<table:covered-table-cell/>"
        "<table:table-cell office:value-type=\"string\"><text:p>T3</text:p></table:table-cell>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row-group><table:table-row-group>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "table:number-columns-repeated=\"2\" "
        "office:value-type=\"float\" "
        "office:value=\"7\"><text:p>7</text:p></table:table-cell></table:table-row>"
        "</table:table-row-group>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s "
        "text:c=\"3\"/>b"
        "<text:tab/>c<text:line-break/>d</text:p><text:p>second <text:span>sp<text:a "
        "xlink:href=\"x\">an"
        "</text:a></text:span></text:p><office:annotation><text:p>note</text:p></office:annotation>"
        "</table:table-cell><table:table-cell office:value-type=\"percentage\" "
        "office:value=\"0.25\"/>"
        "<table:table-cell office:value-type=\"currency\" office:value=\"-1.5\" "
        "office:currency=\"EUR\"/>"
        "</table:table-row></table:table-row-group>"
        "<table:table-row><table:table-cell office:value-type=\"boolean\" "
        "office:boolean-value=\"false\"/>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-05T10:30:00\"/>"
        "<table:table-cell office:value-type=\"time\" "
        "office:time-value=\"PT36H05M01S\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>\n  lead  and\t "
        "trail  "
        "</text:p></table:table-cell><table:table-cell office:value-type=\"string\" "
        "office:string-value=\"sv\">"
        "<text:p>shown</text:p></table:table-cell><table:table-cell "
        "office:value-type=\"string\"><text:p/>"
        "</table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>";
    const Sheet s = read(odsWithTablesXml(tables), WorkbookFormat::Ods, "S");
    // The covered cell of a merged area holds its column as an empty cell; if it were skipped, T3
    // would slide to the second column.
    EXPECT_EQ(s.titles, (std::vector<Cell>{T("T1"), M, T("T3")}));
    const auto g = grid(s);
    // Two repeated rows and three single ones. The 1048570 empty rows at the end add nothing, and
    // their 16384 columns do not widen the sheet.
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[0], (std::vector<Cell>{N(7), N(7), M}));
    EXPECT_EQ(g[1], (std::vector<Cell>{N(7), N(7), M}));
    // The text:s element with count 3 gives three blanks. The line break and the paragraph end
    // both become a line feed, text in nested spans and links is kept, and the annotation is left
    // out. Percentage and currency cells are plain numbers, without a unit.
    EXPECT_EQ(g[2], (std::vector<Cell>{T("a   b\tc\nd\nsecond span"), N(0.25), N(-1.5)}));
    // The duration PT36H05M01S keeps its 36 hours; it is not wrapped into days. Dates and times
    // are text.
    EXPECT_EQ(g[3], (std::vector<Cell>{T("FALSE"), T("2024-01-05T10:30:00"), T("36:05:01")}));
    // A string-value attribute wins over the paragraph shown in the cell, and a lone empty
    // paragraph makes an empty cell.
    EXPECT_EQ(g[4], (std::vector<Cell>{T("\n  lead  and\t trail  "), T("sv"), M}));
}

// Blanks, tabs and line ends of a cell as LibreOffice Calc reads the same content.xml back
// (checked by converting these files to CSV with Calc): character data stands as it is, also at
// either end of a paragraph; text:s gives its count of blanks; paragraphs join with line feeds.
TEST(OdsReader, ParagraphWhitespaceAsLibreOfficeReadsIt) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        // as Calc writes them
        {"<text:p>Pump </text:p>", "Pump "},
        {"<text:p><text:s/>lead</text:p>", " lead"},
        {"<text:p>a <text:s/>b</text:p>", "a  b"},
        {"<text:p>a <text:s text:c=\"2\"/>b</text:p>", "a   b"},
        {"<text:p><text:s text:c=\"2\"/></text:p>", "  "},
        {"<text:p>a</text:p><text:p>b</text:p>", "a\nb"},
        {"<text:p>end </text:p><text:p> start</text:p>", "end \n start"},
        {"<text:p>a</text:p><text:p/><text:p>b</text:p>", "a\n\nb"},
        {"<text:p/><text:p>  lead  and trail  </text:p>", "\n  lead  and trail  "},
        // as other programs may write them
        {"<text:p> lead</text:p>", " lead"},
        {"<text:p>a  b</text:p>", "a  b"},
        {"<text:p>a\tb</text:p>", "a\tb"},
        {"<text:p>a\nb</text:p>", "a\nb"},
        {"<text:p>Pump \n</text:p>", "Pump \n"},
        {"<text:p>x<text:span> y </text:span> z</text:p>", "x y  z"},
        {"<text:p><text:span>x </text:span></text:p>", "x "},
        // Calc 7.4 drops these two on reading; the file means a tab and a line break, kept here
        {"<text:p>a<text:tab/>b</text:p>", "a\tb"},
        {"<text:p>a<text:line-break/>b</text:p>", "a\nb"},
    };
    QByteArray rows;
    // Each case is a row with a single cell, so the first case ends up as the title and case i is
    // found in rows[i - 1].
    for (const auto& [xml, text] : cases)
        rows += QByteArray("<table:table-row><table:table-cell office:value-type=\"string\">") +
                xml + "</table:table-cell></table:table-row>";
    const Sheet s =
        read(odsWithTablesXml("<table:table table:name=\"S\">" + rows + "</table:table>"),
             WorkbookFormat::Ods, "S");
    // One row fewer than cases, because the titles take the first. This is asserted before the
    // loop, which would otherwise index past the rows.
    ASSERT_EQ(s.rows.size() + 1, cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(i == 0 ? s.titles[0] : s.rows[i - 1].cells[0], T(cases[i].second))
            << cases[i].first;
}

// Namespace prefixes are whatever the document declares.
TEST(OdsReader, OtherPrefixes) {
    // The same three namespaces under the prefixes o, t and x: elements and attributes must be
    // matched by namespace address, not by the usual office, table and text.
    const QByteArray content =
        "<?xml version=\"1.0\"?><o:document-content "
        "xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:x=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><o:body><o:spreadsheet>"
        "<t:table t:name=\"S\"><t:table-row><t:table-cell "
        "o:value-type=\"string\"><x:p>A<x:s/>b</x:p>"
        "</t:table-cell><t:table-cell o:value-type=\"float\" "
        "o:value=\"3\"/></t:table-row></t:table>"
        "</o:spreadsheet></o:body></o:document-content>";
    // This archive has no manifest; mimetype and content.xml are enough for the reader.
    const Sheet s = read(zipEntries({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"content.xml", content}}),
                         WorkbookFormat::Ods, "S");
    EXPECT_EQ(s.titles, (std::vector<Cell>{T("A b"), N(3)}));
    // The single row went into the titles, so no data rows remain.
    EXPECT_TRUE(s.rows.empty());
}

// Truth values, dates and times reach the compiler as the same text from both formats.
TEST(BothReaders, TruthValuesDatesAndTimesAsText) {
    // The title row has one cell and the data row six, so the sheet's width comes from the data.
    // The date 1900-01-01 lies before March 1900, where xlsx serial numbers need a correction of
    // one day.
    const std::vector<WSheet> sheets = {
        {"S",
         {{"h"},
          {WCell::boolean(true), WCell::boolean(false), WCell::date(QDate(2024, 1, 5)),
           WCell::date(QDate(1900, 1, 1)), WCell::time(10, 30, 0),
           WCell::dateTime(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58)))}}}};
    const std::vector<Cell> expected = {T("TRUE"),       T("FALSE"),    T("2024-01-05"),
                                        T("1900-01-01"), T("10:30:00"), T("2031-12-31T23:59:58")};
    // In xlsx these values are serial numbers told apart by their cell style, in ods they are ISO
    // attributes. Both must give the same six texts.
    for (WorkbookFormat f : {WorkbookFormat::Xlsx, WorkbookFormat::Ods}) {
        const Sheet s = read(writeWorkbook(sheets, f), f, "S");
        ASSERT_EQ(s.rows.size(), 1u);
        EXPECT_EQ(s.rows[0].cells, expected) << int(f);
    }
}

} // namespace
