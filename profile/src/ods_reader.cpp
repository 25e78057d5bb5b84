// OpenDocument spreadsheets (.ods): the sheets of content.xml.
#include "readers.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zelvo::detail {

namespace {

// Turns the content.xml of an OpenDocument spreadsheet into sheets of positioned cells. The
// factory at the end builds a reader and runs its init once, which parses the XML, works out the
// qualified names and keeps a node for each table. A later request for a sheet finds its table by
// name and walks rows and row groups with one shared row counter. Each cell with content becomes a
// block holding its value once plus its repeat counts, and the blocks then go to buildSheet.
// Failures travel back as values, and the first one ends the walk.
constexpr const char* kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char* kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char* kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// Qualified names built from the prefixes the document declares on its root element.
struct Names {
    // Gives the prefix with its colon: a root attribute xmlns:tb bound to the URI yields "tb:".
    // The first matching declaration wins, and without one the fallback gives for instance
    // "table:".
    std::string prefixFor(const pugi::xml_node& root, const char* uri, const char* fallback) {
        for (pugi::xml_attribute a : root.attributes())
            if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), uri) == 0)
                return std::string(a.name() + 6) + ':';
        return std::string(fallback) + ':';
    }
    // Runs once per document, so the walk compares finished strings instead of resolving
    // namespaces at each node. With the prefix "tb", the row name becomes "tb:table-row".
    explicit Names(const pugi::xml_node& root) {
        const std::string o = prefixFor(root, kOfficeNs, "office");
        const std::string t = prefixFor(root, kTableNs, "table");
        const std::string x = prefixFor(root, kTextNs, "text");
        body = o + "body";
        spreadsheet = o + "spreadsheet";
        valueType = o + "value-type";
        value = o + "value";
        stringValue = o + "string-value";
        booleanValue = o + "boolean-value";
        dateValue = o + "date-value";
        timeValue = o + "time-value";
        annotation = o + "annotation";
        table = t + "table";
        tableName = t + "name";
        row = t + "table-row";
        headerRows = t + "table-header-rows";
        rowGroup = t + "table-row-group";
        rows = t + "table-rows";
        cell = t + "table-cell";
        coveredCell = t + "covered-table-cell";
        rowsRepeated = t + "number-rows-repeated";
        columnsRepeated = t + "number-columns-repeated";
        p = x + "p";
        h = x + "h";
        s = x + "s";
        c = x + "c";
        tab = x + "tab";
        lineBreak = x + "line-break";
    }
    std::string body, spreadsheet, valueType, value, stringValue, booleanValue, dateValue,
        timeValue, annotation, table, tableName, row, headerRows, rowGroup, rows, cell, coveredCell,
        rowsRepeated, columnsRepeated, p, h, s, c, tab, lineBreak;
};

// Dates and durations are short texts; anything longer is damage.
constexpr qsizetype kMaxValueText = 100;

// The type test comes first because processing instructions carry names too. A null node is no
// element, so it matches nothing.
bool named(const pugi::xml_node& n, const std::string& name) {
    return n.type() == pugi::node_element && name == n.name();
}

// A repeat count; absent or bad means 1. Large counts are kept as they are: nothing is allocated
// per repeated row or column.
std::int64_t repeatOf(const pugi::xml_node& n, const std::string& attr) {
    // Zero and negative counts are raised to 1, so a row or cell element always moves its counter
    // forward. The ceiling of 2^40 leaves ample room in 64 bits when a count is added to a
    // position.
    std::int64_t v = n.attribute(attr.c_str()).as_llong(1);
    return std::clamp<std::int64_t>(v, 1, std::int64_t(1) << 40);
}

// Collects the text of a paragraph as the spreadsheet program itself reads it back: character
// data exactly as it stands (blanks, tabs and line ends included, also at either end), text:s as
// its count of blanks, text:tab as a tab, text:line-break as a line feed, and the text of spans,
// links and other inline markup. The walk keeps its own stack, so nesting depth costs no call
// stack, and stops once the cell's text passes `limit` characters.
class ParagraphText {
public:
    // The limit applies to the whole output string, not to one paragraph, so several paragraphs of
    // a cell share it. The names are held by reference and must outlive this object.
    ParagraphText(const Names& n, qsizetype limit) : m_n(n), m_limit(limit) {}

