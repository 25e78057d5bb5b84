#pragma once
// The apply sequence: the rows copied into the controller list, one controller write per
// controller, then the Modbus, clock and network writes and the restart, with its stop rules.
#include "settings/groups/values.h"
#include "zelvo/link/link.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

namespace zelvo::settings {

enum class ApplyStep {
    PlantFile,
    Plant,
    Cloud,
    PlantRead,
    Controller,
    Modbus,
    Clock,
    Network,
    Restart
};
// The command a step sends, and the step in the words of an action that stopped at it.
int commandOf(ApplyStep step);
QString toText(ApplyStep step);

enum class StepOutcome {
    Ok,          // a status reply other than -1
    Refused,     // `response` -1
    Unconfirmed, // no reply, or a reply that is not a status reply (or record, for a read)
    AuthRefused, // the plant file upload's `auth_status` other than 0
    NotRead,     // the clock write and the restart: their replies are not looked at
};
QString toText(StepOutcome outcome);

struct StepReport {
    ApplyStep step;
    int index = -1; // Controller: the position in the controller list
    QByteArray request;
    Reply reply;
    StepOutcome outcome = StepOutcome::Ok;
    std::optional<long long> authStatus; // PlantFile: the gateway's `auth_status`
    QString plantName;                   // PlantFile: the plant the upload was sent for
};

enum class ApplyEnd {
    Done,      // every write confirmed, no restart (no Modbus settings, or none could be read)
    Restarted, // every write confirmed, restart requested
    Stopped,   // a write was refused or could not be confirmed
};

struct ApplyResult {
    ApplyEnd end = ApplyEnd::Done;
    std::optional<StepReport> stoppedAt;
    std::vector<int> invalidComPorts; // list indices whose custom port was refused
    bool interrupted = false;         // Stopped because `keepGoing` said no; `stoppedAt` is empty
    // Done without Modbus because its settings could not be read (why): never a bare "Done!".
    std::optional<LinkFailure> modbusUnread;
    // "Done!" (or, with `modbusUnread`, that Modbus was neither written nor the gateway
    // restarted), "Application restart!", or the stopping step's warning.
    QString message() const;
    // One line: the message and, for a stop at a step, that step and why ("Error writing ...:
    // Modbus write (command 37) refused by the gateway (response -1)").
    QString line() const;
};

struct ApplyHooks {
    // A custom device's port is neither an address nor a number (list index); called while
    // the rows are copied, before anything is sent.
    std::function<void(int index)> invalidComPort;
    // After each exchange.
    std::function<void(const StepReport&)> step;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Called once, before the sequence's first exchange: the gateway's as-found record.
    std::function<void()> beforeFirstWrite;
    // Asked before each exchange; false ends the sequence there (the command line's Ctrl-C).
    // Unset: the sequence always runs to its end.
    std::function<bool()> keepGoing;
};

// Runs the sequence over `link`, editing the snapshot's controller entries in place and
// setting its clock offset to 0 once the clock is written. Plant and cloud values are written
// first, exactly as "Save Config." writes them, and the plant record is read again; then the
// controllers and the rest. A plant file goes with the plant it belongs to: it is uploaded
// before the plant write when the gateway (as last read) already holds that plant, else right
// after the plant write that gives the gateway that plant's name and password.
ApplyResult apply(Link& link, const ApplyPlan& plan, const ApplyHooks& hooks = {});

// The step's words for a message: its name, the controller's number, its outcome (with the
// link's reason when no reply came); for a refused plant file also the plant it was sent for
// and what to do about it.
QString describe(const StepReport& report);

} // namespace zelvo::settings
