// zelvo-cli fleet status | backup | apply | restore: the same work as one gateway's commands,
// run on many gateways over the network at once, each on a link of its own.
#include "commands.h"
#include "connection.h"
#include "fleet.h"
#include "fleet_report.h"
#include "settings/documents/identity.h"
#include "settings/documents/settings_reader.h"
#include "settings/groups/plant.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/gateway.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace zelvo::cli {

namespace fleet {

namespace {

// What TARGETS stands for.
const char* const kTargetsHelp =
    "TARGETS: --targets FILE --passwords FILE | --discover SECONDS --plant NAME --passwords FILE\n"
    "  --targets FILE    one HOST[:PORT]<TAB>PLANT NAME line per gateway\n"
    "  --discover N      every gateway the network search finds in N seconds, all of plant NAME\n"
    "  --passwords FILE  one PLANT NAME<TAB>PASSWORD line per plant; mode 0600\n"
    "  --jobs N          at most N gateways at a time (16 by default)\n"
    "  --json            one JSON object per gateway, in target order\n";

// The fleet's sub-commands; one that is not here is refused as unknown.
const Verb kFleetVerbs[] = {
    {"fleet status", "fleet status TARGETS [--jobs N] [--json]",
     "Prints per gateway its address, plant, device name, firmware build, internet status and\n"
     "how many controllers are listed and on line, or why it failed.\n",
     kTargetsHelp},
    {"fleet backup", "fleet backup DIR TARGETS [--include-secrets] [--jobs N] [--json]",
     "Writes what \"config get\" writes, one DIR/ADDRESS.json per gateway (mode 0600 with\n"
     "--include-secrets). A gateway whose settings cannot all be read fails and gets no file.\n",
     kTargetsHelp},
    {"fleet apply", "fleet apply FILE TARGETS [--dry-run] [--jobs N] [--json]",
     "Restores the settings document FILE on every gateway as \"config apply\" does; --dry-run\n"
     "reviews it on each and writes nothing. With more than one gateway, a FILE holding one\n"
     "gateway's or one plant's own members (static address, plant name, password or file,\n"
     "device name, serial code, controllers' serial numbers and custom ports) is refused:\n"
     "use \"fleet restore\".\n",
     kTargetsHelp},
    {"fleet restore", "fleet restore DIR TARGETS [--dry-run] [--jobs N] [--json]",
     "Restores every gateway from its own DIR/ADDRESS.json as \"fleet backup\" names it, as\n"
     "\"config apply\" does, only when its MAC address equals the file's.\n",
     kTargetsHelp},
    {"fleet report", "fleet report DIR TARGETS [--jobs N] [--json]",
     "Writes each gateway's commissioning report as DIR/ADDRESS.pdf and a summary of all of\n"
     "them, one row per gateway, as DIR/fleet.csv.\n",
     kTargetsHelp},
};

using namespace zelvo::settings;

// The fleet sub-commands: what each does, and the word and switch it takes besides TARGETS,
// --jobs and --json.
struct FleetCommand {
    // Compared whole with the word after "fleet", and quoted when the operand is missing.
    const char* name;
    Action action;
    const char* operand; // "DIR" or "FILE", the word after the name; null for none
    const char* flag;    // a switch of its own; null for none
};

// Drives the parsing in runFleet; the help texts stand apart in kFleetVerbs, so a new sub-command
// needs a row in both.
const FleetCommand kFleetCommands[] = {
    {"status", Action::Status, nullptr, nullptr},
    {"backup", Action::Backup, "DIR", "--include-secrets"},
    {"apply", Action::Apply, "FILE", "--dry-run"},
    {"restore", Action::Restore, "DIR", "--dry-run"},
    {"report", Action::Report, "DIR", nullptr},
};

// kTargetsHelp spells this number out as text, so the two must change together.
constexpr int kDefaultJobs = 16;
constexpr int kMaxJobs = 256;
constexpr int kMaxDiscoverSeconds = 3600;

// --- Ctrl-C ---

std::atomic<bool> g_interrupted{false};

// Only sets a flag and resets the signal. Workers look at the flag before they take a gateway, so
// those already under way run to their end.
extern "C" void onInterrupt(int) {
    g_interrupted.store(true);
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

// Holds the Ctrl-C handler for the time of one run and then puts back the earlier action. The flag
// itself is not cleared at the end but by the next guard.
class InterruptGuard {
public:
    InterruptGuard() {
        // Cleared before the handler goes in; clearing it afterwards could wipe out a Ctrl-C
        // pressed in between.
        g_interrupted.store(false);
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        // Lets restartable system calls of the gateways still at work carry on after Ctrl-C
        // instead of failing with EINTR.
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &sa, &m_old);
    }
    ~InterruptGuard() { ::sigaction(SIGINT, &m_old, nullptr); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_old {};
};

} // namespace

// --- shared with the other fleet files ---

const char* toText(Written w) {
    // There is no default case, so a compiler can warn when a new enumerator is not handled; the
    // empty text after the switch is for a value outside the enum.
    switch (w) {
    case Written::Nothing:
        return "nothing written";
    case Written::Partly:
        return "partly written";
    case Written::Fully:
        return "fully written";
    }
    return "";
}

QString backupName(const Target& t) {
    QString name = t.address;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name + QStringLiteral(".json");
}

bool interrupted() {
    return g_interrupted.load();
}

namespace {

// Runs every target on at most `jobs` threads of its own, each with its own link; a gateway
// that hangs holds only its own thread. After Ctrl-C no further gateway is started.
std::vector<Outcome> runAll(const std::vector<Target>& targets, const Job& job, int jobs,
                            std::ostream& err) {
    // Sized in full before any thread starts, so each worker writes its own element without a lock
    // and nothing is moved. A slot never reached keeps started false, which marks the gateway as
    // not contacted.
    std::vector<Outcome> outcomes(targets.size());
    std::atomic<size_t> next{0};
    std::mutex errMutex;
    const auto worker = [&] {
        for (;;) {
            // Checked before an index is claimed, so a claimed gateway is always run.
            if (g_interrupted.load())
                return;
            // fetch_add gives each index to exactly one worker. With 3 targets and 2 workers, 0, 1
            // and 2 are handed out as workers come free, then 3 and 4 each end one worker.
            const size_t i = next.fetch_add(1);
            if (i >= targets.size())
                return;
            outcomes[i] = runOne(targets[i], job, err, errMutex);
        }
    };
    std::vector<std::thread> threads;
    // No more threads than gateways: 3 targets with 16 jobs start 3 threads.
    const size_t count = std::min(targets.size(), static_cast<size_t>(jobs));
    for (size_t k = 0; k < count; ++k)
        threads.emplace_back(worker);
    // The workers hold references to this function's locals, so all must end before it returns;
    // after the joins the outcomes can be read without a lock.
    for (std::thread& thread : threads)
        thread.join();
    return outcomes;
}

// Takes "--name VALUE" or "--name=VALUE" out of `args`; an error text when it has no value
// or is given twice.
std::optional<QString> takeOption(QStringList& args, const QString& name,
                                  std::optional<QString>& value) {
    QString error;
    for (qsizetype i = 0; i < args.size();) {
        // Read before takeValue, which fills the same slot on a second use.
        const bool had = value.has_value();
        if (!takeValue(args, i, name, value, error)) {
            // Only a word that is not the option moves i on. After a match the words are gone from
            // args and the next one already stands at i. The scan goes on to the end so that a
            // repeat is found.
            ++i;
            continue;
        }
        if (!error.isEmpty())
            return error;
        if (had)
            return name + QStringLiteral(" given twice");
    }
    return std::nullopt;
}

// Why FILE is not applied to several gateways at once.
QString identityRefusal(const QString& file, const QStringList& members, size_t gateways) {
    // The two-text arg() fills %1 in both places and %2 in a single pass; the gateway count then
    // goes into %3.
    return QStringLiteral("%1 holds what belongs to one gateway or one plant: %2. Applied to %3 "
                          "gateways, it would give them all the same address, plant or names; "
                          "nothing was written. Take these members out of %1, or restore each "
                          "gateway from its own backup with \"fleet restore DIR\".")
        .arg(file, members.join(QStringLiteral(", ")))
        .arg(gateways);
}

// Empty unless the whole text is a number from low to high: with 1 to 256, "256" passes and "0",
// "257" and "" do not.
std::optional<int> wholeIn(const QString& text, int low, int high) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

} // namespace fleet

std::span<const Verb> fleetVerbs() {
    return fleet::kFleetVerbs;
}

// Options are taken from anywhere in the arguments first, so what remains should be just the
// operand. Then the values, password file, targets, document and folder are checked, discovery
// runs if asked for, and runAll does the work on threads. Reports are laid out after that, and the
// printed outcome of every target decides the exit status.
int runFleet(const QStringList& argsIn, Streams io) {
    using namespace fleet;
    const Usage usage{kFleetVerbs, kTargetsHelp};
    QStringList args = argsIn;
    if (args.isEmpty())
        return usageError(
            io, QStringLiteral("fleet needs status, backup, apply, restore or report"), usage);
    const QString command = args.takeFirst();
    const FleetCommand* sub = nullptr;
    for (const FleetCommand& c : kFleetCommands)
        if (command == QLatin1String(c.name))
            sub = &c;
    if (!sub)
        return usageError(io, QStringLiteral("unknown fleet sub-command \"%1\"").arg(command),
                          usage);
    Job job;
    job.action = sub->action;
    // Looked for before the options are taken, so that this mistake gets its own message and not
    // "unknown argument". The "=" in the prefix keeps "--passwords=FILE" from matching.
    if (args.contains(QStringLiteral("--password")) ||
        std::any_of(args.begin(), args.end(),
                    [](const QString& a) { return a.startsWith(QLatin1String("--password=")); }))
        return usageError(io,
                          QStringLiteral("passwords are never taken from the command line: "
                                         "give --passwords FILE"),
                          usage);
    std::optional<QString> targetsFile, passwordsFile, discover, plant, jobsText;
    for (const auto& [name, slot] :
         {std::pair<QString, std::optional<QString>*>{QStringLiteral("--targets"), &targetsFile},
          {QStringLiteral("--passwords"), &passwordsFile},
          {QStringLiteral("--discover"), &discover},
          {QStringLiteral("--plant"), &plant},
          {QStringLiteral("--jobs"), &jobsText}})
        if (const auto error = takeOption(args, name, *slot))
            return usageError(io, *error, usage);
    // removeAll takes out every copy, so repeating a switch does no harm, unlike the options with
    // values.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (sub->flag) {
        // Only the sub-command's own switch is removed. One that belongs to another stays in args
        // and is refused below, as --dry-run is with "fleet status".
        const bool given = args.removeAll(QLatin1String(sub->flag)) > 0;
        (job.action == Action::Backup ? job.secrets : job.dryRun) = given;
    }
    if (sub->operand) {
        // The options and known switches are gone by now, so a first word still starting with "--"
        // is an unknown switch and not the operand.
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
            return usageError(io,
                              QStringLiteral("fleet %1 needs %2")
                                  .arg(QLatin1String(sub->name), QLatin1String(sub->operand)),
                              usage);
        (job.action == Action::Apply ? job.file : job.dir) = args.takeFirst();
    }
    // Anything left after the operand is refused, so a misspelt option cannot be passed over in
    // silence before a run that may write.
    if (!args.isEmpty())
        return usageError(io, QStringLiteral("unknown argument \"%1\"").arg(args.first()), usage);
    int jobs = kDefaultJobs;
    if (jobsText) {
        const auto n = wholeIn(*jobsText, 1, kMaxJobs);
        if (!n)
            return usageError(
                io, QStringLiteral("--jobs wants a whole number from 1 to %1").arg(kMaxJobs),
                usage);
        jobs = *n;
    }
    if (!passwordsFile)
        return usageError(io, QStringLiteral("--passwords FILE is needed"), usage);
    if (targetsFile && discover)
        return usageError(io, QStringLiteral("give either --targets or --discover, not both"),
                          usage);
    if (!targetsFile && !discover)
        return usageError(io,
                          QStringLiteral("no gateways given (--targets FILE or --discover SECONDS "
                                         "--plant NAME)"),
                          usage);
    if (targetsFile && plant)
        return usageError(io,
                          QStringLiteral("--plant goes with --discover; the targets file names "
                                         "each gateway's plant"),
                          usage);
    std::optional<int> seconds;
    // The plant is required because a search yields addresses, not plants; every gateway found is
    // logged in to this one.
    if (discover) {
        seconds = wholeIn(*discover, 1, kMaxDiscoverSeconds);
        if (!seconds)
            return usageError(io,
                              QStringLiteral("--discover wants a whole number of seconds from 1 "
                                             "to %1")
                                  .arg(kMaxDiscoverSeconds),
                              usage);
        if (!plant || plant->isEmpty())
            return usageError(io, QStringLiteral("--discover needs --plant NAME"), usage);
    }
    const auto timing = timingFromEnvironment();
    if (!timing)
        return usageError(io, timing.error(), usage);
    job.timing = *timing;

