// The per-gateway records under the state folder: naming, writing, pruning, the salted password
// hash, and the one as-found record of each gateway per run.
#include "settings/documents/records.h"

#include "settings/documents/document_writer.h"
#include "settings/documents/restore.h"
#include "settings/groups/gateway_info.h"
#include "zelvo/link/json_read.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <iterator>

namespace zelvo::settings {

namespace {

constexpr size_t kSaltBytes = 16;

// The suffix ends a record's file name and is also the filter in recordFiles, so it alone keeps
// the kinds apart. A new kind needs a case of its own here: with the empty suffix of the
// fall-through, the filter would become "*" and pruning one kind would count and delete the files
// of the others.
QString kindSuffix(RecordKind kind) {
    switch (kind) {
    case RecordKind::AsFound:
        return QStringLiteral("-as-found.json");
    }
    return {};
}

// The one place records reach the disk: whole or not at all, the owner's alone.
Result<Done> writeRecordFile(const QString& path, const ojson& record) {
    // The `true` asks for the mode of a file with secrets: the record leaves out the password
    // itself but still holds its salted hash.
    return writeSettingsDocument(path, settingsFileText(record), true);
}

// Deletes from the front of the list, which is the oldest end. With 52 files, i = 0 and 1 are
// removed and 50 stay; with 50 or fewer the loop never runs, as the sum on the left needs no
// subtraction that could go below zero.
void pruneRecords(const QString& folder, RecordKind kind) {
    const QStringList files = recordFiles(folder, kind);
    for (qsizetype i = 0; i + kRecordsKept < files.size(); ++i)
        QFile::remove(QDir(folder).filePath(files[i]));
}

} // namespace

QString recordsRoot() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/zelvo-setup/gateways"));
}

QString gatewayRecordsFolder(const QString& root, const QString& macAddress) {
    QString name;
    // "3c:71:bf:00:00:01" gives "3C-71-BF-00-00-01". Dots and slashes are dropped, so "../" leaves
    // nothing and ends as "unknown" instead of climbing out of the root.
    for (const QChar c : macAddress.toUpper()) {
        if (c == QLatin1Char(':') || c == QLatin1Char('-'))
            name += QLatin1Char('-');
        else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                 (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            name += c;
    }
    return QDir(root).filePath(name.isEmpty() ? QStringLiteral("unknown") : name);
}

QString recordFileName(const QDateTime& at, RecordKind kind) {
    // Fixed-width fields from year down to second make the order of the names the order in time,
    // which recordFiles, newestRecord and pruneRecords rely on.
    return at.toLocalTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss")) + kindSuffix(kind);
}

PasswordHash hashPassword(const QString& password, const QByteArray& salt) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Salt first, then the UTF-8 password: samePassword repeats this very computation, so a change
    // of order or encoding would make every record already kept answer "changed".
    hash.addData(salt);
    hash.addData(password.toUtf8());
    return {salt, hash.result()};
}

PasswordHash hashPassword(const QString& password) {
    quint32 words[kSaltBytes / sizeof(quint32)];
    // Four 32-bit words from the system's random source fill the 16 bytes of salt.
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    return hashPassword(password, QByteArray(reinterpret_cast<const char*>(words), sizeof words));
}

std::optional<bool> samePassword(const ojson& record, const QString& password) {
    // The record may come from a file changed by hand, so presence and type are tested before each
    // access; a missing or odd member gives "cannot tell" and not "different".
    if (!record.is_object() || !record.contains(kPasswordHashMember))
        return std::nullopt;
    const ojson& kept = record[kPasswordHashMember];
    if (!kept.is_object() || !kept.contains("salt") || !kept.contains("sha256") ||
        !kept["salt"].is_string() || !kept["sha256"].is_string())
        return std::nullopt;
    const QByteArray salt =
        QByteArray::fromHex(QByteArray::fromStdString(kept["salt"].get<std::string>()));
    const QByteArray sha =
        QByteArray::fromHex(QByteArray::fromStdString(kept["sha256"].get<std::string>()));
    return hashPassword(password, salt).sha256 == sha;
}

ojson asFoundRecord(const DeviceSnapshot& snapshot, const std::optional<ojson>& modbus,
                    const QDateTime& at) {
    ojson record = ojson::object();
    // The fixed offset makes the ISO text carry it, as in "2024-05-01T12:00:00+02:00"; a plain
    // local time would be written without one and be ambiguous elsewhere.
    record[kRecordedAtMember] =
        at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    // Without secrets: no plant password, no plant file.
    record.update(
        settingsDocument(snapshot, untouchedPlan(snapshot, modbus), modbus, std::nullopt, false));
    // Hashed from the gateway's own record, since the document above was built without the
    // password.
    const PasswordHash hash = hashPassword(plantFromRecord(snapshot.Jcmd19).password);
    record[kPasswordHashMember] = ojson{{"salt", hash.salt.toHex().toStdString()},
                                        {"sha256", hash.sha256.toHex().toStdString()}};
    return record;
}

