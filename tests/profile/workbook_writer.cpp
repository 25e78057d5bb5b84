/*
 * Builds small .xlsx and .ods workbooks in memory for tests. Cells made by the WCell functions
 * carry both a serial number, which the xlsx side writes, and a text, which the ods side writes
 * for dates and times. writeXlsx and writeOds turn sheets into XML, while xlsxWithSheetXml and
 * odsWithTablesXml also accept hand-written XML for cases the cell model cannot express. All of
 * them end in zipEntries, which packs named parts with libzip; unzipEntries takes an archive apart
 * again so that a test can change parts and repack them.
 */
#include "workbook_writer.h"

#include <QFile>
#include <charconv>
#include <list>
#include <zip.h>

namespace zelvo::testing {

namespace {

// Day zero of the serial numbers for dates from March 1900 on: 2024-01-05 becomes 45296. It is in
// UTC so that secsTo never crosses a daylight saving change.
const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);

// Works on single UTF-8 bytes. The four escaped characters are ASCII, and no byte of a longer
// UTF-8 sequence can equal one of them, so other text passes through whole. Quotes are escaped
// because sheet names go into attributes.
QByteArray esc(const QString& s) {
    QByteArray out;
    for (char c : s.toUtf8()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, and it
// ignores the locale, so the decimal point is always a dot. That text fits easily into 64
// characters, which is why the error code is not looked at.
QByteArray num(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, r.ptr - buf);
}

// Callers pass a column counted from 0.
QByteArray letters(int col) {
    return columnLetters(col).toLatin1();
}

} // namespace

WCell WCell::boolean(bool b) {
    WCell c;
    c.kind = Kind::Bool;
    c.flag = b;
    return c;
}

// Sets both forms of the date: the ISO text for ods and the whole-day serial number for xlsx.
WCell WCell::date(QDate d) {
    WCell c;
    c.kind = Kind::Date;
    c.text = d.toString(Qt::ISODate);
    c.number = double(kEpoch.date().daysTo(d));
    // Example: 1900-01-01 is 2 days after the epoch and gets serial 1, and 28 February gets 59. 1
    // March is 61 without a correction, so 60, the day that never was, is not given out.
    if (d < QDate(1900, 3, 1))
        c.number -= 1; // serial numbers count a 29 February 1900 that never was
    return c;
}

WCell WCell::dateTime(QDateTime dt) {
    WCell c;
    c.kind = Kind::DateTime;
    // Changes only the zone and keeps the clock reading, so 23:59:58 stays 23:59:58 whatever zone
    // the caller's value had. The argument is taken by value, so the caller's object is untouched.
    // As UTC the ISO text ends in Z, which is then removed.
    dt.setTimeSpec(Qt::UTC);
    c.text = dt.toString(Qt::ISODate).remove('Z');
    c.number = double(kEpoch.secsTo(dt)) / 86400.0;
    return c;
}

// The number is the fraction of a day: 10:30:00 is 37800 / 86400 = 0.4375. The text has two digits
// for each part, and odsCell splits it at the colons to build its duration.
WCell WCell::time(int h, int m, int s) {
    WCell c;
    c.kind = Kind::Time;
    c.text = QStringLiteral("%1:%2:%3")
                 .arg(h, 2, 10, QChar('0'))
                 .arg(m, 2, 10, QChar('0'))
                 .arg(s, 2, 10, QChar('0'));
    c.number = (h * 3600 + m * 60 + s) / 86400.0;
    return c;
}

// Packs the entries in the given order into an archive held in memory. The order matters to
// callers such as odsWithTablesXml, which needs its mimetype first.
QByteArray zipEntries(const std::vector<std::pair<QString, QByteArray>>& entries, bool deflate) {
    zip_error_t err;
    zip_error_init(&err);
    // An empty buffer source that libzip fills when the archive is closed.
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    // Closing the archive drops its reference to the source. This extra one keeps the buffer alive
    // for reading afterwards, and zip_source_free below gives it back.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    std::list<QByteArray> keep; // the archive reads the data when it is closed
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        // The last argument 0 leaves the memory with the caller, so the bytes must stay valid
        // until zip_close has run. The copy in keep sees to that.
        zip_source_t* s =
            zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_int64_t idx = zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        // The archive takes over a source only when the add succeeds; after a failure it still has
        // to be freed here.
        if (idx < 0) { // a name the archive cannot take (twice, or empty): left out
            zip_source_free(s);
            continue;
        }
        // OpenDocument wants the mimetype entry uncompressed, so it is stored whatever the caller
        // asked for. Other parts are deflated at level 1, the fastest.
        const bool store = !deflate || name == QLatin1String("mimetype");
        zip_set_file_compression(za, zip_uint64_t(idx), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store ? 0 : 1);
    }
    // Only now are the entries read, compressed and written into src.
    zip_close(za);
    QByteArray out;
    zip_stat_t st;
    // Reads the finished archive back out of the source. If the source cannot be opened, the
    // result stays empty.
    if (zip_source_open(src) == 0) {
        zip_source_stat(src, &st);
        out.resize(qsizetype(st.size));
        zip_source_read(src, out.data(), st.size);
        zip_source_close(src);
    }
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

namespace {

// The order of the four cellXfs entries is what the s attributes in writeXlsx refer to: 0 is
// general, 1 a date (built-in format 14), 2 a time (built-in format 21), 3 the custom date with
// time, 164. Moving or removing an entry changes how the written cells are read.
const QByteArray kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" "
    "formatCode=\"yyyy\\-mm\\-dd&quot;T&quot;hh:mm:ss\"/></numFmts>"
    "<fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
    "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
    "<borders count=\"1\"><border/></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"21\" applyNumberFormat=\"1\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/>"
    "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
    "</cellStyles></styleSheet>";

// Puts the sheets and the parts around them into one package. The lists names and sheetXml run in
// parallel, one entry for each sheet. An empty sst leaves the shared strings out completely, and
// empty styles fall back to kStyles.
QByteArray xlsxPackage(const QStringList& names, const std::vector<QByteArray>& sheetXml,
                       const QByteArray& sst, const QByteArray& styles, bool absolute) {
    // Targets are either absolute from the package root, /xl/worksheets/sheet1.xml, or relative to
    // the folder of the workbook part, worksheets/sheet1.xml. Both lead to the same part.
    const QByteArray pre = absolute ? "/xl/" : "";
    QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray wb = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships\"><workbookPr/><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray relType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::vector<std::pair<QString, QByteArray>> entries;
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The r:id ties a sheet name to the relationship of the same number, and that one to its
        // file. The ids rIdS and rIdT further down cannot collide with these, since a sheet's id
        // ends in a number.
        wb += "<sheet name=\"" + esc(names[i]) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType + "worksheet\" Target=\"" +
                pre + "worksheets/sheet" + n + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    wb += "</sheets></workbook>";
    rels += "<Relationship Id=\"rIdS\" Type=\"" + relType + "styles\" Target=\"" + pre +
            "styles.xml\"/>";
    // Relationship, content type and part of the shared strings each depend on this same test, so
    // the package never announces a part it does not contain.
    if (!sst.isEmpty())
        rels += "<Relationship Id=\"rIdT\" Type=\"" + relType + "sharedStrings\" Target=\"" + pre +
                "sharedStrings.xml\"/>";
    rels += "</Relationships>";
    types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    if (!sst.isEmpty())
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    types += "</Types>";
    entries.emplace_back("[Content_Types].xml", types);
    entries.emplace_back(
        "_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            relType + "officeDocument\" Target=\"" + (absolute ? "/" : "") +
            "xl/workbook.xml\"/></Relationships>");
    entries.emplace_back("xl/workbook.xml", wb);
    entries.emplace_back("xl/_rels/workbook.xml.rels", rels);
    entries.emplace_back("xl/styles.xml", styles.isEmpty() ? kStyles : styles);
    if (!sst.isEmpty())
        entries.emplace_back("xl/sharedStrings.xml", sst);
    // The file number must be i + 1, as in the targets and content types written above.
    for (size_t i = 0; i < sheetXml.size(); ++i)
        entries.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetXml[i]);
    return zipEntries(entries);
}

// The argument is the row elements only; the sheetData element around them is added here.
QByteArray worksheet(const QByteArray& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

} // namespace

// Turns the sheets into one worksheet part each and a string table common to all. An empty result
// means that the rows cannot be written with the given options.
QByteArray writeXlsx(const std::vector<WSheet>& sheets, const XlsxOptions& options) {
    QStringList names;
    std::vector<QByteArray> xml;
    // Texts in order of first use, with index giving the place of each. Both live outside the
    // sheet loop because the table belongs to the workbook: a text used in two sheets is stored
    // once.
    QList<QString> strings;
    QHash<QString, int> index;
    for (const WSheet& s : sheets) {
        names << s.name;
        QByteArray data;
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const QByteArray rn = QByteArray::number(qulonglong(r + 1));
            QByteArray cells;
            bool any = false;
            for (size_t c = 0; c < s.rows[r].size(); ++c) {
                const WCell& cell = s.rows[r][c];
                // An empty cell is not written; the reference of the next cell shows the gap.
                if (cell.kind == WCell::Kind::Empty)
                    continue;
                any = true;
                QByteArray open = "<c";
                // Without references a reader can only count cells, so a gap would shift what
                // follows: for x, empty, y the y would land in column B. Such a row gives up the
                // whole workbook. Empty cells at the end of a row do no harm.
                if (options.cellRefs)
                    open += " r=\"" + letters(int(c)) + rn + "\"";
                else if (c > 0 && s.rows[r][c - 1].kind == WCell::Kind::Empty)
                    return {}; // cells without references must be contiguous
                switch (cell.kind) {
                case WCell::Kind::Text:
                    if (options.sharedStrings) {
                        auto it = index.find(cell.text);
                        // A new text gets the next free index, which is the size of the list
                        // before it is appended. The second test of the iterator comes before the
                        // insert, which could invalidate it.
                        int i = it == index.end() ? int(strings.size()) : *it;
                        if (it == index.end()) {
                            index.insert(cell.text, i);
                            strings << cell.text;
                        }
                        cells += open + " t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
                    } else {
                        // xml:space="preserve" keeps blanks at either end of the text, which
                        // spreadsheet programs may otherwise drop. The shared strings below carry
                        // it for the same reason.
                        cells += open + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                                 esc(cell.text) + "</t></is></c>";
                    }
                    break;
                case WCell::Kind::Number:
                    cells += open + "><v>" + num(cell.number) + "</v></c>";
                    break;
                case WCell::Kind::Bool:
                    cells += open + " t=\"b\"><v>" + (cell.flag ? "1" : "0") + "</v></c>";
                    break;
                case WCell::Kind::Date:
                    // In the file a date is just a number. Style 1, and likewise 2 and 3 for the
                    // next two kinds, is what marks it as a date or time.
                    cells += open + " s=\"1\"><v>" + num(cell.number) + "</v></c>";
                    break;
                case WCell::Kind::Time:
                    cells += open + " s=\"2\"><v>" + num(cell.number) + "</v></c>";
                    break;
                case WCell::Kind::DateTime:
                    cells += open + " s=\"3\"><v>" + num(cell.number) + "</v></c>";
                    break;
                case WCell::Kind::Empty:
                    break;
                }
            }
            // A numbered row can be left out when it has no cells, because later rows carry their
            // own number. Without numbers the empty row must be written, or the rows after it
            // would move up.
            if (any || !options.cellRefs)
                data += (options.cellRefs ? "<row r=\"" + rn + "\">" : QByteArray("<row>")) +
                        cells + "</row>";
        }
        xml.push_back(worksheet(data));
    }
    QByteArray sst;
    // With inline strings, or with no text cell at all, the list is empty and the package gets no
    // string table.
    if (!strings.isEmpty()) {
        sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        for (const QString& s : strings)
            sst += "<si><t xml:space=\"preserve\">" + esc(s) + "</t></si>";
        sst += "</sst>";
    }
    return xlsxPackage(names, xml, sst, {}, options.absoluteTargets);
}