    // Appends the paragraph's text to `out`; false once `out` passed the limit.
    bool append(const pugi::xml_node& paragraph, QString& out) {
        std::vector<pugi::xml_node> stack; // the next sibling to visit at each level
        pugi::xml_node c = paragraph.first_child();
        for (;;) {
            // The end of a sibling list resumes the level above. A stacked node may itself be
            // null, when the parent was a last child; the loop then simply pops again, and it ends
            // once the stack is empty.
            if (!c) {
                if (stack.empty())
                    return true;
                c = stack.back();
                stack.pop_back();
                continue;
            }
            // Taken before the branches because an element that is entered replaces c with its
            // first child, and the walk must still find its way back.
            const pugi::xml_node next = c.next_sibling();
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                // At most four bytes make up one character, so a run of more than four times the
                // limit must exceed it. With a limit of 100, 400 bytes are still decoded and
                // measured below, while 401 are refused before any memory is spent on them.
                const char* v = c.value();
                const size_t bytes = std::strlen(v);
                // UTF-8 takes at least one byte per character: a long run is refused unread.
                if (qsizetype(bytes) > 4 * m_limit)
                    return false;
                out += QString::fromUtf8(v, qsizetype(bytes));
            } else if (c.type() == pugi::node_element) {
                if (named(c, m_n.s)) {
                    // The count is compared with the room left before the string of blanks is
                    // built, so a huge count allocates nothing. With a limit of 100 and 97
                    // characters collected, 3 blanks fit and 4 are refused. An absent count means
                    // one blank.
                    const std::int64_t count = c.attribute(m_n.c.c_str()).as_llong(1);
                    if (count > m_limit - out.size())
                        return false;
                    out += QString(qsizetype(std::max<std::int64_t>(count, 1)), ' ');
                } else if (named(c, m_n.tab)) {
                    out += '\t';
                } else if (named(c, m_n.lineBreak)) {
                    out += '\n';
                } else if (!named(c, m_n.annotation)) { // a comment is not the cell's content
                    // Descends into inline markup: the sibling after it waits on the stack while
                    // its children are visited. Skipping the size check here is harmless, since
                    // entering an element adds no text.
                    stack.push_back(next);
                    c = c.first_child();
                    continue;
                }
            }
            if (out.size() > m_limit)
                return false;
            c = next;
        }
    }

private:
    const Names& m_n;
    qsizetype m_limit;
};

// Accepts a number only if it fills the whole text, whatever the locale: "1.5" passes, while "1,5"
// and "12 " stop early and fail. Empty text fails as well.
bool parseDouble(const char* text, double& value) {
    const char* end = text + std::strlen(text);
    // from_chars takes a minus sign but no leading plus, so the plus is stepped over here.
    if (*text == '+')
        ++text;
    auto r = std::from_chars(text, end, value);
    // The finite test is needed because from_chars also reads "inf" and "nan" successfully. A
    // value too large for a double, such as "1e999", is caught by the error code instead.
    return text != end && r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

// "PT10H30M05S" (seconds may carry a fraction) -> "10:30:05"; anything else unchanged. Nothing
// when a part has more digits than a count of seconds can hold.
std::optional<QString> durationText(const QString& iso) {
    // Days, hours, minutes and whole seconds are captures 1 to 4. The fraction lies outside the
    // captures, so it does not enter the result. A part that is absent captures as empty and later
    // counts as 0.
    static const QRegularExpression re(
        QStringLiteral("^-?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,]\\d+)?S)?$"));
    QRegularExpressionMatch m = re.match(iso);
    if (!m.hasMatch())
        return iso;
    // Twelve digits in every part keep the total seconds far below 2^63.
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).size() > 12)
            return std::nullopt;
    // Everything is brought to seconds and split again, so parts above their usual range carry
    // over: "PT90M" is 5400 seconds and gives "01:30:00". Days fold into hours without wrapping at
    // 24, so "P1DT2H" gives "26:00:00".
    std::int64_t hours = m.captured(1).toLongLong() * 24 + m.captured(2).toLongLong();
    std::int64_t total =
        hours * 3600 + m.captured(3).toLongLong() * 60 + m.captured(4).toLongLong();
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QChar('0'))
        .arg(total / 60 % 60, 2, 10, QChar('0'))
        .arg(total % 60, 2, 10, QChar('0'));
}

