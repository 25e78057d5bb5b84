#pragma once
// How an Office Open XML sheet writes its cells: references, numbers, strings with their
// escapes, and the number formats that show a number as a date or a time.
#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>

namespace zelvo::detail::xlsx {

// Whether `n` is an element whose name without prefix is `local`.
bool isLocal(const pugi::xml_node& n, const char* local);

// Decodes the _xHHHH_ escapes that carry characters XML cannot (a literal "_x" is "_x005F_x").
QString decodeEscapes(const QString& in);

// The text of a shared-string item or an inline string: a plain <t>, or rich-text runs joined;
// phonetic runs (<rPh>) are readings, not content. Nothing when it passes `limit` characters.
std::optional<QString> stringItemText(const pugi::xml_node& item, qsizetype limit);

// A finite decimal number, blanks around it allowed.
bool parseNumber(const char* text, double& value);

// The largest row and column numbers a sheet has (1,048,576 rows, columns up to XFD).
constexpr std::int64_t kSheetRows = 1 << 20;
constexpr std::int64_t kSheetColumns = 1 << 14;

// "A1" style reference: column from the letters, row from the digits (0 when absent). The row,
// when given, lies in 1..1048576 and the column in A..XFD.
bool parseReference(const char* ref, std::int64_t& column, std::int64_t& row);

enum class DateKind { None, Date, Time };

// Whether a number format shows a date (or date and time) or a time of day / duration.
DateKind classifyFormat(int id, const QString& code);

} // namespace zelvo::detail::xlsx
