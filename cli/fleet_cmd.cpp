// zelvo-cli fleet status | backup | apply: the same work as one gateway's commands, run on many
// gateways over the network at once, each on a link of its own.
#include "commands.h"
#include "connection.h"
#include "zelvo/link/address.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/discovery.h"
#include "zelvo/link/gateway.h"
#include "zelvo/settings/plant.h"
#include "zelvo/settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelvo::cli {

const char* const kFleetUsage =
    "fleet status TARGETS [--jobs N] [--json]\n"
    "       zelvo-cli fleet backup DIR TARGETS [--include-secrets] [--jobs N] [--json]\n"
    "       zelvo-cli fleet apply FILE TARGETS [--dry-run] [--jobs N] [--json]\n"
    "       (TARGETS: --targets FILE --passwords FILE"
    " | --discover SECONDS --plant NAME --passwords FILE)";

namespace {

using namespace zelvo::settings;

constexpr int kDefaultJobs = 16;
constexpr int kMaxJobs = 256;
constexpr int kMaxDiscoverSeconds = 3600;
// A targets or passwords file is a few kB; anything far larger is not one.
constexpr qint64 kMaxListFileBytes = 4 * 1024 * 1024;

int usage(Streams io, const QString& message) {
    printError(io.err, message);
    io.err << "usage: zelvo-cli " << kFleetUsage << "\n";
    return kExitUsage;
}

struct Target {
    QString address; // as given, or as the discovery lists it
    QUrl uri;
    QString plant;
    QString name; // the discovered instance name, when found by discovery
};

// --- the two list files ---

// The lines of a list file, or the reason it cannot be read.
struct ListFile {
    std::vector<QString> lines;
    QString error;
    mode_t mode = 0;
};

ListFile readListFile(const QString& path) {
    ListFile file;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = QStringLiteral("cannot read %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.error = QStringLiteral("%1: not a regular file").arg(path);
        return file;
    }
    file.mode = st.st_mode;
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        file.error = QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
        return file;
    }
    const QByteArray text = in.read(kMaxListFileBytes + 1);
    if (text.size() > kMaxListFileBytes) {
        file.error = QStringLiteral("%1: larger than a list of gateways can be").arg(path);
        return file;
    }
    for (const QByteArray& line : text.split('\n')) {
        QString l = QString::fromUtf8(line);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        file.lines.push_back(l);
    }
    if (!file.lines.empty() && file.lines.back().isEmpty())
        file.lines.pop_back();
    return file;
}

bool skipped(const QString& line) {
    return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'));
}

// HOST[:PORT]<TAB>PLANT NAME per line. Returns the usage message for the first bad line.
std::optional<QString> readTargets(const QString& path, std::vector<Target>& out) {
    const ListFile file = readListFile(path);
    if (!file.error.isEmpty())
        return file.error;
    std::map<QString, size_t> lineOf;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const QString& line = file.lines[i];
        if (skipped(line))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        if (tab < 0)
            return where + QStringLiteral(": wants HOST[:PORT]<TAB>PLANT NAME");
        Target t;
        t.address = line.left(tab).trimmed();
        t.plant = line.mid(tab + 1);
        const auto address = parseGatewayAddress(t.address);
        if (!address)
            return where + QStringLiteral(": \"%1\" is not HOST[:PORT]").arg(t.address);
        if (t.plant.trimmed().isEmpty())
            return where + QStringLiteral(": no plant name");
        t.uri = gatewayUri(*address);
        t.address = address->text();
        if (const auto seen = lineOf.find(t.address); seen != lineOf.end())
            return where + QStringLiteral(": %1 is listed on line %2 already")
                               .arg(t.address)
                               .arg(seen->second);
        lineOf.emplace(t.address, i + 1);
        out.push_back(t);
    }
    if (out.empty())
        return QStringLiteral("%1: no gateway listed").arg(path);
    return std::nullopt;
}

// PLANT NAME<TAB>PASSWORD per line, from a file only its owner can read. The passwords never
// appear in a message: a bad line is named by its number.
std::optional<QString> readPasswords(const QString& path, std::map<QString, QString>& out) {
    ListFile file = readListFile(path);
    if (!file.error.isEmpty())
        return file.error;
    if ((file.mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 may be read by others (mode %2): a passwords file must be "
                              "private to its owner (chmod 600 %1)")
            .arg(path)
            .arg(file.mode & 07777, 4, 8, QLatin1Char('0'));
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const QString& line = file.lines[i];
        if (skipped(line))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0 || tab + 1 >= line.size())
            return QStringLiteral("%1:%2: wants PLANT NAME<TAB>PASSWORD").arg(path).arg(i + 1);
        out[line.left(tab)] = line.mid(tab + 1);
    }
    for (QString& line : file.lines)
        line.fill(QLatin1Char(' '));
    return std::nullopt;
}

