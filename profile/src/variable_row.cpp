// The profile compiler's variable row: one "Variable" row packed into ten words.
#include "zelvo/profile/load_my_profile.h"
#include "zelvo/profile/tables.h"

#include "profile_faults.h"
#include "sheet_cells.h"

#include <array>
#include <cstdlib>

namespace zelvo {

using namespace profile;
using namespace profile::detail;

// Packs the first of the given rows into ten words and has printrow turn them into bytes. Three
// local readers fetch cells by column title and share one fault slot: after the first fault the
// later reads return 0 or null, so the reads can run straight through and the fault is checked
// once before packing. A word that printrow refuses is traced back to its column, so the error
// names the cell the user has to change.
Expected<QByteArray, ProfileError>
LoadMyProfile::fillrow(const std::vector<const SheetRow*>& rows) {
    if (rows.empty())
        return sheetError(kVariable, QStringLiteral("No variable row bears this name."));
    if (!m_variable)
        return sheetError(kVariable, QStringLiteral("No \"Variable\" sheet was read."));
    const Sheet& sheet = *m_variable;
    const SheetRow& row = *rows.front();
    std::optional<ProfileError> fault; // the first fault found; later reads are skipped
    // Null means that a fault is already recorded, either earlier or by this very call for a
    // missing column. The index assumes that the row has a cell for each title of the sheet.
    auto cellOf = [&](const QString& title) -> const Cell* {
        if (fault)
            return nullptr;
        auto col = sheet.column(title);
        if (!col) {
            fault = missingColumn(sheet, title);
            return nullptr;
        }
        return &row.cells[size_t(*col)];
    };
    // Only text cells can match a table; a number or an empty cell is a fault that lists the
    // allowed words. The 0 returned then is a filler that never gets packed.
    auto code = [&](const QString& title, std::span<const LookupEntry> table) -> std::int64_t {
        const Cell* c = cellOf(title);
        if (!c)
            return 0;
        std::optional<int> v = c->isText() ? lookup(table, c->text) : std::nullopt;
        if (!v) {
            fault = wrongCell(sheet.name, row.sheetRow(), title, *c,
                              QStringLiteral("one of ") + keysText(table));
            return 0;
        }
        return *v;
    };
    // Number cells are refused too, so the rows must hold cells already turned to text.
    auto whole = [&](const QString& title) -> std::int64_t {
        const Cell* c = cellOf(title);
        if (!c)
            return 0;
        std::optional<std::int64_t> v = c->isText() ? wholeFromText(c->text) : std::nullopt;
        if (!v) {
            // Name the cell as the workbook shows it, before the ".0" pieces were deleted.
            const bool known = row.position >= 0 && size_t(row.position) < sheet.rows.size();
            // row.position indexes the sheet's own rows; when it lies outside them, the cell at
            // hand is shown instead. Dereferencing the column is fine here because cellOf has just
            // found it.
            const Cell& original =
                known ? sheet.rows[size_t(row.position)].cells[size_t(*sheet.column(title))] : *c;
            fault = wrongCell(sheet.name, row.sheetRow(), title, original,
                              QStringLiteral("a whole number (digits, optionally led by a sign)"));
            return 0;
        }
        return *v;
    };

    // The order of these reads decides which fault is reported when a row has several.
    const std::int64_t func = code(QStringLiteral("MODBUS_FUNC"), modbusrtu());
    const std::int64_t psw = code(QStringLiteral("READ_WRITE_PSW"), visib());
    const std::int64_t rw = code(QStringLiteral("READ_WRITE"), visib());
    const std::int64_t mask = code(QStringLiteral("MASK"), Maskbits());
    const std::int64_t hr = whole(QStringLiteral("MODBUS_HR"));
    const std::int64_t min = whole(QStringLiteral("MIN_VALUE"));
    const std::int64_t max = whole(QStringLiteral("MAX_VALUE"));
    const std::int64_t dec = code(QStringLiteral("DECIMAL_POINT"), decimalp());
    // The MASK cell is read a second time, now for its type code: "INT16" gives mask 6 and kind 3.
    const std::int64_t kind = code(QStringLiteral("MASK"), zelvotype());
    const std::int64_t un = code(QStringLiteral("UNIT"), unit());
    const std::int64_t log = code(QStringLiteral("TYPE_DATA_LOG"), typedlog());
    // Two words are there from the start, so name[0] and name[1] exist when the words are listed.
    std::vector<std::int64_t> name{0, 0};
    const QString shortTitle = QStringLiteral("Short_descrition");
    if (const Cell* c = cellOf(shortTitle)) {
        if (!c->isText() || c->text.trimmed().isEmpty())
            fault = cellError(
                sheet.name, row.sheetRow(), shortTitle,
                c->isMissing()
                    ? QStringLiteral("the cell is empty; expected a short name.")
                    : QStringLiteral("%1 is blank; expected a short name.").arg(shown(*c)),
                shown(*c), QStringLiteral("a short name"));
        else
            name = shortNameWords(c->text.trimmed());
    }
    std::int64_t desc = whole(QStringLiteral("UNIDB_DESC"));
    // A 0 in the cell asks for a default built from the row position: position 5 gives 61440 + 5 =
    // 61445. The fault test comes first because a failed read also returns 0.
    if (!fault && desc == 0)
        desc = 0xF000 + row.position;
    const std::int64_t emum = whole(QStringLiteral("UNIDB_EMUM"));
    if (fault)
        return *fault;

    // The first word holds four codes: function 3, PSW 2, READ_WRITE 1 and mask 12 give 24576 +
    // 2048 + 256 + 12 = 26892. In the fifth, "#0.0", "bar" and "INT16" give 4096 + 10 + 384 =
    // 4490.
    const std::vector<std::int64_t> words{(func << 13) | (psw << 10) | (rw << 8) | mask,
                                          hr,
                                          min,
                                          max,
                                          dec | un | (kind * 128),
                                          log,
                                          name[0],
                                          name[1],
                                          desc,
                                          emum};
    // printrow sets this to the index of the word it refused; the lookups below rely on that.
    int bad = -1;
    auto bytes = printrow(words, &bad);
    if (!bytes) {
        // One column per word, in the order of the words above. The short name fills two words and
        // so stands twice; a packed word is named by a single one of its columns.
        static const std::array<const char*, 10> kWordColumn = {
            "MODBUS_FUNC",   "MODBUS_HR",        "MIN_VALUE",        "MAX_VALUE",  "MASK",
            "TYPE_DATA_LOG", "Short_descrition", "Short_descrition", "UNIDB_DESC", "UNIDB_EMUM"};
        const QString column = QLatin1String(kWordColumn[size_t(bad)]);
        QString why = QStringLiteral("%1 %2.").arg(words[size_t(bad)]).arg(QLatin1String(kFitHint));
        QString expected = QLatin1String(kFitHint);
        if (bad == 6 || bad == 7) {
            why = QStringLiteral("the short name holds a character beyond U+00FF, which the "
                                 "controller cannot show.");
            expected = QStringLiteral("characters up to U+00FF");
        } else if (bad == 8 && row.position + 0xF000 == words[8]) {
            why = QStringLiteral("0 stands for 61440 plus the row position %1, which gives %2 "
                                 "and %3.")
                      .arg(row.position)
                      .arg(words[8])
                      .arg(QLatin1String(kFitHint));
        }
        const auto col = sheet.column(column);
        const Cell& found = col ? row.cells[size_t(*col)] : Cell{};
        // A clamped value would show kHuge, a number the user never wrote, so the cell's own text
        // is quoted.
        if (std::llabs(words[size_t(bad)]) >= kHuge &&
            found.isText()) // beyond any count: as written
            why = QStringLiteral("%1 %2.").arg(found.text.trimmed(), QLatin1String(kFitHint));
        return cellError(sheet.name, row.sheetRow(), column, why, shown(found), expected);
    }
    return *bytes;
}

} // namespace zelvo