// Takes the rows as raw XML and does not check them, so tests can write damaged or unusual cells.
// sharedStringsXml is just the si elements; the sst element is added here. If it is empty, a cell
// of type s refers to nothing.
QByteArray xlsxWithSheetXml(const QString& sheetName, const QByteArray& sheetDataXml,
                            const QByteArray& sharedStringsXml, const QByteArray& stylesXml) {
    QByteArray sst;
    if (!sharedStringsXml.isEmpty())
        sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
              sharedStringsXml + "</sst>";
    return xlsxPackage({sheetName}, {worksheet(sheetDataXml)}, sst, stylesXml, false);
}

namespace {

// Declares the prefixes office, table, text and calcext, which the tables placed between head and
// tail can then use.
const QByteArray kOdsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
    "office:version=\"1.3\"><office:body><office:spreadsheet>";
// Closes, in reverse order, the three elements that kOdsHead leaves open.
const QByteArray kOdsTail = "</office:spreadsheet></office:body></office:document-content>";

// Paragraph text as Calc writes it: the first blank of a run as it is (unless it opens the
// paragraph), the rest of the run as <text:s/> or <text:s text:c="N"/>; tabs <text:tab/>; line
// feeds start a new paragraph.
QByteArray paragraphs(const QString& text) {
    QByteArray out;
    // An empty text still gives one line and so one empty paragraph. An empty line in the middle
    // gives an empty paragraph too: a, nothing, b are three.
    for (const QString& line : text.split('\n')) {
        out += "<text:p>";
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (ch == ' ') {
                // Length of the run of blanks that starts at i.
                qsizetype run = 1;
                while (i + run < line.size() && line[i + run] == ' ')
                    ++run;
                // Behind other characters the first blank can stand as it is, and only the rest
                // needs an element. A single blank between words leaves run at 0, and no element
                // is written.
                if (i > 0) {
                    out += ' ';
                    --run;
                }
                if (run == 1)
                    out += "<text:s/>";
                else if (run > 1)
                    out += "<text:s text:c=\"" + QByteArray::number(run) + "\"/>";
                // Moves to the last blank of the run; the loop then steps past it. For "a  b", i
                // is 1 and run drops from 2 to 1, so i becomes 2 and the loop goes on at b. At the
                // start of the line run was not lowered, hence the minus one.
                i += (i > 0 ? run : run - 1);
            } else if (ch == '\t') {
                out += "<text:tab/>";
            } else {
                out += esc(QString(ch));
            }
        }
        out += "</text:p>";
    }
    return out;
}

