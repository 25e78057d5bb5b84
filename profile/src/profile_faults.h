#pragma once
// Failures of the profile compiler: where in the workbook a fault lies, and the box it is
// shown in.
#include "zelvo/profile/load_my_profile.h"

#include <QString>

namespace zelvo::profile::detail {

inline constexpr const char* kFitHint =
    "does not fit a 16-bit word (0 to 65535, or a negative value down to -65536)";

// A cell as the user sees it: "the cell is empty", "\"text\"", "the number 12".
QString shown(const Cell& c);
// "Sheet \"S\", row R, column \"C\"".
QString at(const QString& sheet, int sheetRow, const QString& column);

// A fault in one cell; the detail reads "<place><suffix>: <why>".
ProfileError cellError(const QString& sheet, int row, const QString& column, const QString& why,
                       const QString& found = {}, const QString& expected = {},
                       const QString& suffix = {});
// A cell holding the wrong thing.
ProfileError wrongCell(const QString& sheet, int row, const QString& column, const Cell& c,
                       const QString& expected, const QString& suffix = {});
// A fault of a whole sheet (or of no sheet): only the detail text.
ProfileError sheetError(const QString& sheet, const QString& detail, const QString& column = {});
ProfileError missingColumn(const Sheet& s, const QString& title);
// A reader's error, located as the reader located it.
ProfileError fromReader(const WorkbookError& r);

// The box a failure is shown in: its table, warning or error, title and fixed text.
enum class FaultBox {
    FileError,          // a cell or row of the profile's sheets is wrong
    Unreadable,         // the profile's sheets or columns cannot be read
    LanguageUnreadable, // the language sheet or its name column cannot be read
};
ProfileError shownIn(FaultBox box, ProfileError e);

} // namespace zelvo::profile::detail