// Holds the parsed document for its whole life and walks the table afresh on each sheet request.
// init must have succeeded before sheetNames or sheet is called, since both go through m_names.
class OdsReader final : public WorkbookReader {
public:
    OdsReader(std::unique_ptr<ZipArchive> zip, ErrorContext ctx, ReadLimits limits)
        : m_zip(std::move(zip)), m_ctx(std::move(ctx)), m_limits(limits) {}

    WorkbookFormat format() const override { return WorkbookFormat::Ods; }
    // Lists the tables in document order. A table without a name attribute appears as an empty
    // string.
    QStringList sheetNames() const override {
        QStringList names;
        for (const auto& t : m_tables)
            names << fromUtf8(t.attribute(m_names->tableName.c_str()).value());
        return names;
    }

    // Returns nothing on success. The order of steps matters: the names depend on the parsed root,
    // and finding the tables depends on the names.
    std::optional<WorkbookError> init() {
        if (!m_zip->contains(QStringLiteral("content.xml")))
            return m_ctx.error(QStringLiteral(
                "the part \"content.xml\" is missing; the file is not an OpenDocument "
                "spreadsheet"));
        auto bytes = m_zip->read(QStringLiteral("content.xml"));
        if (!bytes)
            return bytes.error();
        auto xml = parseXml(std::move(bytes.value()), QStringLiteral("content.xml"), m_ctx);
        if (!xml)
            return xml.error();
        m_content = std::move(xml.value());
        pugi::xml_node root = m_content->doc.document_element();
        m_names = std::make_unique<Names>(root);
        pugi::xml_node body = root.child(m_names->body.c_str());
        // Looking up a child of a null node gives null again, so a missing body ends in the same
        // error as a missing spreadsheet element.
        pugi::xml_node spreadsheet = body.child(m_names->spreadsheet.c_str());
        if (!spreadsheet)
            return m_ctx.error(
                QStringLiteral("the document holds no spreadsheet (is it a text document?)"));
        // Only direct children are taken, so a table nested inside a cell does not count as a
        // sheet.
        for (pugi::xml_node t : spreadsheet.children())
            if (named(t, m_names->table))
                m_tables.push_back(t);
        return std::nullopt;
    }

    // The name must match exactly, byte for byte in UTF-8 and with the same case. If two tables
    // share a name, the first is returned.
    Expected<Sheet> sheet(const QString& name) override {
        const QByteArray wanted = name.toUtf8();
        for (const pugi::xml_node& t : m_tables)
            if (wanted == t.attribute(m_names->tableName.c_str()).value())
                return readTable(name, t);
        return m_ctx.error(QStringLiteral("the workbook has no sheet \"%1\" (it has: %2)")
                               .arg(name, sheetNames().join(QStringLiteral(", "))));
    }

private:
    // State of one pass over a table, passed by reference through every group level so that rows
    // inside and outside groups are numbered in a single sequence.
    struct Walk {
        QString sheet;
        std::int64_t row = 0; // 0-based row of the next row element
        std::vector<CellBlock> blocks;
    };

    // Visits children in document order, which is what makes the row numbers right: one header row
    // takes row 0, and the next plain row becomes row 1.
    std::optional<WorkbookError> walkRows(const pugi::xml_node& parent, Walk& w, int depth) {
        // The recursion goes one call deeper per group, so this bounds the call stack. The table
        // itself is depth 0; sixteen nested groups pass and a seventeenth fails.
        if (depth > 16)
            return m_ctx.error(QStringLiteral("row groups are nested too deeply"), w.sheet);
        for (pugi::xml_node n : parent.children()) {
            if (named(n, m_names->row)) {
                if (auto e = readRow(n, w))
                    return e;
            } else if (named(n, m_names->headerRows) || named(n, m_names->rowGroup) ||
                       named(n, m_names->rows)) {
                if (auto e = walkRows(n, w, depth + 1))
                    return e;
            }
        }
        return std::nullopt;
    }

