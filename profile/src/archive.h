#pragma once
// The zip archive and XML parts of a workbook, read within `ReadLimits`.
#include "zelvo/profile/workbook.h"

#include <pugixml.hpp>

struct zip;

namespace zelvo::detail {

// What every error of one workbook carries: its format and shown name.
struct ErrorContext {
    WorkbookFormat format = WorkbookFormat::Xlsx;
    QString file;

    WorkbookError error(const QString& message, const QString& sheet = {}, int row = 0,
                        int column = -1) const {
        return WorkbookError{format, file, sheet, row, column, message};
    }
};

class ZipArchive {
public:
    static Expected<std::unique_ptr<ZipArchive>> open(QByteArray data, const ErrorContext& ctx,
                                                      const ReadLimits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Whether an entry of this name exists (names compared without regard to case).
    bool contains(const QString& name) const;
    // The inflated bytes of one entry; every read counts against the inflated-bytes budget.
    Expected<QByteArray> read(const QString& name);

private:
    ZipArchive() = default;
    QByteArray m_data;
    zip* m_zip = nullptr;
    ErrorContext m_ctx;
    std::int64_t m_budget = 0;
    std::int64_t m_limit = 0;
    std::int64_t m_maxNodes = 0;
};

// A parsed XML part; keeps its bytes alive for the in-place parse.
struct XmlPart {
    QByteArray bytes;
    pugi::xml_document doc;
};

// Parses `bytes` as the part `name`; any DOCTYPE is refused (no entity tricks from outside).
Expected<std::unique_ptr<XmlPart>> parseXml(QByteArray bytes, const QString& name,
                                            const ErrorContext& ctx);

// An element's name without its namespace prefix.
const char* localName(const pugi::xml_node& node);
// The first attribute whose name without prefix is `local` and has a prefix (such as "r:id").
pugi::xml_attribute prefixedAttribute(const pugi::xml_node& node, const char* local);
// The first child element with this local name.
pugi::xml_node childByLocal(const pugi::xml_node& node, const char* local);

QString fromUtf8(const char* text);

// The message for a cell whose text passes `limits.maxCellText` characters.
QString cellTextTooLong(const ReadLimits& limits);
// The text of UTF-8 bytes; nothing when it holds more than `limit` characters (a run too long
// even at four bytes a character is refused without converting it).
std::optional<QString> boundedText(const char* utf8, qsizetype limit);

// Cells holding a value, as blocks (an .ods repeat makes a block of several rows or columns).
struct CellBlock {
    std::int64_t row = 0; // 0-based; row 0 is the title row
    std::int64_t rowCount = 1;
    std::int64_t column = 0; // 0-based
    std::int64_t columnCount = 1;
    Cell cell;
};

// Turns blocks into a sheet: titles from row 0, every row down to the last one holding a value,
// every column up to the last one holding a value. Checks the cell limits before allocating.
Expected<Sheet> buildSheet(const QString& name, const std::vector<CellBlock>& blocks,
                           const ErrorContext& ctx, const ReadLimits& limits);

} // namespace zelvo::detail
