// The workbook's zip archive and XML parts, read within the read limits.
#include "archive.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <zip.h>

namespace zelvo::detail {

namespace {

// Opens a workbook's zip archive from memory, inflates its parts, parses them as XML and lays cell
// blocks out as a sheet, checking the read limits at each stage. ZipArchive::open takes over the
// bytes, read hands out one inflated part by name, parseXml turns such bytes into a tree, and
// buildSheet works on blocks gathered from it. The reads of one archive share a single budget of
// inflated bytes, so the limit covers the workbook and not each part. Failures come back as error
// values carrying the workbook's format and shown name.
QString zipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

// Counts the nodes a parsed XML part turns into (elements, attributes and runs of text) from its
// bytes as they inflate, so that a part of millions of tiny elements is refused before its tree
// is built. Closing tags are not counted; comments and CDATA are counted roughly, never less.
class XmlNodeCount {
public:
    std::int64_t nodes = 0;

    // Walks the bytes as a small state machine whose state lives in the members, so a chunk may
    // end anywhere, even inside a tag or a quoted value. For <a b="1">x</a> the first '<' gives 1
    // and '=' gives 2; the '<' after the text adds 2 for the text and the tag, and the '/' takes
    // one back, leaving 3: element, attribute, text.
    void feed(const char* p, qsizetype n) {
        for (const char* end = p + n; p < end; ++p) {
            const char c = *p;
            // The byte after '<' tells a closing tag from an opening one. It may arrive with the
            // next chunk, so the tag is counted first and taken back here.
            if (m_justOpened) {
                m_justOpened = false;
                if (c == '/')
                    --nodes;
            }
            // Inside a quoted value '=', '<' and '>' are plain characters; without this state a
            // value such as "a>b" would end the tag early.
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (m_inTag) {
                if (c == '"' || c == '\'')
                    m_quote = c;
                else if (c == '=')
                    ++nodes;
                else if (c == '>')
                    m_inTag = false;
            } else if (c == '<') {
                m_inTag = m_justOpened = true;
                // A run of text is counted when the next tag begins. Blanks between tags count as
                // a run too, which matches parseXml keeping them as nodes.
                nodes += m_text ? 2 : 1;
                m_text = false;
            } else {
                m_text = true;
            }
        }
    }

private:
    bool m_inTag = false, m_justOpened = false, m_text = false;
    char m_quote = 0;
};

QString mib(std::int64_t bytes) {
    if (bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

// Builds the archive object first and fills it step by step, so each early return lets the
// destructor close whatever is open by then. The entry count is checked before the names are
// collected, which bounds the set of names.
Expected<std::unique_ptr<ZipArchive>> ZipArchive::open(QByteArray data, const ErrorContext& ctx,
                                                       const ReadLimits& limits) {
    std::unique_ptr<ZipArchive> a(new ZipArchive);
    a->m_data = std::move(data);
    a->m_ctx = ctx;
    a->m_limit = limits.maxInflatedBytes;
    a->m_budget = limits.maxInflatedBytes;

    zip_error_t err;
    zip_error_init(&err);
    // libzip reads straight from this buffer without copying it, and the 0 tells it not to free
    // the memory. The bytes therefore have to sit in m_data before this call and stay unchanged
    // until the archive is closed.
    zip_source_t* src =
        zip_source_buffer_create(a->m_data.constData(), zip_uint64_t(a->m_data.size()), 0, &err);
    if (!src) {
        QString text = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        return ctx.error(QStringLiteral("cannot read the archive (%1)").arg(text));
    }
    a->m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!a->m_zip) {
        int code = zip_error_code_zip(&err);
        zip_error_fini(&err);
        // The archive takes over the source only when opening succeeds; after a failure it still
        // belongs to this method.
        zip_source_free(src);
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            return ctx.error(QStringLiteral("the file is not a workbook or is damaged: %1")
                                 .arg(zipErrorText(code)));
        return ctx.error(QStringLiteral("cannot open the archive: %1").arg(zipErrorText(code)));
    }
    zip_error_fini(&err);
    zip_int64_t entries = zip_get_num_entries(a->m_zip, 0);
    if (entries < 0 || entries > limits.maxEntries)
        return ctx.error(QStringLiteral("the archive holds %1 entries, more than the %2 allowed")
                             .arg(entries)
                             .arg(limits.maxEntries));
    // Parts are looked up without regard to case: two entries whose names differ at most in case
    // would leave it to chance which one is read.
    QSet<QString> names;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* n = zip_get_name(a->m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!n)
            continue;
        const QString name = QString::fromUtf8(n);
        const QString key = name.toCaseFolded();
        if (names.contains(key))
            return ctx.error(
                QStringLiteral("the archive holds the entry \"%1\" twice (names that differ at "
                               "most in case count as one); it is damaged or not a real workbook")
                    .arg(name));
        names.insert(key);
    }
    a->m_maxNodes = limits.maxXmlNodes;
    return a;
}

// Discarding closes the archive without writing anything and releases the source. It runs before
// the members are destroyed, so m_data is still there.
ZipArchive::~ZipArchive() {
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::contains(const QString& name) const {
    QByteArray n = name.toUtf8();
    return zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS) >= 0;
}

// Inflates the part chunk by chunk and lowers m_budget by what comes out. The budget is never
// refilled, so reading the same part twice costs twice, and bytes from a read that fails later
// stay counted.
Expected<QByteArray> ZipArchive::read(const QString& name) {
    QByteArray n = name.toUtf8();
    zip_int64_t index = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0)
        return m_ctx.error(QStringLiteral("the part \"%1\" is missing").arg(name));
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f)
        return m_ctx.error(QStringLiteral("cannot read the part \"%1\": %2")
                               .arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    // Read in chunks and count what actually comes out: the sizes the archive states are not
    // trusted, and only size the first allocation (never beyond 1 MiB; growth doubles).
    QByteArray out;
    zip_stat_t st;
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        out.reserve(qsizetype(std::min<zip_uint64_t>(st.size, 1 << 20) + 1));
    XmlNodeCount count;
    constexpr std::int64_t chunk = 64 * 1024;
    for (;;) {
        if (m_budget <= 0) {
            zip_fclose(f);
            return m_ctx.error(
                QStringLiteral("the workbook inflates to more than %1 (part \"%2\"); "
                               "it is damaged or not a real workbook")
                    .arg(mib(m_limit), name));
        }
        // Asking for at most one byte beyond the budget makes an overrun visible as a budget of -1
        // while no more than that one byte is inflated past the limit.
        std::int64_t want = std::min(chunk, m_budget + 1);
        qsizetype old = out.size();
        if (out.capacity() < old + want)
            out.reserve(std::max<qsizetype>(2 * out.capacity(), old + want));
        out.resize(old + want);
        zip_int64_t got = zip_fread(f, out.data() + old, zip_uint64_t(want));
        if (got < 0) {
            QString text = QString::fromUtf8(zip_file_strerror(f));
            zip_fclose(f);
            return m_ctx.error(QStringLiteral("the part \"%1\" is damaged: %2").arg(name, text));
        }
        // Cuts the buffer back to the bytes that arrived, so the next round appends right behind
        // them and no unfilled bytes reach the caller.
        out.resize(old + got);
        m_budget -= got;
        // Counting each chunk as it arrives stops a part with too many nodes early, before the
        // rest is inflated. Exactly m_maxNodes nodes still pass.
        count.feed(out.constData() + old, qsizetype(got));
        if (count.nodes > m_maxNodes) {
            zip_fclose(f);
            return m_ctx.error(
                QStringLiteral("the part \"%1\" holds more than %2 XML elements, attributes and "
                               "texts; it is damaged or not a real workbook")
                    .arg(name)
                    .arg(m_maxNodes));
        }
        if (got == 0)
            break;
    }
    zip_fclose(f);
    if (m_budget < 0)
        return m_ctx.error(QStringLiteral("the workbook inflates to more than %1 (part \"%2\"); "
                                          "it is damaged or not a real workbook")
                               .arg(mib(m_limit), name));
    return out;
}

// The bytes move into the part before parsing because the tree's names and values point into that
// buffer. Nodes and strings taken from the tree are valid only as long as the returned part lives.
Expected<std::unique_ptr<XmlPart>> parseXml(QByteArray bytes, const QString& name,
                                            const ErrorContext& ctx) {
    auto part = std::make_unique<XmlPart>();
    part->bytes = std::move(bytes);
    // DOCTYPE nodes are kept only so that they can be refused below.
    unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;
    // The in-place parse writes into the buffer. The non-const data() first detaches a QByteArray
    // shared with another holder, so that holder's bytes stay as they were.
    pugi::xml_parse_result r =
        part->doc.load_buffer_inplace(part->bytes.data(), size_t(part->bytes.size()), flags);
    if (!r)
        return ctx.error(QStringLiteral("the part \"%1\" is not well-formed XML: %2 at byte %3")
                             .arg(name, QString::fromUtf8(r.description()))
                             .arg(qint64(r.offset)));
    for (pugi::xml_node n : part->doc.children())
        if (n.type() == pugi::node_doctype)
            return ctx.error(
                QStringLiteral("the part \"%1\" carries a DOCTYPE, which workbooks never need; "
                               "refused")
                    .arg(name));
    if (!part->doc.document_element())
        return ctx.error(QStringLiteral("the part \"%1\" holds no XML element").arg(name));
    return part;
}

// For "table:table-row" this gives "table-row". The pointer leads into the node's own name, so it
// must not outlive the document.
const char* localName(const pugi::xml_node& node) {
    const char* n = node.name();
    const char* c = std::strrchr(n, ':');
    return c ? c + 1 : n;
}

// With local "id" this finds "r:id", but neither a plain "id" nor "xmlns:id", which declares a
// prefix and carries no data. Without a match the result is an empty attribute that tests false.
pugi::xml_attribute prefixedAttribute(const pugi::xml_node& node, const char* local) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* c = std::strrchr(a.name(), ':');
        if (c && std::strcmp(c + 1, local) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0)
            return a;
    }
    return {};
}

