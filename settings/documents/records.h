#pragma once
// The records kept of each gateway under the state folder: its whole settings document as found
// before the first write of a run, by MAC address, without secrets, the newest fifty.
#include "settings/documents/settings_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace zelvo::settings {

// How many records of one kind a gateway keeps; the oldest go first.
constexpr int kRecordsKept = 50;

// What a record holds the gateway as: found before a write (later kinds join this list).
enum class RecordKind { AsFound };

// The folder of every gateway's records: "zelvo-setup/gateways" under $XDG_STATE_HOME, or under
// ~/.local/state when that is unset or not an absolute path.
QString recordsRoot();
// The folder of one gateway's records below `root`: its MAC address in upper case with "-" for
// ":" ("3C-71-BF-00-00-01"). Anything but hex digits and ":" or "-" is left out, so an odd
// address from the gateway never leaves `root` ("unknown" when nothing is left).
QString gatewayRecordsFolder(const QString& root, const QString& macAddress);
// "YYYYMMDDTHHMMSS-as-found.json" for a record made at `at` (local time).
QString recordFileName(const QDateTime& at, RecordKind kind);

// The plant password as a record keeps it: SHA-256 over a random salt and the password, both in
// the record, so that a later check can tell whether it changed and never what it is.
struct PasswordHash {
    QByteArray salt;   // raw bytes
    QByteArray sha256; // raw bytes
};
PasswordHash hashPassword(const QString& password, const QByteArray& salt);
// With a new random salt.
PasswordHash hashPassword(const QString& password);
// The record's member that holds the hash, {"salt": HEX, "sha256": HEX}; `config apply` reads
// past it and past "recorded_at".
constexpr const char* kPasswordHashMember = "plant_password_hash";
constexpr const char* kRecordedAtMember = "recorded_at";
// Whether `password` is the one whose hash a record holds; nothing when the record holds none
// that can be read.
std::optional<bool> samePassword(const ojson& record, const QString& password);

// The as-found record of the gateway of `snapshot` whose Modbus record is `modbus` (none: it has
// no Modbus settings): the `config get` document without the plant password or plant file, with
// the time it was made and the password's salted hash.
ojson asFoundRecord(const DeviceSnapshot& snapshot, const std::optional<ojson>& modbus,
                    const QDateTime& at);

// Keeps `record` in `folder` as a new file of `kind` named after `at` (a later second when that
// name is taken), the folder made 0700 and the file 0600, then drops the oldest of that kind
// beyond kRecordsKept. Gives the file, or why it could not be written.
Result<QString> keepRecord(const QString& folder, const ojson& record, const QDateTime& at,
                           RecordKind kind);
// The records of `kind` in `folder`, oldest first (their names sort by time).
QStringList recordFiles(const QString& folder, RecordKind kind);
// The newest record of `kind` in `folder`; nothing when there is none.
std::optional<QString> newestRecord(const QString& folder, RecordKind kind);

// Whether `request` is one of the fixed reads: {"cmd":N} alone, N a command that only reads
// (10, 11, 13, 19, 21, 26, 30, 35, 36). Anything else may change the gateway.
bool isFixedRead(const QByteArray& request);

// The as-found records of one run (the window's or one command line's): each gateway's is kept
// once, before the first write to it. Safe to use from several threads (a fleet run).
class AsFoundRecords {
public:
    explicit AsFoundRecords(
        QString root = recordsRoot(),
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); });

    // Called before a write to the gateway `link` is connected to. The first time this run for
    // that gateway (by MAC address), keeps its record from the link's snapshot and `modbus`, the
    // Modbus record when the caller read it just now, else a fresh read of it. Gives the one
    // sentence to say when the record could not be kept, naming the folder and why; nothing
    // when it was kept or was already. The write goes ahead either way: a later call for the
    // same gateway does nothing.
    std::optional<QString> beforeWrite(Link& link,
                                       const std::optional<ModbusRecord>& modbus = std::nullopt);

    const QString& root() const { return m_root; }

private:
    QString m_root;
    std::function<QDateTime()> m_now;
    std::mutex m_mutex;
    std::set<QString> m_seen; // MAC addresses whose record this run tried already
};

// The sentence for a record that could not be kept: the folder and why.
QString recordNotKeptText(const QString& folder, const QString& why);

} // namespace zelvo::settings