// Returns the cell unfinished, without its end tag, because writeOds still has to add a repeat
// count to the opening tag. For an empty cell even the closing bracket is missing, which is how
// writeOds recognises it.
QByteArray odsCell(const WCell& c) {
    switch (c.kind) {
    case WCell::Kind::Empty:
        return "<table:table-cell";
    case WCell::Kind::Text:
        return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\">" +
               paragraphs(c.text);
    // Readers take the value from the attribute; the paragraph is the text shown in the cell.
    case WCell::Kind::Number:
        return "<table:table-cell office:value-type=\"float\" office:value=\"" + num(c.number) +
               "\" calcext:value-type=\"float\"><text:p>" + num(c.number) + "</text:p>";
    case WCell::Kind::Bool:
        return QByteArray("<table:table-cell office:value-type=\"boolean\" "
                          "office:boolean-value=\"") +
               (c.flag ? "true" : "false") + "\"><text:p>" + (c.flag ? "TRUE" : "FALSE") +
               "</text:p>";
    // Both kinds already hold their ISO text, which is just the form the date-value attribute
    // takes.
    case WCell::Kind::Date:
    case WCell::Kind::DateTime:
        return "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
               c.text.toLatin1() + "\"><text:p>" + c.text.toLatin1() + "</text:p>";
    // Rebuilds the duration from the text: 10:30:00 becomes PT10H30M00S.
    case WCell::Kind::Time: {
        const QStringList p = c.text.split(':');
        return "<table:table-cell office:value-type=\"time\" office:time-value=\"PT" +
               p[0].toLatin1() + "H" + p[1].toLatin1() + "M" + p[2].toLatin1() + "S\"><text:p>" +
               c.text.toLatin1() + "</text:p>";
    }
    }
    return {};
}

} // namespace