    // Everything is checked before the first gateway is contacted.
    if (const auto error = readPasswords(*passwordsFile, job.passwords))
        return usageError(io, *error, usage);
    std::vector<Target> targets;
    if (targetsFile) {
        // A targets file gives each gateway its own plant, so passwords are matched in the loop
        // below. With --discover the list is still empty there, and the one plant is checked in
        // the other branch instead.
        if (const auto error = readTargets(*targetsFile, targets))
            return usageError(io, *error, usage);
    } else if (!job.passwords.count(*plant)) {
        return usageError(
            io, QStringLiteral("%1 has no password for plant \"%2\"").arg(*passwordsFile, *plant),
            usage);
    }
    for (const Target& t : targets)
        if (!job.passwords.count(t.plant))
            return usageError(io,
                              QStringLiteral("%1 has no password for plant \"%2\" (gateway %3)")
                                  .arg(*passwordsFile, t.plant, t.address),
                              usage);
    if (job.action == Action::Apply) {
        // Read once, before any gateway is contacted, and then shared by all workers, which get
        // the job as const.
        Result<ojson> read = readSettingsFile(job.file);
        if (!read) {
            printError(io.err, read.error().toText());
            return kExitFailure;
        }
        job.document = std::move(*read);
    }
    if (job.action == Action::Backup || job.action == Action::Report) {
        // Only backup and report create their folder. Restore needs one that already exists, as
        // its files must be there.
        const QFileInfo dir(job.dir);
        if (!dir.exists()) {
            // A folder of documents with secrets is its owner's alone.
            QDir().mkpath(dir.absolutePath());
            // The result of mkpath is not looked at: when a parent could not be made, this call
            // fails too and its errno gives the reason. EEXIST is accepted because the folder may
            // have appeared since the check above.
            if (::mkdir(QFile::encodeName(dir.absoluteFilePath()).constData(),
                        job.secrets ? 0700 : 0777) != 0 &&
                errno != EEXIST) {
                printError(io.err, QStringLiteral("cannot create %1: %2")
                                       .arg(job.dir, QString::fromLocal8Bit(std::strerror(errno))));
                return kExitFailure;
            }
        } else if (!dir.isDir()) {
            return usageError(io, QStringLiteral("%1 is not a folder").arg(job.dir), usage);
        }
    }
    if (job.action == Action::Restore && !QFileInfo(job.dir).isDir())
        return usageError(io, QStringLiteral("%1 is not a folder").arg(job.dir), usage);
    // The search comes after the checks that need no network, so a wrong option or an unreadable
    // file does not cost the user the whole wait first.
    if (discover) {
        if (const auto error = discoverTargets(*seconds, *plant, job.timing, targets)) {
            printError(io.err, *error);
            return kExitFailure;
        }
    }
    // Placed after discovery because the number of gateways is not known earlier. A single gateway
    // may be given its own address and names; with two or more, even a dry run is refused.
    if (job.action == Action::Apply && targets.size() > 1) {
        if (const QStringList own = identityMembers(job.document); !own.isEmpty()) {
            printError(io.err, identityRefusal(job.file, own, targets.size()));
            return kExitUsage;
        }
    }

