// Edits not yet written to the gateway as a settings file, and the private folder it goes to.
#include "settings/documents/recovery.h"

#include "settings/documents/document_writer.h"
#include "settings/documents/restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string_view>

namespace zelvo::settings {

namespace {

// Members that say which element or section a change belongs to: they come along with a change,
// but are none by themselves.
bool placing(std::string_view parent, std::string_view member) {
    if (parent == "controllers")
        return member == "group" || member == "position";
    if (parent == "rtu")
        return member == "port";
    // The gateway's identifiers tell the installer whose edits the file holds.
    if (parent == "plant")
        return member == "info";
    return false;
}

// What of `after` differs from `before`, with the placing members of each changed object;
// nothing when they are alike. The controllers and the RTU ports are compared one by one (a
// gateway has the same in both); anything else, such as the DNS servers, as a whole.
std::optional<ojson> changes(const ojson& before, const ojson& after, std::string_view parent) {
    if (before == after)
        return std::nullopt;
    if (before.is_object() && after.is_object()) {
        ojson changed = ojson::object();
        for (const auto& item : after.items()) {
            if (placing(parent, item.key()))
                continue;
            const std::optional<ojson> change =
                before.contains(item.key()) ? changes(before[item.key()], item.value(), item.key())
                                            : std::optional<ojson>(item.value());
            if (change)
                changed[item.key()] = *change;
        }
        if (changed.empty())
            return std::nullopt;
        ojson out = ojson::object();
        for (const auto& item : after.items())
            if (placing(parent, item.key()))
                out[item.key()] = item.value();
        for (const auto& item : changed.items())
            out[item.key()] = item.value();
        return out;
    }
    const bool listOfPlaced = parent == "controllers" || parent == "rtu";
    if (listOfPlaced && before.is_array() && after.is_array() && before.size() == after.size()) {
        ojson out = ojson::array();
        for (size_t i = 0; i < after.size(); ++i)
            if (auto change = changes(before[i], after[i], parent))
                out.push_back(std::move(*change));
        return out.empty() ? std::nullopt : std::optional<ojson>(out);
    }
    return after;
}

// The rows of `plan` laid over the rows the controller list gives: one per controller, and an
// empty name standing for the gateway's name and serial code.
RowEdits placedRows(const RowEdits& fromList, const RowEdits& rows) {
    RowEdits out = fromList;
    for (size_t g = 0; g < out.size(); ++g)
        for (size_t d = 0; d < out[g].size() && d < rows[g].size(); ++d) {
            const ControllerEdit& own = rows[g][d];
            ControllerEdit& row = out[g][d];
            if (!own.name.isEmpty()) {
                row.name = own.name;
                row.serialNumber = own.serialNumber;
            }
            row.virt = own.virt;
            row.customenab = own.customenab;
            row.address = own.address;
            row.port = own.port;
        }
    return out;
}

// Letters, digits, dot, minus and underline; anything else becomes a minus.
QString fileNamePart(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const bool fit = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') ||
                         c == QLatin1Char('_') || c == QLatin1Char('-');
        out += fit ? c : QLatin1Char('-');
    }
    return out;
}

} // namespace

ojson editsDocument(const DeviceSnapshot& snapshot, const std::optional<ojson>& modbus,
                    const ApplyPlan& written, const ApplyPlan& held) {
    const RowEdits fromList = rowsFromList(snapshot.Jcmd11Full);
    ApplyPlan before = written;
    before.rows = placedRows(fromList, written.rows);
    ApplyPlan after = held;
    after.rows = placedRows(fromList, held.rows);
    // Both with the password, so that a new one is kept and an unchanged one is not.
    const ojson beforeDoc = settingsDocument(snapshot, before, modbus, std::nullopt, true);
    const ojson afterDoc = settingsDocument(snapshot, after, modbus, std::nullopt, true);
    return changes(beforeDoc, afterDoc, "").value_or(ojson::object());
}

QString recoveryFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/zelvo-setup/unwritten"));
}

RecoveryFile writeRecoveryFile(const ojson& document, const QString& gateway,
                               const QDateTime& now) {
    const QString folder = recoveryFolder();
    QString stem = QStringLiteral("edits");
    if (!gateway.isEmpty())
        stem += QLatin1Char('-') + fileNamePart(gateway);
    stem += QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    RecoveryFile result{folder + QLatin1Char('/') + stem + QStringLiteral(".json"), {}};
    // The state folder above it too holds nobody else's business.
    for (const QString& own : {QFileInfo(folder).path(), folder})
        if (auto error = makePrivateFolder(own)) {
            result.error = *error;
            return result;
        }
    // A second file in the same second does not replace the first.
    for (int n = 2; QFileInfo::exists(result.path); ++n)
        result.path = QStringLiteral("%1/%2-%3.json").arg(folder, stem).arg(n);
    if (const Result<Done> written =
            writeSettingsDocument(result.path, settingsFileText(document), true);
        !written)
        result.error = written.error().toText();
    return result;
}

} // namespace zelvo::settings