// --- discovery ---

class Collector final : public ServiceListener {
public:
    void add_service(ServiceBrowser& browser, const QString& type, const QString& name) override {
        ListedGateway gateway;
        if (judgeService(browser.get_service_info(type, name), &gateway) != ServiceVerdict::Listed)
            return;
        std::lock_guard lock(m_mutex);
        m_found.emplace(gateway.line, gateway.address);
    }
    void update_service(ServiceBrowser&, const QString&, const QString&) override {}
    void remove_service(ServiceBrowser&, const QString&, const QString&) override {}

    // By instance name, so that two runs list the same gateways in the same order.
    std::map<QString, QString> found() {
        std::lock_guard lock(m_mutex);
        return m_found;
    }

private:
    std::mutex m_mutex;
    std::map<QString, QString> m_found;
};

std::optional<QString> discoverTargets(int seconds, const QString& plant, const Timing& timing,
                                       std::vector<Target>& out) {
    Collector collector;
    QString error;
    auto browser =
        mdnsBrowserFactory(timing)(QString::fromLatin1(kGatewayServiceType), collector, &error);
    if (!browser)
        return QStringLiteral("the network search cannot run: %1").arg(error);
    QThread::sleep(static_cast<unsigned long>(seconds));
    browser.reset();
    for (const auto& [name, address] : collector.found()) {
        const auto uri = gatewayUri(address);
        if (!uri)
            continue;
        out.push_back(Target{address, *uri, plant, name});
    }
    if (out.empty())
        return QStringLiteral("no gateway found in %1 s").arg(seconds);
    return std::nullopt;
}

// --- Ctrl-C ---

