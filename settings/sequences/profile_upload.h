#pragma once
// A profile upload to one controller: which controllers take one, the workbook compiled, and its
// profile table and then its language table sent in command 38 requests of at most 200 table
// bytes each, every one acknowledged before the next goes out.
#include "zelvo/link/link.h"
#include "zelvo/profile/load_my_profile.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelvo::settings {

inline const QString kProfileDest = QStringLiteral("Profile");
inline const QString kLanguageDest = QStringLiteral("Language");

enum class TableEnd {
    Acknowledged, // every chunk acknowledged
    Empty,        // nothing to send: a cancelled choice or a failed build
    NoReply,      // no reply, or one that is not a JSON object with `response`
    Refused,      // `response` other than 0
};
// What the error box says: "Device timeout", "Message error from device"; empty otherwise.
QString toText(TableEnd end);

// The gateway's verdict on one chunk's reply (never Empty).
TableEnd chunkVerdict(const Reply& reply);

struct ChunkAck {
    QString dest;
    int index = 0; // the chunk just acknowledged, counted from 1
    int count = 0; // chunks of the table
    qsizetype bytesSent = 0;
    qsizetype tableBytes = 0;
};

struct TableHooks {
    // Before the first chunk goes out.
    std::function<void(const QString& dest, int count, qsizetype tableBytes)> starting;
    // After each acknowledged chunk.
    std::function<void(const ChunkAck&)> acknowledged;
    // The wait between two chunks. By default a local event loop that keeps timers and
    // painting going but takes no user input.
    std::function<void(std::chrono::milliseconds)> pause;
};

struct TableResult {
    TableEnd end = TableEnd::Empty;
    int acknowledged = 0; // chunks acknowledged
    // The reply to the last chunk sent; with none sent, no connection was used.
    Reply lastReply{LinkFailure::NoConnection};
};

// Sends `table` with `Dest` `dest` to the controller at running position `deviceAddr`,
// waiting `pause` after each acknowledged chunk but the last. Stops at the first chunk that
// is not acknowledged; nothing already sent is taken back.
TableResult sendTable(Link& link, const CompiledTable& table, const QString& dest, int deviceAddr,
                      std::chrono::milliseconds pause, const TableHooks& hooks = {});

// --- which controllers take a profile ---

// Whether a controller takes a profile ("Load"): one of port group 4, which the controllers
// page's "Custom" choice lays out, that is not an enabled virtual device (`virt` 1, shown there
// as "Virtual device selected"). A disabled virtual device (0) and a real device (2) take one,
// whether or not the gateway reports a profile for it.
bool takesProfile(int portGroup, int virt);

// --- the whole upload ---

// A workbook whose profile table is compiled. Its language table is compiled later, from the
// same opened workbook, once the gateway accepted the profile table.
struct CompiledWorkbook {
    std::unique_ptr<LoadMyProfile> compiler;
    CompiledTable profile;
};
// Compiles the profile table of the workbook at `path`; the failure as one value.
Expected<CompiledWorkbook, ProfileError> compileWorkbook(const QString& path);

enum class UploadEnd {
    Done,          // both tables acknowledged
    ProfileFault,  // the profile table did not compile: nothing was sent
    ProfileSend,   // a profile chunk was not acknowledged: no language table
    LanguageFault, // the language table did not compile: the profile table stays sent
    LanguageSend,  // a language chunk was not acknowledged: the profile table stays sent
};

struct UploadResult {
    UploadEnd end = UploadEnd::Done;
    std::optional<ProfileError> fault; // the workbook's failure, for the two faults
    // The last table sent (none for ProfileFault): its `end` says why a send stopped.
    QString dest;
    TableResult table;
    qsizetype profileBytes = 0;  // of the compiled profile table
    qsizetype languageBytes = 0; // of the compiled language table, once compiled
    bool done() const { return end == UploadEnd::Done; }
    // "Done!", a send's "Device timeout" or "Message error from device", or the fault's text.
    QString message() const;
};

struct UploadHooks {
    // Progress of each table, as for sendTable.
    TableHooks table;
    // After a table's last exchange, acknowledged or not, before anything else is reported.
    std::function<void(const QString& dest, const TableResult&)> tableEnded;
    // A table of the workbook did not compile; the upload ends right after.
    std::function<void(const ProfileError&)> workbookFault;
};

// The upload that "Load" starts: the profile table sent with `Dest` "Profile" to the controller
// at running position `deviceAddr`, then, only once every chunk of it was acknowledged, the
// language table compiled and sent with `Dest` "Language". `pause` goes between chunks. Stops
// at the first failure; nothing already sent is taken back.
UploadResult uploadProfile(Link& link, CompiledWorkbook& workbook, int deviceAddr,
                           std::chrono::milliseconds pause, const UploadHooks& hooks = {});
// The same for the workbook at `path`, compiled first (a failure sends nothing).
UploadResult uploadProfile(Link& link, const QString& workbookPath, int deviceAddr,
                           std::chrono::milliseconds pause, const UploadHooks& hooks = {});

// Waits on the calling thread; on a thread with an event loop, timers and painting go on but
// user input waits.
void pauseWithoutInput(std::chrono::milliseconds duration);

} // namespace zelvo::settings
