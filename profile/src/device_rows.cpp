// The profile compiler's rows from the "Device" sheet: the serial settings and the device info.
#include "zelvo/profile/load_my_profile.h"

#include "profile_faults.h"
#include "sheet_cells.h"

#include <algorithm>
#include <array>

namespace zelvo {

using namespace profile;
using namespace profile::detail;

namespace {

// Finds settings by their description in the "Device" sheet and packs them into two table rows of
// ten words, one for the serial line and one for the device. DeviceLookup holds the sheet by
// reference with the two column indexes; columnsMissing has to pass before row is called, because
// row uses the description column unchecked. InfoDevice also needs m_hash, which build sets from
// the data logger rows beforehand. Missing rows and unfit cells come back as errors that name the
// sheet and column.
struct DeviceLookup {
    const Sheet& sheet;
    std::optional<int> desc, value;

    // The first row whose "Description" is exactly `text`.
    const SheetRow* row(const QString& text) const {
        for (const SheetRow& r : sheet.rows)
            if (r.cells[size_t(*desc)].is(text))
                return &r;
        return nullptr;
    }
    std::optional<ProfileError> columnsMissing() const {
        if (!desc)
            return missingColumn(sheet, QStringLiteral("Description"));
        if (!value)
            return missingColumn(sheet, QStringLiteral("Value"));
        return std::nullopt;
    }
    ProfileError rowMissing(const QString& key) const {
        ProfileError e =
            sheetError(sheet.name,
                       QStringLiteral("Sheet \"%1\": no row has \"%2\" under \"Description\".")
                           .arg(sheet.name, key),
                       QStringLiteral("Description"));
        e.expected = QStringLiteral("a row \"%1\"").arg(key);
        return e;
    }
};

} // namespace

// Looks up the seven settings in a fixed order, turns each into one word and fills up with zeros
// to the ten words of a table row. The first setting that is missing or unfit ends the work with
// an error.
Expected<QByteArray, ProfileError> LoadMyProfile::InfoSerial(const Sheet& device) {
    DeviceLookup d{device, device.column(QStringLiteral("Description")),
                   device.column(QStringLiteral("Value"))};
    if (auto e = d.columnsMissing())
        return *e;
    // The order of the keys is the order of the words in the row. The error branch below counts on
    // "Stop bit" having index 2.
    const std::array<QString, 7> keys = {QStringLiteral("Baud rate"),
                                         QStringLiteral("Parity"),
                                         QStringLiteral("Stop bit"),
                                         QStringLiteral("Delay between polls (msecs)"),
                                         QStringLiteral("Slave response timeout (msecs)"),
                                         QStringLiteral("Sample time data logging (minutes)"),
                                         QStringLiteral("Password")};
    const QString valueTitle = QStringLiteral("Value");
    std::vector<std::int64_t> words;
    // Runs parallel to words, so the index of a word that does not fit also finds the sheet row it
    // came from.
    std::vector<const SheetRow*> rows;
    for (const QString& key : keys) {
        const SheetRow* r = d.row(key);
        if (!r)
            return d.rowMissing(key);
        rows.push_back(r);
        const Cell& v = r->cells[size_t(*d.value)];
        const QString suffix = QStringLiteral(" (\"%1\")").arg(key);
        // Parity is written as a word in the sheet and stored as its place in the list: "none" is
        // 0, "even" 1 and "odd" 2. The match is exact, case included.
        if (key == QLatin1String("Parity")) {
            static const std::array<QString, 3> parity = {
                QStringLiteral("none"), QStringLiteral("even"), QStringLiteral("odd")};
            auto it = std::find_if(parity.begin(), parity.end(),
                                   [&](const QString& p) { return v.is(p); });
            if (it == parity.end())
                return wrongCell(device.name, r->sheetRow(), valueTitle, v,
                                 QStringLiteral("one of \"none\", \"even\", \"odd\""), suffix);
            words.push_back(it - parity.begin());
            continue;
        }
        auto n = wholeFromTyped(v);
        if (!n)
            return wrongCell(device.name, r->sheetRow(), valueTitle, v,
                             QStringLiteral("a whole number"), suffix);
        // Stop bits are stored one lower than written, so 1 becomes 0 and 2 becomes 1.
        words.push_back(key == QLatin1String("Stop bit") ? *n - 1 : *n);
    }
    words.insert(words.end(), {0, 0, 0});
    int bad = -1;
    auto bytes = printrow(words, &bad);
    if (!bytes) {
        // The three filler zeros fit a word, so the failing index is below seven and has an entry
        // in rows.
        const SheetRow* r = rows[size_t(bad)];
        // Adds back the one taken from "Stop bit" (index 2), so the message shows the number as
        // the sheet has it.
        return cellError(device.name, r->sheetRow(), valueTitle,
                         QStringLiteral("%1 %2.")
                             .arg(words[size_t(bad)] + (bad == 2 ? 1 : 0))
                             .arg(QLatin1String(kFitHint)),
                         shown(r->cells[size_t(*d.value)]), QLatin1String(kFitHint),
                         QStringLiteral(" (\"%1\")").arg(keys[size_t(bad)]));
    }
    return *bytes;
}

// Needs m_hash to be set already: its first eight hex digits become the first two words of the
// row, ahead of the device's short name.
Expected<QByteArray, ProfileError> LoadMyProfile::InfoDevice(const Sheet& device) {
    DeviceLookup d{device, device.column(QStringLiteral("Description")),
                   device.column(QStringLiteral("Value"))};
    if (auto e = d.columnsMissing())
        return *e;
    const QString key = QStringLiteral("Device name");
    const SheetRow* r = d.row(key);
    if (!r)
        return d.rowMissing(key);
    const Cell& v = r->cells[size_t(*d.value)];
    // A name that is not text (empty, a number) is shown as four dashes.
    const QString name = v.isText() ? v.text : QStringLiteral("----");
    const std::vector<std::int64_t> words = shortNameWords(name);
    // Four hex digits make one word, so a hash starting "0a1b2c3d" gives 0x0A1B and 0x2C3D.
    const std::int64_t h0 = m_hash.left(4).toLongLong(nullptr, 16);
    const std::int64_t h1 = m_hash.mid(4, 4).toLongLong(nullptr, 16);
    auto bytes = printrow({h0, h1, 0xC001, 1, 0x00FF, 0x8006, words[0], words[1], 0, 0xDED1});
    // The hash words are at most 0xFFFF and the constants fit, so a failure can come only from the
    // name's words; that is why the error points at the name cell.
    if (!bytes)
        return cellError(device.name, r->sheetRow(), QStringLiteral("Value"),
                         QStringLiteral("the short name of %1 holds a character beyond U+00FF, "
                                        "which the controller cannot show.")
                             .arg(shown(v)),
                         shown(v), QStringLiteral("characters up to U+00FF"),
                         QStringLiteral(" (\"%1\")").arg(key));
    return *bytes;
}

} // namespace zelvo
