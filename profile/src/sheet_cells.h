#pragma once
// What the profile compiler's steps share about the workbook: sheet and column names, and
// whole numbers read from cells.
#include "zelvo/profile/workbook.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace zelvo::profile::detail {

inline const QString kInterface = QStringLiteral("Interface");
inline const QString kDevice = QStringLiteral("Device");
inline const QString kVariable = QStringLiteral("Variable");
inline const QString kLanguage = QStringLiteral("Language");
inline const QString kName = QStringLiteral("Name");
inline const QString kSkip = QStringLiteral("---"); // a row or list item left out

// Stands for any number too large to pack.
constexpr std::int64_t kHuge = std::int64_t(1) << 62;

// An optional sign and decimal digits, with blanks allowed around them; saturates at kHuge.
std::optional<std::int64_t> wholeFromText(const QString& text);
// Typed cells: text as above; a number gives its value with any fraction dropped toward zero.
std::optional<std::int64_t> wholeFromTyped(const Cell& c);
// Decimal digits only, at least one.
bool onlyDigits(const QString& t);

} // namespace zelvo::profile::detail