QStringList recordFiles(const QString& folder, RecordKind kind) {
    QStringList files = QDir(folder).entryList({QStringLiteral("*") + kindSuffix(kind)},
                                               QDir::Files | QDir::Hidden, QDir::Name);
    // Only names the tool gives; a temporary file of a write under way starts with a dot.
    files.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
    return files;
}

std::optional<QString> newestRecord(const QString& folder, RecordKind kind) {
    const QStringList files = recordFiles(folder, kind);
    if (files.isEmpty())
        return std::nullopt;
    return QDir(folder).filePath(files.last());
}

Result<QString> keepRecord(const QString& folder, const ojson& record, const QDateTime& at,
                           RecordKind kind) {
    if (auto error = makePrivateFolder(folder))
        return refusal({}, *error);
    // Two records within one second keep each other: the later one takes the next free second,
    // so that the names still sort by time.
    QDateTime stamp = at;
    QString path = QDir(folder).filePath(recordFileName(stamp, kind));
    // If the names for 12:00:00 and 12:00:01 are taken, the record goes to 12:00:02. Only the file
    // name moves on; "recorded_at" inside keeps the true time.
    while (QFileInfo::exists(path)) {
        stamp = stamp.addSecs(1);
        path = QDir(folder).filePath(recordFileName(stamp, kind));
    }
    if (const Result<Done> written = writeRecordFile(path, record); !written)
        return written.error();
    // Only after the new file is in place, so a failed write costs no older record.
    pruneRecords(folder, kind);
    return path;
}

bool isFixedRead(const QByteArray& request) {
    static constexpr int kReads[] = {10, 11, 13, 19, 21, 26, 30, 35, 36};
    const std::optional<ojson> value =
        readJson(std::string_view(request.constData(), size_t(request.size()))).value;
    // The size test matters as much as the number: {"cmd":11} passes, while {"cmd":11,"x":1} is
    // refused because a further member could turn a read into a write. A text "11" or a fraction
    // is refused too.
    if (!value || !value->is_object() || value->size() != 1 || !value->contains("cmd") ||
        !(*value)["cmd"].is_number_integer())
        return false;
    const auto command = (*value)["cmd"].get<long long>();
    return std::find(std::begin(kReads), std::end(kReads), command) != std::end(kReads);
}

QString recordNotKeptText(const QString& folder, const QString& why) {
    return QCoreApplication::translate("records",
                                       "The gateway's settings as found could not be kept in "
                                       "%1 (%2). The write goes ahead without that record.")
        .arg(folder, why);
}

AsFoundRecords::AsFoundRecords(QString root, std::function<QDateTime()> now)
    : m_root(std::move(root)), m_now(std::move(now)) {}

std::optional<QString> AsFoundRecords::beforeWrite(Link& link,
                                                   const std::optional<ModbusRecord>& modbus) {
    const DeviceSnapshot& snap = link.snapshot();
    const QString mac = gatewayMacAddress(snap);
    {
        // The lock covers the set alone. Reading the gateway and writing the file happen outside
        // it, so threads working on different gateways don't wait for each other.
        std::lock_guard lock(m_mutex);
        // The address is marked before the attempt, so a failed record is reported once and not
        // tried again at the next write.
        if (!m_seen.insert(mac.toUpper()).second)
            return std::nullopt;
    }
    // Tested after the insertion: the empty address is in the set as well, so this sentence
    // appears once per run.
    if (mac.isEmpty())
        return recordNotKeptText(
            m_root, QCoreApplication::translate("records", "the gateway gave no MAC address"));
    const QString folder = gatewayRecordsFolder(m_root, mac);
    ModbusRecord record;
    // An empty `modbus` says that the caller has not read it, not that the gateway lacks Modbus
    // settings; hence the fresh read.
    if (modbus) {
        record = *modbus;
    } else {
        Result<ModbusRecord> read = readModbusRecord(link);
        if (!read)
            return recordNotKeptText(
                folder, modbusNotRead(read.error().link.value_or(LinkFailure::NoConnection)));
        record = std::move(*read);
    }
    // Taken once, so that the file name and "recorded_at" start from the same moment.
    const QDateTime at = m_now();
    const Result<QString> kept =
        keepRecord(folder, asFoundRecord(snap, record, at), at, RecordKind::AsFound);
    if (!kept)
        return recordNotKeptText(folder, kept.error().toText());
    return std::nullopt;
}

} // namespace zelvo::settings
