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

// The file chooser and message boxes the compiler needs. The window, the command line and the
// tests each plug in their own.
class ProfileDialogs {
public:
    virtual ~ProfileDialogs() = default;
    // A file chooser with one filter; an empty result means the user cancelled.
    virtual QString chooseWorkbook(const QString& title, const QString& filterName,
                                   const QString& pattern, const QString& startFolder) = 0;
    // An empty title means a box without title. `detail` goes beneath `text`: where in the
    // workbook the fault lies and what was expected there.
    virtual void showWarning(const QString& title, const QString& text, const QString& detail) = 0;
    virtual void showError(const QString& title, const QString& text, const QString& detail) = 0;
};

// What the user was told when a build failed.
struct ProfileFailure {
    QString title;
    QString text;
    QString detail;
    bool operator==(const ProfileFailure&) const = default;
};

// A compiled table and the path of its workbook; both empty after a cancel or a failure.
struct CompiledTable {
    QByteArray bytes;
    QString path;
    bool isEmpty() const { return bytes.isEmpty(); }
};

namespace profile {
// Texts shown to the user.
inline const QString kChooserTitle = QStringLiteral("Select file");
inline const QString kChooserFilterName = QStringLiteral("xlsx config files");
inline const QString kChooserPattern = QStringLiteral("*.xlsx");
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
    explicit LoadMyProfile(ProfileDialogs& dialogs, ReadLimits limits = {});

    // Asks for a workbook and builds the profile table. On success `file`, `type` and `hash` are
    // set; a cancelled choice or a failed build gives the empty table (the failure was shown).
    CompiledTable Load();
    // Builds the language table from the workbook `Load` chose; the empty table on failure.
    CompiledTable LoadLanguage();

    // Two bytes per value, little-endian; a negative value has 65536 added. Nothing when a value
    // lies outside -65536..65535 (`badIndex` then names it).
    static std::optional<QByteArray> printrow(const std::vector<std::int64_t>& values,
                                              int* badIndex = nullptr);
    // One 40-byte field: the UTF-8 bytes of a text, cut after `width` bytes (possibly inside a
    // character) or padded with zero bytes; `width` zero bytes for anything but text.
    static QByteArray CastString(const Cell& value, int width = profile::LenString);

    // Rows of the "Variable" sheet (as text, after the build's filters) bearing one name; the
    // variable row is built from the first. Valid during `Load`.
    std::optional<QByteArray> fillrow(const std::vector<const SheetRow*>& rows);
    // The serial settings row from the "Device" sheet (typed cells).
    std::optional<QByteArray> InfoSerial(const Sheet& device);
    // The device info row from the "Device" sheet and `hash`.
    std::optional<QByteArray> InfoDevice(const Sheet& device);

    const QString& file() const { return m_file; }
    const QString& type() const { return m_type; }
    const QString& hash() const { return m_hash; }
    // The last failure shown to the user, if any.
    const std::optional<ProfileFailure>& failure() const { return m_failure; }
    // Counts of the last successful builds.
    int profileRows() const { return m_profileRows; }
    int languages() const { return m_languages; }
    int texts() const { return m_texts; }

    void setHash(const QString& hash) { m_hash = hash; }
    // The "Variable" sheet `fillrow` reads (text cells).
    void setVariableSheet(const Sheet& variable);

private:
    CompiledTable build();
    CompiledTable fail(const QString& title, const QString& text, const QString& detail,
                       bool warning);
    bool unfit(const QString& detail); // records a step-six fault; always false
    Expected<Sheet> readSheet(const QString& name, bool asText);

    ProfileDialogs& m_dialogs;
    ReadLimits m_limits;
    std::unique_ptr<WorkbookReader> m_reader;
    QString m_file, m_type, m_hash;
    std::optional<ProfileFailure> m_failure;
    QString m_detail; // why the last step-six operation failed
    const Sheet* m_variable = nullptr;
    Sheet m_variableStore;
    int m_profileRows = 0, m_languages = 0, m_texts = 0;
};

} // namespace zelvo
