// The profile compiler's language table: the "Language" sheet's texts in 40-byte fields.
#include "zelvo/profile/load_my_profile.h"

#include "profile_faults.h"
#include "sheet_cells.h"

#include <algorithm>

namespace zelvo {

using namespace profile;
using namespace profile::detail;

// Writes three header words, then for each language column its title and the texts of the named
// rows, one fixed-width field each. It reads through the workbook compile left open and then drops
// reader and bytes, since the sheet is held here by value. Rows past MaxVar and columns past
// MaxLang are left out silently.
Expected<CompiledTable, ProfileError> LoadMyProfile::compileLanguage() {
    auto read = readSheet(kLanguage, true);
    m_reader.reset();
    m_data = QByteArray();
    if (!read)
        return shownIn(FaultBox::LanguageUnreadable, fromReader(read.error()));
    const Sheet& sheet = read.value();
    const auto nameCol = sheet.column(kName);
    if (!nameCol)
        return shownIn(FaultBox::LanguageUnreadable, missingColumn(sheet, kName));

    std::vector<const SheetRow*> used;
    for (const SheetRow& r : sheet.rows) {
        const Cell& name = r.cells[size_t(*nameCol)];
        if (name.isMissing() || name.is(kSkip))
            continue;
        if (int(used.size()) == MaxVar)
            break;
        used.push_back(&r);
    }
    const int S = int(used.size());
    const int L = std::min(sheet.columnCount() - 1, MaxLang);
    QByteArray table = *printrow({LenString, L, S});
    // Six header bytes, then per language one title and S texts: two languages with three names
    // take 2 * 4 fields.
    table.reserve(6 + LenString * L * (S + 1));
    int written = 0;
    for (int col = 0; col < sheet.columnCount() && written < L; ++col) {
        if (col == *nameCol)
            continue;
        table += CastString(sheet.titles[size_t(col)]);
        for (const SheetRow* r : used)
            table += CastString(r->cells[size_t(col)]);
        ++written;
    }
    m_languages = L;
    m_texts = S;
    return CompiledTable{table, m_file};
}

} // namespace zelvo