    // Adds a block per cell with content and then moves the shared row counter past all repeats of
    // this row. Empty cells and rows only move the counters, so a long empty tail never meets the
    // limits.
    std::optional<WorkbookError> readRow(const pugi::xml_node& row, Walk& w) {
        const std::int64_t repeat = repeatOf(row, m_names->rowsRepeated);
        std::int64_t column = 0;
        for (pugi::xml_node c : row.children()) {
            // Covered cells, those hidden under a merged one, must be walked too: each takes up
            // columns, and leaving them out would shift every later cell to the left.
            if (!named(c, m_names->cell) && !named(c, m_names->coveredCell))
                continue;
            const std::int64_t span = repeatOf(c, m_names->columnsRepeated);
            // The cell is read once, however often it repeats. This happens before the limit
            // checks, so a malformed value is reported even where the position is already out of
            // range.
            Expected<Cell> cell = readCell(c, w.sheet, w.row, column);
            if (!cell)
                return cell.error();
            if (!cell->isMissing()) {
                // Content is checked against the limits at once: a repeat must never turn into
                // millions of rows or columns held in memory.
                if (w.row + repeat > m_limits.maxRows)
                    return m_ctx.error(
                        QStringLiteral("content reaches row %1, beyond the %2 rows allowed")
                            .arg(w.row + repeat)
                            .arg(m_limits.maxRows),
                        w.sheet);
                if (column + span > m_limits.maxColumns)
                    return m_ctx.error(
                        QStringLiteral("content reaches column %1, beyond the %2 columns allowed")
                            .arg(column + span)
                            .arg(m_limits.maxColumns),
                        w.sheet, int(w.row + 1));
                // This must follow the row and column checks, which bound both factors. Two counts
                // at the ceiling of 2^40 would multiply to 2^80, far beyond 64 bits.
                if (repeat * span > m_limits.maxCells)
                    return m_ctx.error(
                        QStringLiteral("one cell is repeated over %1 rows by %2 columns, more "
                                       "than the %3 cells allowed")
                            .arg(repeat)
                            .arg(span)
                            .arg(m_limits.maxCells),
                        w.sheet, int(w.row + 1));
                w.blocks.push_back(CellBlock{w.row, repeat, column, span, std::move(cell.value())});
            }
            // Runs for empty cells as well: one empty cell followed by a cell spanning 3 puts the
            // content at column 1 and the next cell at column 4.
            column += span;
        }
        w.row += repeat;
        return std::nullopt;
    }