std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int) {
    g_interrupted.store(true);
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

class InterruptGuard {
public:
    InterruptGuard() {
        g_interrupted.store(false);
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &sa, &m_old);
    }
    ~InterruptGuard() { ::sigaction(SIGINT, &m_old, nullptr); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_old {};
};

// --- one gateway's work ---

enum class Written { Nothing, Partly, Fully };

const char* toText(Written w) {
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

struct Outcome {
    bool started = false; // false: not contacted (interrupted first)
    bool ok = false;
    QString error;   // when not ok: one line
    QString summary; // what the text report shows when ok
    ojson fields = ojson::object();
    Written written = Written::Nothing;
};

enum class Action { Status, Backup, Apply };

struct Job {
    Action action = Action::Status;
    Timing timing;
    std::map<QString, QString> passwords;
    // backup
    QString dir;
    bool secrets = false;
    // apply
    QString file;
    ojson document;
    bool dryRun = false;
};

void status(Link& link, Outcome& o) {
    const DeviceSnapshot& snap = link.snapshot();
    int online = 0;
    for (const ojson& entry : snap.Jcmd11Full.entries)
        if (controllerStatusText(entry) == QLatin1String("On Line"))
            ++online;
    const int listed = static_cast<int>(snap.Jcmd11Full.entries.size());
    const auto code = decodeStatusReply(Reply(snap.Jcmd30Ln));
    const QString internet = code ? internetStatusFor(*code).text : QStringLiteral("unknown");
    const QString device = textOf(snap.Jcmd19, "unit_name");
    const QString build = textOf(snap.Jcmd10, "build");
    o.ok = true;
    o.fields["device_name"] = device.toStdString();
    o.fields["build"] = build.toStdString();
    o.fields["internet"] = internet.toStdString();
    o.fields["controllers"] = listed;
    o.fields["on_line"] = online;
    o.summary = QStringLiteral("%1\t%2\t%3\t%4 controllers, %5 on line")
                    .arg(device, build, internet)
                    .arg(listed)
                    .arg(online);
}

QString backupName(const Target& t) {
    QString name = t.address;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name + QStringLiteral(".json");
}

void backup(Link& link, const Target& t, const Job& job, Outcome& o) {
    const Result<ojson> doc = gatewayDocument(link, job.secrets);
    if (!doc) {
        o.error = doc.error().toText();
        return;
    }
    const QString path = QDir(job.dir).filePath(backupName(t));
    const std::string text = jsonText(*doc) + "\n";
    if (const Result<Done> written =
            writeSettingsDocument(path, QByteArray::fromStdString(text), job.secrets);
        !written) {
        o.error = written.error().toText();
        return;
    }
    o.ok = true;
    o.summary = path;
    o.fields["file"] = path.toStdString();
}

void applyFile(Link& link, const Job& job, Outcome& o) {
    bool sent = false;
    SettingsApplyHooks hooks;
    hooks.apply.step = [&sent](const StepReport& report) {
        // A write the gateway refused outright changed nothing; any other may have.
        if (report.outcome != StepOutcome::Refused && report.outcome != StepOutcome::AuthRefused)
            sent = true;
    };
    // After Ctrl-C the exchange under way ends, and no further one starts.
    hooks.apply.keepGoing = [] { return !g_interrupted.load(); };
    const SettingsApplyResult result = applySettingsFile(link, job.document, job.dryRun, hooks);
    if (result.refused) {
        o.error = result.refused->inFile(job.file).toText();
        return;
    }
    o.fields["review"] = ojson::array();
    for (const QString& line : result.review)
        o.fields["review"].push_back(line.toStdString());
    if (!result.applied) {
        o.ok = true;
        o.summary = dryRunLine();
        return;
    }
    const ApplyResult& r = *result.applied;
    if (r.end == ApplyEnd::Stopped) {
        o.written = sent ? Written::Partly : Written::Nothing;
        o.error = r.interrupted ? QStringLiteral("interrupted before the next write") : r.line();
        return;
    }
    o.ok = true;
    o.written = Written::Fully;
    o.summary = r.message();
}

Outcome runOne(const Target& t, const Job& job, std::ostream& err, std::mutex& errMutex) {
    Outcome o;
    o.started = true;
    Link link(job.timing);
    // Diagnostics of one gateway's link, named after it; several links print at once.
    link.setConsole([&err, &errMutex, address = t.address](const QString& line) {
        std::lock_guard lock(errMutex);
        err << (address + QStringLiteral(": ") + line).toLocal8Bit().toStdString() << std::endl;
    });
    // An undecodable snapshot is this gateway's failure, not the end of the run: openGateway
    // gives it as LinkFailure::Undecodable.
    link.setFatalHandler([](FatalFault) {});
    GatewayRoad road;
    road.kind = GatewayRoad::Kind::Network;
    road.uri = t.uri;
    road.address = t.address;
    road.name = t.name;
    road.plant = t.plant;
    road.password = job.passwords.at(t.plant);
    const GatewayFault fault = openGateway(link, road);
    road.password.fill(QLatin1Char(' '));
    if (fault.failed()) {
        o.error = toSentence(road, fault, SentenceStyle::Line);
        return o;
    }
    switch (job.action) {
    case Action::Status:
        status(link, o);
        break;
    case Action::Backup:
        backup(link, t, job, o);
        break;
    case Action::Apply:
        applyFile(link, job, o);
        break;
    }
    return o;
}

// Runs every target on at most `jobs` threads of its own, each with its own link; a gateway
// that hangs holds only its own thread. After Ctrl-C no further gateway is started.
std::vector<Outcome> runAll(const std::vector<Target>& targets, const Job& job, int jobs,
                            std::ostream& err) {
    std::vector<Outcome> outcomes(targets.size());
    std::atomic<size_t> next{0};
    std::mutex errMutex;
    const auto worker = [&] {
        for (;;) {
            if (g_interrupted.load())
                return;
            const size_t i = next.fetch_add(1);
            if (i >= targets.size())
                return;
            outcomes[i] = runOne(targets[i], job, err, errMutex);
        }
    };
    std::vector<std::thread> threads;
    const size_t count = std::min(targets.size(), static_cast<size_t>(jobs));
    for (size_t k = 0; k < count; ++k)
        threads.emplace_back(worker);
    for (std::thread& thread : threads)
        thread.join();
    return outcomes;
}

// --- the report ---

void report(const std::vector<Target>& targets, std::vector<Outcome>& outcomes, const Job& job,
            bool json, Streams io) {
    const Action action = job.action;
    for (Outcome& o : outcomes)
        if (!o.started)
            o.error = QStringLiteral("not contacted (interrupted)");
    if (json) {
        ojson list = ojson::array();
        for (size_t i = 0; i < targets.size(); ++i) {
            const Outcome& o = outcomes[i];
            ojson entry = ojson::object();
            entry["address"] = targets[i].address.toStdString();
            entry["plant"] = targets[i].plant.toStdString();
            if (!targets[i].name.isEmpty())
                entry["name"] = targets[i].name.toStdString();
            entry["ok"] = o.ok;
            if (!o.ok)
                entry["error"] = o.error.toStdString();
            if (action == Action::Apply)
                entry["written"] = toText(o.written);
            entry.update(o.fields);
            list.push_back(entry);
        }
        io.out << jsonText(list) << "\n";
    } else {
        qsizetype wAddress = 0, wPlant = 0;
        for (const Target& t : targets) {
            wAddress = std::max(wAddress, t.address.size());
            wPlant = std::max(wPlant, t.plant.size());
        }
        // The status columns after address and plant are aligned as well.
        std::vector<QStringList> rest(targets.size());
        std::vector<qsizetype> widths;
        for (size_t i = 0; i < targets.size(); ++i) {
            const Outcome& o = outcomes[i];
            rest[i] = o.ok ? o.summary.split(QLatin1Char('\t'))
                           : QStringList{QStringLiteral("failed: ") + o.error};
            if (action == Action::Apply && !o.ok && o.started)
                rest[i].last() += QStringLiteral(" (%1)").arg(QLatin1String(toText(o.written)));
            if (o.ok)
                for (qsizetype c = 0; c + 1 < rest[i].size(); ++c) {
                    if (widths.size() <= static_cast<size_t>(c))
                        widths.push_back(0);
                    widths[static_cast<size_t>(c)] =
                        std::max(widths[static_cast<size_t>(c)], rest[i][c].size());
                }
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            QString line = targets[i].address.leftJustified(wAddress) + QStringLiteral("  ") +
                           targets[i].plant.leftJustified(wPlant);
            for (qsizetype c = 0; c < rest[i].size(); ++c) {
                const bool last = c + 1 == rest[i].size();
                line +=
                    QStringLiteral("  ") +
                    (last ? rest[i][c] : rest[i][c].leftJustified(widths[static_cast<size_t>(c)]));
            }
            io.out << line.toStdString() << "\n";
        }
    }
    io.out << std::flush;
    if (action == Action::Apply) {
        int counts[3] = {0, 0, 0};
        for (const Outcome& o : outcomes)
            ++counts[static_cast<int>(o.written)];
        if (g_interrupted.load())
            printError(io.err, QStringLiteral("interrupted"));
        if (!job.dryRun && counts[2] != static_cast<int>(outcomes.size()))
            printError(io.err, QStringLiteral("%1 fully written, %2 partly written, %3 not "
                                              "written")
                                   .arg(counts[2])
                                   .arg(counts[1])
                                   .arg(counts[0]));
    } else if (g_interrupted.load()) {
        printError(io.err, QStringLiteral("interrupted"));
    }
}

// Takes "--name VALUE" or "--name=VALUE" out of `args`; an error text when it has no value
// or is given twice.
std::optional<QString> takeOption(QStringList& args, const QString& name,
                                  std::optional<QString>& value) {
    QString error;
    for (qsizetype i = 0; i < args.size();) {
        const bool had = value.has_value();
        if (!takeValue(args, i, name, value, error)) {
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

std::optional<int> wholeIn(const QString& text, int low, int high) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

int runFleet(const QStringList& argsIn, Streams io) {
    QStringList args = argsIn;
    if (args.isEmpty())
        return usage(io, QStringLiteral("fleet needs status, backup or apply"));
    const QString command = args.takeFirst();
    Job job;
    if (command == QLatin1String("status")) {
        job.action = Action::Status;
    } else if (command == QLatin1String("backup")) {
        job.action = Action::Backup;
    } else if (command == QLatin1String("apply")) {
        job.action = Action::Apply;
    } else {
        return usage(io, QStringLiteral("unknown fleet sub-command \"%1\"").arg(command));
    }
    if (args.contains(QStringLiteral("--password")) ||
        std::any_of(args.begin(), args.end(),
                    [](const QString& a) { return a.startsWith(QLatin1String("--password=")); }))
        return usage(io, QStringLiteral("passwords are never taken from the command line: "
                                        "give --passwords FILE"));
    std::optional<QString> targetsFile, passwordsFile, discover, plant, jobsText;
    for (const auto& [name, slot] :
         {std::pair<QString, std::optional<QString>*>{QStringLiteral("--targets"), &targetsFile},
          {QStringLiteral("--passwords"), &passwordsFile},
          {QStringLiteral("--discover"), &discover},
          {QStringLiteral("--plant"), &plant},
          {QStringLiteral("--jobs"), &jobsText}})
        if (const auto error = takeOption(args, name, *slot))
            return usage(io, *error);
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (job.action == Action::Backup)
        job.secrets = args.removeAll(QStringLiteral("--include-secrets")) > 0;
    if (job.action == Action::Apply)
        job.dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    if (job.action != Action::Status) {
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
            return usage(io, job.action == Action::Backup
                                 ? QStringLiteral("fleet backup needs DIR")
                                 : QStringLiteral("fleet apply needs FILE"));
        (job.action == Action::Backup ? job.dir : job.file) = args.takeFirst();
    }
    if (!args.isEmpty())
        return usage(io, QStringLiteral("unknown argument \"%1\"").arg(args.first()));
    int jobs = kDefaultJobs;
    if (jobsText) {
        const auto n = wholeIn(*jobsText, 1, kMaxJobs);
        if (!n)
            return usage(io,
                         QStringLiteral("--jobs wants a whole number from 1 to %1").arg(kMaxJobs));
        jobs = *n;
    }
    if (!passwordsFile)
        return usage(io, QStringLiteral("--passwords FILE is needed"));
    if (targetsFile && discover)
        return usage(io, QStringLiteral("give either --targets or --discover, not both"));
    if (!targetsFile && !discover)
        return usage(io, QStringLiteral("no gateways given (--targets FILE or --discover SECONDS "
                                        "--plant NAME)"));
    if (targetsFile && plant)
        return usage(io, QStringLiteral("--plant goes with --discover; the targets file names "
                                        "each gateway's plant"));
    std::optional<int> seconds;
    if (discover) {
        seconds = wholeIn(*discover, 1, kMaxDiscoverSeconds);
        if (!seconds)
            return usage(io, QStringLiteral("--discover wants a whole number of seconds from 1 "
                                            "to %1")
                                 .arg(kMaxDiscoverSeconds));
        if (!plant || plant->isEmpty())
            return usage(io, QStringLiteral("--discover needs --plant NAME"));
    }
    QString timingError;
    const auto timing = timingFromEnvironment(&timingError);
    if (!timing)
        return usage(io, timingError);
    job.timing = *timing;

    // Everything is checked before the first gateway is contacted.
    if (const auto error = readPasswords(*passwordsFile, job.passwords))
        return usage(io, *error);
    std::vector<Target> targets;
    if (targetsFile) {
        if (const auto error = readTargets(*targetsFile, targets))
            return usage(io, *error);
    } else if (!job.passwords.count(*plant)) {
        return usage(
            io, QStringLiteral("%1 has no password for plant \"%2\"").arg(*passwordsFile, *plant));
    }
    for (const Target& t : targets)
        if (!job.passwords.count(t.plant))
            return usage(io, QStringLiteral("%1 has no password for plant \"%2\" (gateway %3)")
                                 .arg(*passwordsFile, t.plant, t.address));
    if (job.action == Action::Apply) {
        Result<ojson> read = readSettingsFile(job.file);
        if (!read) {
            printError(io.err, read.error().toText());
            return kExitFailure;
        }
        job.document = std::move(*read);
    }
    if (job.action == Action::Backup) {
        const QFileInfo dir(job.dir);
        if (!dir.exists()) {
            // A folder of documents with secrets is its owner's alone.
            QDir().mkpath(dir.absolutePath());
            if (::mkdir(QFile::encodeName(dir.absoluteFilePath()).constData(),
                        job.secrets ? 0700 : 0777) != 0 &&
                errno != EEXIST) {
                printError(io.err, QStringLiteral("cannot create %1: %2")
                                       .arg(job.dir, QString::fromLocal8Bit(std::strerror(errno))));
                return kExitFailure;
            }
        } else if (!dir.isDir()) {
            return usage(io, QStringLiteral("%1 is not a folder").arg(job.dir));
        }
    }
    if (discover) {
        if (const auto error = discoverTargets(*seconds, *plant, job.timing, targets)) {
            printError(io.err, *error);
            return kExitFailure;
        }
    }

    const InterruptGuard guard;
    std::vector<Outcome> outcomes = runAll(targets, job, jobs, io.err);
    report(targets, outcomes, job, json, io);
    job.passwords.clear();
    const bool allOk =
        std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.ok; });
    return allOk ? kExitOk : kExitFailure;
}

} // namespace zelvo::cli