// Writes each sheet as a table. mergeRepeats folds equal neighbouring cells into one with a repeat
// count, and realTail fills the table up to the full sheet size with empty cells and rows.
QByteArray writeOds(const std::vector<WSheet>& sheets, const OdsOptions& options) {
    constexpr int kColumns = 16384;
    constexpr int kRows = 1048576;
    QByteArray tables;
    for (const WSheet& s : sheets) {
        tables += "<table:table table:name=\"" + esc(s.name) + "\">";
        tables += "<table:table-column table:number-columns-repeated=\"16384\"/>";
        for (const WRow& row : s.rows) {
            tables += "<table:table-row>";
            int used = 0;
            for (size_t c = 0; c < row.size();) {
                // Counts how many cells from c on are equal in all four fields. Empty cells match
                // each other as well, so a gap of three becomes one element repeated three times.
                size_t run = 1;
                if (options.mergeRepeats)
                    while (c + run < row.size() && row[c + run].kind == row[c].kind &&
                           row[c + run].text == row[c].text &&
                           row[c + run].number == row[c].number && row[c + run].flag == row[c].flag)
                        ++run;
                QByteArray cell = odsCell(row[c]);
                // The first closing bracket ends the opening tag, since no attribute odsCell
                // writes contains one. The repeat count goes in just before it.
                const int close = cell.indexOf('>');
                QByteArray repeat = run > 1 ? " table:number-columns-repeated=\"" +
                                                  QByteArray::number(qulonglong(run)) + "\""
                                            : QByteArray();
                if (close < 0)
                    tables += cell + repeat + "/>";
                else
                    tables += cell.left(close) + repeat + cell.mid(close) + "</table:table-cell>";
                c += run;
                // Counts columns, not elements: a cell repeated three times uses three.
                used += int(run);
            }
            // Fills the row to 16384 columns; after 3 used columns the count is 16381.
            if (options.realTail)
                tables += "<table:table-cell table:number-columns-repeated=\"" +
                          QByteArray::number(kColumns - used) + "\"/>";
            tables += "</table:table-row>";
        }
        // The filler and one last single row bring the table to 1048576 rows. With 5 rows of data
        // the filler repeats 1048576 - 5 - 1 = 1048570 times.
        if (options.realTail)
            tables += "<table:table-row table:number-rows-repeated=\"" +
                      QByteArray::number(kRows - int(s.rows.size()) - 1) +
                      "\"><table:table-cell table:number-columns-repeated=\"16384\"/>"
                      "</table:table-row><table:table-row><table:table-cell "
                      "table:number-columns-repeated=\"16384\"/></table:table-row>";
        tables += "</table:table>";
    }
    return odsWithTablesXml(tables);
}