    // The declared value type decides which attribute is read. Typed values come from their
    // attributes, not from the displayed paragraphs, so cell formatting does not affect them.
    Expected<Cell> readCell(const pugi::xml_node& c, const QString& sheet, std::int64_t row,
                            std::int64_t column) {
        const Names& n = *m_names;
        const QString type = fromUtf8(c.attribute(n.valueType.c_str()).value());
        // Errors carry a 1-based row and a 0-based column. Both are capped before narrowing to
        // int, because this runs ahead of the limit checks and a position after large repeats may
        // not fit.
        auto fail = [&](const QString& msg) {
            return m_ctx.error(msg, sheet, int(std::min<std::int64_t>(row + 1, 1 << 30)),
                               int(std::min<std::int64_t>(column, 1 << 20)));
        };
        Cell cell;
        if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
            type == QLatin1String("currency")) {
            // A missing attribute reads as empty text, which parseDouble refuses, so a numeric
            // cell without a value is an error and not a zero.
            const char* v = c.attribute(n.value.c_str()).value();
            double num = 0;
            if (!parseDouble(v, num))
                return fail(QStringLiteral("\"%1\" is not a number").arg(fromUtf8(v)));
            cell = Cell::makeNumber(num);
        } else if (type == QLatin1String("boolean")) {
            QString v = fromUtf8(c.attribute(n.booleanValue.c_str()).value());
            cell = Cell::makeText(v == QLatin1String("true") || v == QLatin1String("1")
                                      ? QStringLiteral("TRUE")
                                      : QStringLiteral("FALSE"));
        } else if (type == QLatin1String("date")) {
            auto text = boundedText(c.attribute(n.dateValue.c_str()).value(), kMaxValueText);
            if (!text)
                return fail(QStringLiteral("the date value is too long"));
            cell = Cell::makeText(*text);
        } else if (type == QLatin1String("time")) {
            auto text = boundedText(c.attribute(n.timeValue.c_str()).value(), kMaxValueText);
            // Two cases end up empty here: text over the length bound, which the message shows as
            // "...", and a duration with too many digits, which it can quote.
            auto duration = text ? durationText(*text) : std::nullopt;
            if (!duration)
                return fail(QStringLiteral("the duration \"%1\" is too long")
                                .arg(text ? *text : QStringLiteral("...")));
            cell = Cell::makeText(*duration);
        } else if (type == QLatin1String("void")) {
            // no value
        } else if (pugi::xml_attribute sv = c.attribute(n.stringValue.c_str())) {
            auto text = boundedText(sv.value(), m_limits.maxCellText);
            if (!text)
                return fail(cellTextTooLong(m_limits));
            cell = Cell::makeText(*text);
        } else {
            // string, or no type at all: the paragraphs, joined by line feeds
            QString text;
            // Tracks whether a paragraph was seen, not whether text was collected. An empty first
            // paragraph followed by "b" therefore gives a line feed and "b", and a cell without
            // paragraphs stays missing.
            bool first = true;
            ParagraphText para(n, m_limits.maxCellText);
            for (pugi::xml_node p : c.children()) {
                if (!named(p, n.p) && !named(p, n.h))
                    continue;
                if (!first)
                    text += '\n';
                // The second test covers the joining line feed: it can take the text one past the
                // limit, and an empty paragraph after it makes append return true without
                // checking.
                if (!para.append(p, text) || text.size() > m_limits.maxCellText)
                    return fail(cellTextTooLong(m_limits));
                first = false;
            }
            if (!first)
                cell = Cell::makeText(text);
        }
        // Empty text counts as no content, so readRow makes no block for it and its repeats are
        // not held against the limits. Two empty paragraphs still leave a line feed and remain
        // text.
        if (cell.isText() && cell.text.isEmpty())
            cell = Cell{};
        return cell;
    }

    // Blocks are gathered for the whole table before the sheet is built, so an error in a late row
    // yields no partial sheet.
    Expected<Sheet> readTable(const QString& name, const pugi::xml_node& table) {
        Walk w;
        w.sheet = name;
        if (auto e = walkRows(table, w, 0))
            return *e;
        return buildSheet(name, w.blocks, m_ctx, m_limits);
    }

    std::unique_ptr<ZipArchive> m_zip;
    ErrorContext m_ctx;
    ReadLimits m_limits;
    // Owns the document that the nodes in m_tables point into; those are plain handles, so it must
    // not be replaced or released while they are in use.
    std::unique_ptr<XmlPart> m_content;
    // Null until init has parsed the root element.
    std::unique_ptr<Names> m_names;
    std::vector<pugi::xml_node> m_tables;
};

} // namespace

// Takes over the archive. A reader whose init fails is destroyed here, so callers get either a
// usable reader or the error.
Expected<std::unique_ptr<WorkbookReader>>
makeOdsReader(std::unique_ptr<ZipArchive> zip, const ErrorContext& ctx, const ReadLimits& limits) {
    auto reader = std::make_unique<OdsReader>(std::move(zip), ctx, limits);
    if (auto e = reader->init())
        return *e;
    return std::unique_ptr<WorkbookReader>(std::move(reader));
}

} // namespace zelvo::detail
