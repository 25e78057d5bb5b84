// zelvo-cli discover --range: the gateways an address search finds, printed as the results
// come in, in address order; Ctrl-C stops the search and prints what was found.
#include "commands.h"
#include "connection.h"
#include "zelvo/link/range_probe.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <csignal>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zelvo::cli {

namespace {

// Probes every address of a range from one event loop and prints results in address order, however
// they arrive. The options are read first, then the range is parsed and may be refused, and only
// then are the prober, the printer and the Ctrl-C pipe set up. The prober's signals feed the
// printer, and its end or a byte in the pipe brings the loop to a close. The printer's finish()
// must run after the loop, because it releases held lines and writes the JSON.
constexpr int kMostJobs = 1024;
constexpr int kMostTimeoutMs = 600000;

// --- Ctrl-C: the handler writes a byte into a pipe the event loop watches ---

int g_interruptPipe[2] = {-1, -1};

// Only write() is called here, since a signal handler may use nothing but async-signal-safe
// functions; Qt and stream calls are left to the event loop that watches the other end.
extern "C" void onSearchInterrupt(int) {
    const char byte = 1;
    // The result is not needed: if the pipe is full, the loop already has something to read.
    [[maybe_unused]] const ssize_t n = ::write(g_interruptPipe[1], &byte, 1);
}

// Owns the pipe and the SIGINT handler for one search. Both ends live in a global because the
// handler gets no context, so only one instance may exist at a time.
class InterruptPipe {
public:
    // The pipe is made before the handler is installed, so the handler never finds a missing
    // descriptor. If pipe2 fails, both ends stay -1, SIGINT keeps its earlier action and the
    // search runs without the notifier. O_NONBLOCK keeps the handler from hanging on a full pipe.
    InterruptPipe() {
        if (::pipe2(g_interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        struct sigaction sa {};
        sa.sa_handler = onSearchInterrupt;
        sigemptyset(&sa.sa_mask);
        // A second Ctrl-C ends the program at once.
        sa.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(SIGINT, &sa, &m_old);
        m_installed = true;
    }
    // The old action goes back before the descriptors close; the other way round, a late Ctrl-C
    // could write to a closed or reused descriptor.
    ~InterruptPipe() {
        if (m_installed) {
            ::sigaction(SIGINT, &m_old, nullptr);
        }
        for (int& fd : g_interruptPipe) {
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    InterruptPipe(const InterruptPipe&) = delete;
    InterruptPipe& operator=(const InterruptPipe&) = delete;

    // -1 when no pipe could be made, which the caller must check before watching it.
    int readEnd() const { return g_interruptPipe[0]; }

private:
    struct sigaction m_old {};
    // True only once m_old holds the earlier action, so the destructor never restores an unfilled
    // one.
    bool m_installed = false;
};

// --- the options ---

struct RangeOptions {
    QString range;
    int port = 80;
    int jobs = kDefaultProbeJobs;
    std::optional<int> timeoutMs; // empty: the link's probe time-out
    bool all = false;
    bool force = false;
    bool json = false;
};

// Empty for text that is not a number, overflows int or lies outside low to high, both ends
// included: with 1 to 65535, "0" and "65536" are refused.
std::optional<int> wholeIn(const QString& text, int low, int high) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high) {
        return std::nullopt;
    }
    return n;
}

// Reads the words after "discover"; an error text when one is off.
std::optional<QString> readOptions(QStringList args, RangeOptions& out) {
    // Values are kept as text until all words are read, so an unknown or repeated option is
    // reported before a number out of range.
    std::optional<QString> range, port, jobs, timeout;
    const std::pair<QString, std::optional<QString>*> valued[] = {
        {QStringLiteral("--range"), &range},
        {QStringLiteral("--port"), &port},
        {QStringLiteral("--jobs"), &jobs},
        {QStringLiteral("--timeout"), &timeout},
    };
    const std::pair<QString, bool*> flags[] = {
        {QStringLiteral("--all"), &out.all},
        {QStringLiteral("--force"), &out.force},
        {QStringLiteral("--json"), &out.json},
    };
    while (!args.isEmpty()) {
        bool taken = false;
        for (const auto& [name, slot] : valued) {
            // Noted before takeValue fills the slot, since afterwards a first and a second use
            // look the same.
            const bool had = slot->has_value();
            QString error;
            if (takeValue(args, 0, name, *slot, error)) {
                if (!error.isEmpty()) {
                    return error;
                }
                if (had) {
                    return name + QStringLiteral(" given twice");
                }
                taken = true;
                break;
            }
        }
        // When a valued option took the last words, args is empty here; testing taken first keeps
        // args.first() from being called on an empty list.
        for (const auto& [name, flag] : flags) {
            if (!taken && args.first() == name) {
                *flag = true;
                args.removeFirst();
                taken = true;
            }
        }
        if (!taken) {
            return QStringLiteral("unknown argument \"%1\"").arg(args.first());
        }
    }
    out.range = range.value_or(QString());
    if (port) {
        const auto n = wholeIn(*port, 1, 65535);
        if (!n) {
            return QStringLiteral("--port wants a whole number from 1 to 65535");
        }
        out.port = *n;
    }
    if (jobs) {
        const auto n = wholeIn(*jobs, 1, kMostJobs);
        if (!n) {
            return QStringLiteral("--jobs wants a whole number from 1 to %1").arg(kMostJobs);
        }
        out.jobs = *n;
    }
    if (timeout) {
        // A refused number leaves timeoutMs empty, which alone would mean "not given"; the check
        // right after tells the two apart.
        out.timeoutMs = wholeIn(*timeout, 1, kMostTimeoutMs);
        if (!out.timeoutMs) {
            return QStringLiteral("--timeout wants a whole number of milliseconds from 1 to %1")
                .arg(kMostTimeoutMs);
        }
    }
    return std::nullopt;
}

// --- the output ---

// Holds each result until every address before it is done, so lines come out in address
// order while the search still runs.
class OrderedPrinter {
public:
    // Keeps a reference to the options, so they must outlive the printer. There is one slot per
    // address, which makes result.index a direct position.
    OrderedPrinter(std::size_t total, const RangeOptions& options, Streams io)
        : m_results(total), m_options(options), m_io(io) {}

    void add(const ProbeResult& result) {
        // With results arriving as 2, 0, 1: 2 is held, 0 prints at once, then 1 prints and
        // releases 2. Unwanted results also move m_next on, so they hold nothing back.
        m_results[result.index] = result;
        while (m_next < m_results.size() && m_results[m_next]) {
            print(*m_results[m_next++]);
        }
    }

    // The end of the search, finished or stopped: what is still held goes out, and the JSON
    // array of everything wanted.
    void finish() {
        // A stopped search can leave gaps, which add() would wait on; here they are skipped and
        // the results beyond them printed.
        for (; m_next < m_results.size(); ++m_next) {
            if (m_results[m_next]) {
                print(*m_results[m_next]);
            }
        }
        // The array is built only now, from all slots, and is written even when empty.
        if (m_options.json) {
            ojson array = ojson::array();
            for (const auto& result : m_results) {
                if (result && wanted(*result)) {
                    ojson item = ojson::object();
                    item["address"] = result->addressText().toStdString();
                    item["state"] = toText(result->state).toStdString();
                    array.push_back(std::move(item));
                }
            }
            m_io.out << jsonText(array) << std::endl;
        }
    }

private:
    bool wanted(const ProbeResult& result) const {
        return m_options.all || result.state == ProbeState::Gateway;
    }

    // Silent in JSON mode, so standard output carries the array from finish() and no text lines.
    void print(const ProbeResult& result) {
        if (m_options.json || !wanted(result)) {
            return;
        }
        QString line = result.addressText();
        if (m_options.all) {
            line += QLatin1Char('\t') + toText(result.state);
        }
        // std::endl flushes each line, so a reader on a pipe sees it while the search still runs.
        m_io.out << line.toStdString() << std::endl;
    }

    std::vector<std::optional<ProbeResult>> m_results;
    std::size_t m_next = 0;
    const RangeOptions& m_options;
    Streams m_io;
};

} // namespace

bool wantsRange(const QStringList& args) {
    for (const QString& word : args) {
        if (word == QLatin1String("--range") || word.startsWith(QLatin1String("--range="))) {
            return true;
        }
    }
    return false;
}

int runDiscoverRange(const QStringList& args, Streams io) {
    RangeOptions options;
    if (const auto error = readOptions(args, options)) {
        return usageError(io, *error, {discoverVerbs()});
    }
    const AddressRange range =
        parseAddressRange(options.range, options.force ? RangeForce::Yes : RangeForce::No);
    // A malformed range gets the usage text. The others are well formed and get the reason alone,
    // with --force offered just where it can help: not for TooLarge.
    switch (range.refusal) {
    case RangeRefusal::None:
        break;
    case RangeRefusal::Malformed:
        return usageError(io, refusalText(range), {discoverVerbs()});
    case RangeRefusal::TooLarge:
        printError(io.err, refusalText(range));
        return kExitUsage;
    case RangeRefusal::Large:
    case RangeRefusal::NotPrivate:
        printError(io.err, refusalText(range) + QStringLiteral(": add --force to search it"));
        return kExitUsage;
    }
    const auto timing = timingFromEnvironment();
    if (!timing) {
        return usageError(io, timing.error(), {discoverVerbs()});
    }

    ProbeSettings settings;
    settings.port = options.port;
    settings.jobs = options.jobs;
    // A --timeout value is used as given; without it the wait comes from the environment's timing.
    settings.timeout =
        options.timeoutMs ? std::chrono::milliseconds(*options.timeoutMs) : timing->probeTimeout;
    RangeProber prober(range.addresses, settings);
    OrderedPrinter printer(prober.total(), options, io);
    QObject::connect(&prober, &RangeProber::probed,
                     [&printer](const ProbeResult& result) { printer.add(result); });

    // Declared before the notifier, so the notifier is destroyed first and never watches a closed
    // descriptor.
    const InterruptPipe interrupt;
    QEventLoop loop;
    QObject::connect(&prober, &RangeProber::finished, &loop, &QEventLoop::quit);
    std::optional<QSocketNotifier> ctrlC;
    if (interrupt.readEnd() >= 0) {
        ctrlC.emplace(interrupt.readEnd(), QSocketNotifier::Read);
        QObject::connect(&*ctrlC, &QSocketNotifier::activated, &prober, &RangeProber::stop);
    }
    prober.start();
    // If the search ends within start(), the quit signal has come before the loop runs and has no
    // effect; exec() would then wait for an end that is already past.
    if (prober.running()) {
        loop.exec();
    }
    printer.finish();
    // What was found is already printed by now; the failure status tells a script the list is
    // incomplete.
    if (prober.stopped()) {
        printError(io.err, QStringLiteral("interrupted: %1 of %2 addresses probed")
                               .arg(prober.done())
                               .arg(prober.total()));
        return kExitFailure;
    }
    // Finding nothing is a notice only, and the status stays kExitOk.
    if (prober.gateways() == 0) {
        printError(io.err, QStringLiteral("no gateway answered on port %1 in %2 (%3 addresses)")
                               .arg(options.port)
                               .arg(options.range)
                               .arg(prober.total()));
    }
    return kExitOk;
}

} // namespace zelvo::cli