// Wraps raw table elements into a complete package without checking them. The mimetype must remain
// the first entry, as OpenDocument asks, and zipEntries stores it uncompressed.
QByteArray odsWithTablesXml(const QByteArray& tablesXml) {
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    return zipEntries({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", kOdsHead + tablesXml + kOdsTail},
                       {"META-INF/manifest.xml", manifest}});
}

// Writes the same sheets in either format with that writer's default options, so one test can run
// over both.
QByteArray writeWorkbook(const std::vector<WSheet>& sheets, WorkbookFormat format) {
    return format == WorkbookFormat::Ods ? writeOds(sheets) : writeXlsx(sheets);
}

// Returns the entries unpacked and in archive order, ready for zipEntries. An archive that cannot
// be opened gives an empty list.
std::vector<std::pair<QString, QByteArray>> unzipEntries(const QByteArray& archive) {
    std::vector<std::pair<QString, QByteArray>> out;
    zip_error_t err;
    zip_error_init(&err);
    // The source refers to the caller's bytes without copying them, so archive has to stay
    // unchanged until zip_discard below.
    zip_source_t* src =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    // A failed open does not take over the source, so it is freed here. After a successful open it
    // belongs to the archive and goes with it.
    if (!za) {
        zip_source_free(src);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // The size from zip_stat_index is the uncompressed one, so the buffer holds the whole
        // entry and a single read fills it.
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // The name points into memory of the open archive; the QString made here is a copy that
        // outlives it.
        out.emplace_back(QString::fromUtf8(st.name), data);
    }
    // Closes without writing anything back, as the archive was only read.
    zip_discard(za);
    zip_error_fini(&err);
    return out;
}

// Replaces an existing file. A file that cannot be opened and a write that comes up short both
// give false.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace zelvo::testing