    // Installed only now: until here this function leaves SIGINT as it was, so no Ctrl-C during
    // the checks is turned into a mere flag.
    const InterruptGuard guard;
    std::vector<Outcome> outcomes = runAll(targets, job, jobs, io.err);
    std::optional<QString> summaryError;
    // For a report the workers only gather each gateway's document. The files are written here on
    // one thread after all have ended, with entries and targets sharing the same index.
    if (job.action == Action::Report) {
        std::vector<FleetReportEntry> entries;
        // The document is moved into its entry, so the outcome must not be asked for it
        // afterwards. A gateway never started carries no error of its own and gets the
        // interruption as its reason.
        for (size_t i = 0; i < targets.size(); ++i)
            entries.push_back({targets[i].address,
                               targets[i].plant,
                               std::move(outcomes[i].document),
                               outcomes[i].started ? outcomes[i].error
                                                   : QStringLiteral("not contacted (interrupted)"),
                               {}});
        summaryError = writeFleetReport(job.dir, entries);
        for (size_t i = 0; i < targets.size(); ++i) {
            Outcome& o = outcomes[i];
            // Success now means a report file exists. A gateway that was read well but has no file
            // becomes a failure, with the error from its entry.
            o.ok = !entries[i].file.isEmpty();
            o.error = entries[i].error;
            o.summary = entries[i].file;
            if (o.ok)
                o.fields["file"] = entries[i].file.toStdString();
        }
    }
    printReport(targets, outcomes, job, json, io);
    job.passwords.clear();
    if (summaryError)
        printError(io.err, *summaryError);
    // A gateway not contacted still has ok false, so an interrupted run that skipped one ends with
    // kExitFailure, as does a run whose summary could not be written.
    const bool allOk = !summaryError && std::all_of(outcomes.begin(), outcomes.end(),
                                                    [](const Outcome& o) { return o.ok; });
    return allOk ? kExitOk : kExitFailure;
}

} // namespace zelvo::cli