pugi::xml_node childByLocal(const pugi::xml_node& node, const char* local) {
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element && std::strcmp(localName(c), local) == 0)
            return c;
    return {};
}

QString fromUtf8(const char* text) {
    return QString::fromUtf8(text);
}

QString cellTextTooLong(const ReadLimits& limits) {
    return QStringLiteral("the cell's text is longer than the %1 characters allowed")
        .arg(limits.maxCellText);
}

std::optional<QString> boundedText(const char* utf8, qsizetype limit) {
    const size_t bytes = std::strlen(utf8);
    // A character takes at most four bytes in UTF-8, so more than four times the limit cannot fit:
    // at 32767 characters, anything above 131068 bytes is refused here. Shorter runs are converted
    // and measured in UTF-16 units, where a character beyond U+FFFF counts as two.
    if (bytes > size_t(limit) * 4)
        return std::nullopt;
    QString text = QString::fromUtf8(utf8, qsizetype(bytes));
    if (text.size() > limit)
        return std::nullopt;
    return text;
}

Expected<Sheet> buildSheet(const QString& name, const std::vector<CellBlock>& blocks,
                           const ErrorContext& ctx, const ReadLimits& limits) {
    // With no blocks both stay -1, which makes zero rows and zero columns and so an empty sheet
    // without titles.
    std::int64_t lastRow = -1, lastColumn = -1;
    for (const CellBlock& b : blocks) {
        lastRow = std::max(lastRow, b.row + b.rowCount - 1);
        lastColumn = std::max(lastColumn, b.column + b.columnCount - 1);
    }
    if (lastRow >= limits.maxRows)
        return ctx.error(QStringLiteral("content reaches row %1, beyond the %2 rows allowed")
                             .arg(lastRow + 1)
                             .arg(limits.maxRows),
                         name);
    if (lastColumn >= limits.maxColumns)
        return ctx.error(QStringLiteral("content reaches column %1, beyond the %2 columns allowed")
                             .arg(columnLetters(int(std::min<std::int64_t>(lastColumn, 1 << 20))))
                             .arg(limits.maxColumns),
                         name);
    // Both factors are within int limits by now, so the product cannot overflow 64 bits. This
    // check has to come before the rows are allocated below.
    if ((lastRow + 1) * (lastColumn + 1) > limits.maxCells)
        return ctx.error(QStringLiteral("content spans %1 rows by %2 columns, more than the %3 "
                                        "cells allowed")
                             .arg(lastRow + 1)
                             .arg(lastColumn + 1)
                             .arg(limits.maxCells),
                         name);
    Sheet s;
    s.name = name;
    const int columns = int(lastColumn + 1);
    s.titles.assign(size_t(columns), Cell{});
    // Row 0 holds the titles, so the index of the last row equals the number of data rows: content
    // down to row 3 gives three of them. A sheet with titles alone, or with nothing, gives none.
    const int dataRows = lastRow >= 1 ? int(lastRow) : 0;
    s.rows.resize(size_t(dataRows));
    for (int i = 0; i < dataRows; ++i) {
        s.rows[size_t(i)].position = i;
        s.rows[size_t(i)].cells.assign(size_t(columns), Cell{});
    }
    // Blocks are written in their given order, so where two overlap the later one wins. Cells no
    // block covers stay missing.
    for (const CellBlock& b : blocks)
        for (std::int64_t r = b.row; r < b.row + b.rowCount; ++r) {
            std::vector<Cell>& line = r == 0 ? s.titles : s.rows[size_t(r - 1)].cells;
            for (std::int64_t c = b.column; c < b.column + b.columnCount; ++c)
                line[size_t(c)] = b.cell;
        }
    return s;
}

} // namespace zelvo::detail
