#pragma once
// The pieces the fleet sub-commands share: the targets and how they are read or found, one
// gateway's outcome, the job every worker runs, and the per-gateway work of apply and restore.
#include "commands.h"
#include "settings/sequences/report.h"
#include "zelvo/link/link.h"
#include "zelvo/link/timing.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace zelvo::cli::fleet {

struct Target {
    QString address; // as given, or as the discovery lists it
    QUrl uri;
    QString plant;
    QString name; // the discovered instance name, when found by discovery
};

// HOST[:PORT]<TAB>PLANT NAME per line. Returns the usage message for the first bad line.
std::optional<QString> readTargets(const QString& path, std::vector<Target>& out);

// PLANT NAME<TAB>PASSWORD per line, from a file only its owner can read. The passwords never
// appear in a message: a bad line is named by its number.
std::optional<QString> readPasswords(const QString& path, std::map<QString, QString>& out);

// Every gateway the network search lists within `seconds`, in natural order of their names,
// each to be logged in to `plant`. The reason when none is found or the search cannot run.
std::optional<QString> discoverTargets(int seconds, const QString& plant, const Timing& timing,
                                       std::vector<Target>& out);

enum class Written { Nothing, Partly, Fully };
const char* toText(Written w);

struct Outcome {
    bool started = false; // false: not contacted (interrupted first)
    bool ok = false;
    QString error;   // when not ok: one line
    QString summary; // what the text report shows when ok
    ojson fields = ojson::object();
    QStringList review; // a dry run's review list, shown under the gateway's line
    Written written = Written::Nothing;
    std::optional<settings::ReportDocument> document; // report: read, laid out afterwards
};

enum class Action { Status, Backup, Apply, Restore, Report };

struct Job {
    Action action = Action::Status;
    Timing timing;
    std::map<QString, QString> passwords;
    QString dir;          // backup, restore
    bool secrets = false; // backup
    // apply
    QString file;
    ojson document;
    bool dryRun = false; // apply, restore
};

// Apply and restore write to the gateways and report what was written.
bool writes(Action action);

// True once Ctrl-C was pressed during the run: no further gateway is started.
bool interrupted();

// The file `fleet backup` writes for `t` in its folder, and `fleet restore` reads: the
// address with every character but letters, digits, "." and "-" made "_", then ".json".
QString backupName(const Target& t);

// Restores `document` (read from `file`) on the gateway as `config apply` does, into `o`.
// `warn`: one line about this gateway (its as-found record could not be kept).
void applyDocument(Link& link, const QString& file, const ojson& document, bool dryRun, Outcome& o,
                   const std::function<void(const QString&)>& warn);

// A restore's file for `t`: its backup in `job.dir`, read; or empty with `o` failed, the
// gateway not to be contacted.
std::optional<ojson> readBackup(const Target& t, const Job& job, Outcome& o);
// Restores the backup onto the gateway it was taken from only: a MAC address other than the
// file's is refused with nothing written.
void restoreBackup(Link& link, const Target& t, const Job& job, const ojson& backup, Outcome& o,
                   const std::function<void(const QString&)>& warn);

// One target's whole part of the run on a link of its own; its link's diagnostics go to `err`,
// one line at a time under `errMutex`.
Outcome runOne(const Target& t, const Job& job, std::ostream& err, std::mutex& errMutex);

// Prints the outcome of every target, in target order: aligned text lines (a dry run's review
// list under each gateway's line) or, with `json`, one array; then, on standard error, what
// was interrupted and how many gateways were written.
void printReport(const std::vector<Target>& targets, std::vector<Outcome>& outcomes, const Job& job,
                 bool json, Streams io);

} // namespace zelvo::cli::fleet
