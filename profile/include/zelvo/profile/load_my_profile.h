#pragma once
// The profile compiler: a workbook's sheets "Interface", "Device" and "Variable" become the
// profile table (ten-word rows), its sheet "Language" the language table (40-byte text fields).
#include "zelvo/profile/workbook.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelvo {

// A failed build as one value: the fixed text the user is shown and, beneath it, where in the
// workbook the fault lies.
struct ProfileError {
    enum class Table { Profile, Language };
    Table table = Table::Profile;
    bool warning = true; // shown as a warning, else as an error
    QString title;       // box title; empty for a box without title
    QString text;        // the fixed message
    QString sheet;       // empty when the fault is not in one sheet
    int row = 0;         // spreadsheet row number, 0 when not about one row
    QString column;      // column title (or letters from the readers), empty when none
    QString found;       // the value found, as shown ("\"x\"", "the cell is empty"), may be empty
    QString expected;    // what was expected there, may be empty
    QString detail;      // the located detail as shown beneath `text`

    bool operator==(const ProfileError&) const = default;
};

// A compiled table and the path of its workbook; both empty after a cancel or a failure.
struct CompiledTable {
    QByteArray bytes;
    QString path;
    bool isEmpty() const { return bytes.isEmpty(); }
};

namespace profile {
// Texts shown to the user.
inline const QString kFileError =
    QStringLiteral("Error in file: some cells are empty or you deleted some rows");
inline const QString kRowError = QStringLiteral("Errore riga =");
inline const QString kUnreadable = QStringLiteral("Cannot read the profile workbook");
inline const QString kLanguageUnreadable = QStringLiteral("Cannot read the language texts");

constexpr int kRowWords = 10;
constexpr int kRowBytes = 20;
constexpr int CAT = 0x8000;
constexpr int ALLVIS = 0x0055;
constexpr int LenString = 40;
constexpr int MaxVar = 250;
constexpr int MaxLang = 10;

// Three blanks before the text, then its last four characters (code points), two to a word with
// the first of each pair in the high byte: "T1" -> {0x2020, 0x5431}. A word may exceed 65535
// (characters beyond U+00FF); packing refuses it.
std::vector<std::int64_t> shortNameWords(const QString& text);
} // namespace profile

class LoadMyProfile {
public:
    explicit LoadMyProfile(ReadLimits limits = {});

    // Builds the profile table of the workbook at `path`: the table, or the failure as one
    // value. On success `file`, `type` and `hash` are set. Choosing the workbook and showing a
    // failure are the caller's.
    Expected<CompiledTable, ProfileError> compile(const QString& path);
    // Workbook bytes held in memory; `path` names the workbook and selects its reader.
    Expected<CompiledTable, ProfileError> compileData(QByteArray data, const QString& path);
    // The language table of the workbook the last successful `compile` read, from the same
    // opened workbook.
    Expected<CompiledTable, ProfileError> compileLanguage();

    // Two bytes per value, little-endian; a negative value has 65536 added. Nothing when a value
    // lies outside -65536..65535 (`badIndex` then names it).
    static std::optional<QByteArray> printrow(const std::vector<std::int64_t>& values,
                                              int* badIndex = nullptr);
    // One 40-byte field: the UTF-8 bytes of a text, cut after `width` bytes (possibly inside a
    // character) or padded with zero bytes; `width` zero bytes for anything but text.
    static QByteArray CastString(const Cell& value, int width = profile::LenString);

    // Rows of the "Variable" sheet (as text, after the build's filters) bearing one name; the
    // variable row is built from the first. Valid during `compile`.
    Expected<QByteArray, ProfileError> fillrow(const std::vector<const SheetRow*>& rows);
    // The serial settings row from the "Device" sheet (typed cells).
    Expected<QByteArray, ProfileError> InfoSerial(const Sheet& device);
    // The device info row from the "Device" sheet and `hash`.
    Expected<QByteArray, ProfileError> InfoDevice(const Sheet& device);

    const QString& file() const { return m_file; }
    const QString& type() const { return m_type; }
    const QString& hash() const { return m_hash; }
    // Counts of the last successful builds.
    int profileRows() const { return m_profileRows; }
    int languages() const { return m_languages; }
    int texts() const { return m_texts; }

    void setHash(const QString& hash) { m_hash = hash; }
    // The "Variable" sheet `fillrow` reads (text cells).
    void setVariableSheet(const Sheet& variable);

private:
    struct Sections;
    struct Variables;
    struct Offsets;
    // The build's steps, in the order `build` takes them.
    Expected<CompiledTable, ProfileError> build();
    static Expected<Sections, ProfileError> sections(const Sheet& interface);
    static Expected<Variables, ProfileError> filters(const Sheet& variable);
    static Offsets offsets(const Sections& lists);
    static Expected<QByteArray, ProfileError> header(const QString& section,
                                                     const std::vector<std::int64_t>& words);
    Expected<QByteArray, ProfileError> sectionRows(const Sections& lists, size_t s,
                                                   const Variables& vars);
    Expected<Sheet> readSheet(const QString& name, bool asText);

    ReadLimits m_limits;
    std::unique_ptr<WorkbookReader> m_reader;
    QByteArray m_data; // workbook bytes given to `compileData`, read instead of the file
    QString m_file, m_type, m_hash;
    const Sheet* m_variable = nullptr;
    Sheet m_variableStore;
    int m_profileRows = 0, m_languages = 0, m_texts = 0;
};

} // namespace zelvo
