#pragma once
// Reads every sheet of a fuzzed workbook archive with one reader.
#include "input.h"

#include "zelvo/profile/workbook.h"

namespace zelvo::fuzz {

inline void readWorkbook(const std::uint8_t* data, std::size_t size, WorkbookFormat format) {
    auto reader = openWorkbookData(workbookBytes(data, size), format, QStringLiteral("fuzz"));
    if (!reader)
        return;
    QStringList names = reader.value()->sheetNames();
    names << QStringLiteral("S") << QStringLiteral("Variable");
    int read = 0;
    for (const QString& name : names) {
        if (++read > 6)
            break;
        auto sheet = reader.value()->sheet(name);
        if (!sheet)
            continue;
        // Every row holds one cell per column, as the compiler relies on.
        for (const SheetRow& row : sheet->rows)
            if (row.cells.size() != sheet->titles.size())
                __builtin_trap();
        (void)sheet->asText();
    }
}

} // namespace zelvo::fuzz
