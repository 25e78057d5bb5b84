// Office Open XML workbooks (.xlsx): parts found through the package relationships.
#include "readers.h"
#include "xlsx_cells.h"

#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace zelvo::detail {

namespace {

using namespace xlsx;

// Reads .xlsx workbooks out of their ZIP archive. makeXlsxReader builds a reader and runs init(),
// which follows the relationships from the package to the workbook part and notes the sheets, the
// date system and where strings and styles lie. sheet() then loads strings and styles on first
// use, walks the sheet's rows and cells, turns each cell into text or a number, and passes the
// filled ones to buildSheet. Cells refer to strings and styles by index, so both lists must keep
// the order of their parts.
constexpr const char* kOfficeDocumentType = "/officeDocument";
constexpr const char* kSharedStringsType = "/sharedStrings";
constexpr const char* kStylesType = "/styles";

// Relationship types are long URIs whose beginning differs between the transitional and strict
// variants of the format, so only their tail is compared.
bool endsWith(const QString& s, const char* tail) {
    return s.endsWith(QLatin1String(tail));
}

// The folder of a part name ("xl/workbook.xml" -> "xl").
QString folderOf(const QString& part) {
    int slash = part.lastIndexOf('/');
    // A part at the archive's root has no folder, which gives an empty string.
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target resolved to a part name inside the archive: targets may be absolute
// ("/xl/worksheets/sheet1.xml", as some writers store them) or relative to the source's folder.
QString resolveTarget(const QString& sourcePart, const QString& target) {
    // Targets are URIs, while archive entries carry plain names, so "%20" has to become a blank
    // before the lookup.
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    t.replace('\\', '/');
    QStringList parts;
    // Only a relative target starts from the source's folder: "worksheets/sheet1.xml" in
    // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
    if (!t.startsWith('/')) {
        QString folder = folderOf(sourcePart);
        if (!folder.isEmpty())
            parts = folder.split('/', Qt::SkipEmptyParts);
    }
    for (const QString& p : t.split('/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            // A ".." above the root is dropped, so the result never climbs out of the archive's
            // names.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join('/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a part at the root, "a.xml", gives
// "_rels/a.xml.rels".
QString relsPartOf(const QString& part) {
    QString folder = folderOf(part);
    QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + '/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// One link from a part to another part of the same archive; external links are never stored.
struct Relationship {
    QString type;
    QString target; // resolved part name
};

// Must pass init() before use, since the sheet list is empty until then. Strings and styles are
// kept after the first sheet() call, while the sheet's own XML is read and parsed anew on each
// call.
class XlsxReader final : public WorkbookReader {
public:
    XlsxReader(std::unique_ptr<ZipArchive> zip, ErrorContext ctx, ReadLimits limits)
        : m_zip(std::move(zip)), m_ctx(std::move(ctx)), m_limits(limits) {}

    WorkbookFormat format() const override { return WorkbookFormat::Xlsx; }
    QStringList sheetNames() const override {
        QStringList names;
        for (const auto& s : m_sheets)
            names << s.first;
        return names;
    }

    // Appends to m_sheets, so it is meant to run once per reader. An empty result means success.
    std::optional<WorkbookError> init();
    Expected<Sheet> sheet(const QString& name) override;

private:
    Expected<std::map<QString, Relationship>> readRelationships(const QString& sourcePart);
    std::optional<WorkbookError> loadSharedStrings();
    std::optional<WorkbookError> loadStyles();

    // Owned for the reader's whole life, because sheets are read from it on demand.
    std::unique_ptr<ZipArchive> m_zip;
    ErrorContext m_ctx;
    ReadLimits m_limits;
    // In workbook order, which sheetNames() passes on. The part is empty when the sheet's
    // relationship was not found.
    std::vector<std::pair<QString, QString>> m_sheets; // name, part
    QString m_sharedStringsPart, m_stylesPart;
    // Whether serials count from 1904-01-01; handed to serialDateText for each date cell.
    bool m_date1904 = false;
    bool m_stringsLoaded = false, m_stylesLoaded = false;
    // Position equals the index that cells of type "s" write.
    std::vector<QString> m_strings;
    // Indexed by a cell's "s" attribute. The date check is done once per style here instead of
    // once per cell.
    std::vector<DateKind> m_styleKinds; // by cell style index
};

Expected<std::map<QString, Relationship>> XlsxReader::readRelationships(const QString& sourcePart) {
    std::map<QString, Relationship> rels;
    // An empty source part stands for the package itself, whose relationships have a fixed place.
    const QString relsPart =
        sourcePart.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(sourcePart);
    // A part without relationships is normal, so a missing file gives an empty map and no error.
    if (!m_zip->contains(relsPart))
        return rels;
    auto bytes = m_zip->read(relsPart);
    if (!bytes)
        return bytes.error();
    auto xml = parseXml(std::move(bytes.value()), relsPart, m_ctx);
    if (!xml)
        return xml.error();
    for (pugi::xml_node r : xml.value()->doc.document_element().children()) {
        if (!isLocal(r, "Relationship"))
            continue;
        // External targets are addresses outside the archive and must not be resolved as part
        // names.
        if (QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External"))
            continue;
        // Keyed by Id, which is how sheets refer to their parts; a repeated Id keeps the last
        // entry.
        rels[fromUtf8(r.attribute("Id").value())] =
            Relationship{fromUtf8(r.attribute("Type").value()),
                         resolveTarget(sourcePart, fromUtf8(r.attribute("Target").value()))};
    }
    return rels;
}

std::optional<WorkbookError> XlsxReader::init() {
    // The workbook part: named by the package relationships, conventionally xl/workbook.xml.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    auto pkg = readRelationships({});
    if (!pkg)
        return pkg.error();
    // A relationship whose target is not in the archive is passed over, which leaves the
    // conventional name as the fallback.
    for (const auto& [id, rel] : pkg.value())
        if (endsWith(rel.type, kOfficeDocumentType) && m_zip->contains(rel.target)) {
            workbookPart = rel.target;
            break;
        }
    if (!m_zip->contains(workbookPart))
        return m_ctx.error(QStringLiteral("the workbook part \"%1\" is missing; the file is not "
                                          "an Office Open XML workbook")
                               .arg(workbookPart));
    // Read before the workbook XML, because its sheet entries name their parts only by
    // relationship id.
    auto rels = readRelationships(workbookPart);
    if (!rels)
        return rels.error();
    for (const auto& [id, rel] : rels.value()) {
        if (endsWith(rel.type, kSharedStringsType))
            m_sharedStringsPart = rel.target;
        else if (endsWith(rel.type, kStylesType))
            m_stylesPart = rel.target;
    }
    // Shared strings have a conventional place to fall back on when no relationship names them.
    // Styles have no such fallback here: without the relationship, numbers are classified as plain
    // numbers.
    if (m_sharedStringsPart.isEmpty() && m_zip->contains(QStringLiteral("xl/sharedStrings.xml")))
        m_sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");

    auto bytes = m_zip->read(workbookPart);
    if (!bytes)
        return bytes.error();
    auto xml = parseXml(std::move(bytes.value()), workbookPart, m_ctx);
    if (!xml)
        return xml.error();
    pugi::xml_node root = xml.value()->doc.document_element();
    // The element is optional; without it m_date1904 stays false and serials use the 1900 system.
    if (pugi::xml_node pr = childByLocal(root, "workbookPr")) {
        QString v = fromUtf8(pr.attribute("date1904").value());
        m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
    }
    // A missing "sheets" element gives a null node, whose children are an empty range, so the list
    // just stays empty.
    for (pugi::xml_node s : childByLocal(root, "sheets").children()) {
        if (!isLocal(s, "sheet"))
            continue;
        QString name = fromUtf8(s.attribute("name").value());
        // The link is the id attribute that carries a namespace prefix, as in r:id; the sheetId
        // attribute is a different number.
        QString id = fromUtf8(prefixedAttribute(s, "id").value());
        auto it = rels.value().find(id);
        // An unknown id is no error yet. It surfaces in sheet() when this sheet is asked for, so
        // the other sheets stay readable.
        m_sheets.emplace_back(name, it == rels.value().end() ? QString() : it->second.target);
    }
    return std::nullopt;
}

std::optional<WorkbookError> XlsxReader::loadSharedStrings() {
    if (m_stringsLoaded)
        return std::nullopt;
    m_stringsLoaded = true;
    // A workbook may have no shared strings; a cell that still refers to one is then refused in
    // sheet().
    if (m_sharedStringsPart.isEmpty() || !m_zip->contains(m_sharedStringsPart))
        return std::nullopt;
    auto bytes = m_zip->read(m_sharedStringsPart);
    if (!bytes)
        return bytes.error();
    auto xml = parseXml(std::move(bytes.value()), m_sharedStringsPart, m_ctx);
    if (!xml)
        return xml.error();
    for (pugi::xml_node si : xml.value()->doc.document_element().children())
        if (isLocal(si, "si")) {
            // Empty items are stored too. Skipping one would shift the index of each string after
            // it.
            auto text = stringItemText(si, m_limits.maxCellText);
            if (!text)
                return m_ctx.error(QStringLiteral("shared string %1: ").arg(m_strings.size()) +
                                   cellTextTooLong(m_limits));
            m_strings.push_back(std::move(*text));
        }
    return std::nullopt;
}

std::optional<WorkbookError> XlsxReader::loadStyles() {
    if (m_stylesLoaded)
        return std::nullopt;
    m_stylesLoaded = true;
    // Without styles m_styleKinds stays empty, and sheet() then treats each number as a plain
    // number.
    if (m_stylesPart.isEmpty() || !m_zip->contains(m_stylesPart))
        return std::nullopt;
    auto bytes = m_zip->read(m_stylesPart);
    if (!bytes)
        return bytes.error();
    auto xml = parseXml(std::move(bytes.value()), m_stylesPart, m_ctx);
    if (!xml)
        return xml.error();
    pugi::xml_node root = xml.value()->doc.document_element();
    // Custom format codes by id. Built-in formats usually have no entry here and are recognised by
    // their id.
    std::map<int, QString> codes;
    for (pugi::xml_node f : childByLocal(root, "numFmts").children())
        if (isLocal(f, "numFmt"))
            codes[f.attribute("numFmtId").as_int(-1)] = fromUtf8(f.attribute("formatCode").value());
    // Cells index this list by position, so each xf adds exactly one entry, whether it is a date
    // format or not.
    for (pugi::xml_node xf : childByLocal(root, "cellXfs").children())
        if (isLocal(xf, "xf")) {
            int id = xf.attribute("numFmtId").as_int(0);
            // An id without a custom code is classified with an empty code, which leaves the
            // decision to the id alone.
            auto it = codes.find(id);
            m_styleKinds.push_back(classifyFormat(id, it == codes.end() ? QString() : it->second));
        }
    return std::nullopt;
}

Expected<Sheet> XlsxReader::sheet(const QString& name) {
    QString part;
    bool found = false;
    // The name must match exactly, and the first sheet that bears it is taken.
    for (const auto& [n, p] : m_sheets)
        if (n == name) {
            part = p;
            found = true;
            break;
        }
    // An unknown name is told apart from a known sheet whose part is missing, and the message
    // lists the names that would work.
    if (!found)
        return m_ctx.error(QStringLiteral("the workbook has no sheet \"%1\" (it has: %2)")
                               .arg(name, sheetNames().join(QStringLiteral(", "))));
    if (part.isEmpty() || !m_zip->contains(part))
        return m_ctx.error(QStringLiteral("the part of this sheet is missing"), name);
    // Strings and styles must be in place before the cell loop, which looks up both by index.
    if (auto e = loadSharedStrings())
        return *e;
    if (auto e = loadStyles())
        return *e;
    auto bytes = m_zip->read(part);
    if (!bytes)
        return bytes.error();
    auto xml = parseXml(std::move(bytes.value()), part, m_ctx);
    if (!xml)
        return xml.error();

    // Gathers only cells with content; empty ones leave no block.
    std::vector<CellBlock> blocks;
    pugi::xml_node data = childByLocal(xml.value()->doc.document_element(), "sheetData");
    std::int64_t rowNumber = 0; // 1-based, as the spreadsheet numbers rows
    for (pugi::xml_node row : data.children()) {
        if (!isLocal(row, "row"))
            continue;
        if (pugi::xml_attribute r = row.attribute("r")) {
            char* end = nullptr;
            // strtoll sets errno only on failure, so an old value has to be cleared first.
            errno = 0;
            const long long n = std::strtoll(r.value(), &end, 10);
            // Refuses an empty number, trailing characters, overflow and anything outside 1 to
            // kSheetRows.
            if (end == r.value() || *end != 0 || errno != 0 || n < 1 || n > kSheetRows)
                return m_ctx.error(
                    QStringLiteral("a row has the bad number \"%1\"").arg(fromUtf8(r.value())),
                    name);
            // Later rows without a number count on from here: after r="5" the next unnumbered row
            // is 6.
            rowNumber = n;
        } else if (++rowNumber > kSheetRows) {
            return m_ctx.error(QStringLiteral("rows go on beyond row %1").arg(kSheetRows), name);
        }
        // Starts one before the first column, so that the increment for a cell without a reference
        // gives column 0.
        std::int64_t column = -1;
        for (pugi::xml_node c : row.children()) {
            if (!isLocal(c, "c"))
                continue;
            if (pugi::xml_attribute r = c.attribute("r")) {
                std::int64_t refRow = 0;
                // Sets column for this cell, and cells without a reference count on from it. The
                // row in the reference is not used; the enclosing row element decides.
                if (!parseReference(r.value(), column, refRow))
                    return m_ctx.error(QStringLiteral("a cell has the bad reference \"%1\"")
                                           .arg(fromUtf8(r.value())),
                                       name, int(rowNumber));
            } else if (++column >= kSheetColumns) {
                return m_ctx.error(QStringLiteral("cells go on beyond column XFD"), name,
                                   int(rowNumber));
            }
            const int shownRow = int(std::min<std::int64_t>(rowNumber, 1 << 30));
            const int shownColumn = int(std::min<std::int64_t>(column, 1 << 20));
            // Errors raised through this name the exact cell, where the limits on whole rows name
            // just the sheet.
            auto fail = [&](const QString& msg) {
                return m_ctx.error(msg, name, shownRow, shownColumn);
            };
            const QString type = fromUtf8(c.attribute("t").value());
            // A missing element gives a null node, which tests false and whose child_value() is an
            // empty string, so vText is never null.
            pugi::xml_node v = childByLocal(c, "v");
            const char* vText = v.child_value();
            Cell cell;
            if (type == QLatin1String("s")) {
                if (v) {
                    char* end = nullptr;
                    long long idx = std::strtoll(vText, &end, 10);
                    // An index too large for long long comes back as its maximum and fails the
                    // size test, so errno is not needed here.
                    if (end == vText || *end != 0 || idx < 0 ||
                        idx >= static_cast<long long>(m_strings.size()))
                        return fail(QStringLiteral("the shared string \"%1\" does not exist")
                                        .arg(fromUtf8(vText)));
                    cell = Cell::makeText(m_strings[size_t(idx)]);
                }
            } else if (type == QLatin1String("inlineStr")) {
                pugi::xml_node is = childByLocal(c, "is");
                if (is || v) {
                    // The "is" element is preferred, and plain "v" text serves when it is absent.
                    auto text = is ? stringItemText(is, m_limits.maxCellText)
                                   : boundedText(vText, m_limits.maxCellText);
                    if (!text)
                        return fail(cellTextTooLong(m_limits));
                    // stringItemText has already decoded its text. Decoding it again would turn a
                    // literal "_x000D_" into a control character.
                    cell = Cell::makeText(is ? *text : decodeEscapes(*text));
                }
            } else if (type == QLatin1String("str") || type == QLatin1String("d")) {
                // Covers formula results and ISO dates; both are kept as the text the file holds,
                // so a date of type "d" skips serialDateText.
                if (v) {
                    auto text = boundedText(vText, m_limits.maxCellText);
                    if (!text)
                        return fail(cellTextTooLong(m_limits));
                    cell = Cell::makeText(decodeEscapes(*text));
                }
            } else if (type == QLatin1String("b")) {
                if (v) {
                    double b = 0;
                    if (!parseNumber(vText, b))
                        return fail(QStringLiteral("the truth value \"%1\" is not 0 or 1")
                                        .arg(fromUtf8(vText)));
                    // Truth values become the words TRUE and FALSE, so later steps see text and
                    // not a number.
                    cell =
                        Cell::makeText(b != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                }
            } else if (type == QLatin1String("e")) {
                // An error value (#DIV/0!, #N/A, ...) holds no value.
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                // An empty "v" element counts as no value and not as a malformed number.
                if (v && *vText) {
                    double num = 0;
                    if (!parseNumber(vText, num))
                        return fail(QStringLiteral("\"%1\" is not a number").arg(fromUtf8(vText)));
                    // A cell without the attribute uses style 0, the first in the list.
                    int style = c.attribute("s").as_int(0);
                    // A style index outside the list is tolerated and the number stays plain.
                    DateKind kind = style >= 0 && size_t(style) < m_styleKinds.size()
                                        ? m_styleKinds[size_t(style)]
                                        : DateKind::None;
                    if (kind == DateKind::None) {
                        cell = Cell::makeNumber(num);
                    } else {
                        // Dates leave here as text: serial 61 in a date style becomes "1900-03-01"
                        // in the 1900 system.
                        auto text = serialDateText(num, m_date1904, kind == DateKind::Time);
                        if (!text)
                            return fail(QStringLiteral("%1 is shown as a date or time, but lies "
                                                       "outside the dates a workbook can hold "
                                                       "(up to 9999-12-31)")
                                            .arg(fromUtf8(vText)));
                        cell = Cell::makeText(*text);
                    }
                }
            } else {
                return fail(QStringLiteral("unknown cell type \"%1\"").arg(type));
            }
            // Empty text is made a missing cell, so that a blank string and an absent value look
            // the same to later steps.
            if (cell.isText() && cell.text.isEmpty())
                cell = Cell{};
            // Comes before the limits below, so empty cells that merely carry formatting far out
            // in the sheet do not make it fail.
            if (cell.isMissing())
                continue;
            // The sheet's own bounds were checked above; these are the caller's limits, and they
            // apply to content only.
            if (rowNumber > m_limits.maxRows)
                return m_ctx.error(
                    QStringLiteral("content lies in row %1, beyond the %2 rows allowed")
                        .arg(rowNumber)
                        .arg(m_limits.maxRows),
                    name);
            if (column >= m_limits.maxColumns)
                return fail(QStringLiteral("content lies beyond the %1 columns allowed")
                                .arg(m_limits.maxColumns));
            // rowNumber counts from 1 and column from 0, so only the row is shifted.
            blocks.push_back(CellBlock{rowNumber - 1, 1, column, 1, std::move(cell)});
        }
    }
    return buildSheet(name, blocks, m_ctx, m_limits);
}

} // namespace

Expected<std::unique_ptr<WorkbookReader>>
makeXlsxReader(std::unique_ptr<ZipArchive> zip, const ErrorContext& ctx, const ReadLimits& limits) {
    auto reader = std::make_unique<XlsxReader>(std::move(zip), ctx, limits);
    // The reader is handed out only after init() succeeds; on failure it is destroyed together
    // with the archive it owns.
    if (auto e = reader->init())
        return *e;
    return std::unique_ptr<WorkbookReader>(std::move(reader));
}

} // namespace zelvo::detail
