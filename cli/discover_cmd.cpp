// zelvo-cli discover: the gateways an mDNS search finds, one line each, as the device
// selection page would list them, in natural order of their names.
#include "commands.h"
#include "connection.h"
#include "gateway_search.h"
#include "settings/fields/visible_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zelvo::cli {

namespace {

// Handles two searches under one verb: --range anywhere in the arguments hands all of them to the
// address search before a word is read, and otherwise the mDNS search runs here. The mDNS path
// checks the seconds and the link's waits first, then searches, prints to standard output and
// sends notices to standard error. A search that ran but found nothing still ends with kExitOk;
// one that could not run ends with kExitFailure.
const Verb kDiscoverVerbs[] = {
    {"discover",
     "discover [--seconds N]\n"
     "discover --range RANGE [--port N] [--jobs N] [--timeout MS] [--all] [--force] [--json]",
     "Searches the network by mDNS for N seconds (5 by default) and prints each gateway found\n"
     "as NAME<TAB>ADDRESS[:PORT], as the device selection page lists it. With --range, probes\n"
     "each address of RANGE (CIDR blocks, spans A-B, comma lists) instead: a TCP connect and a\n"
     "WebSocket handshake, closed at once, never a login; prints ADDRESS[:PORT] per gateway.\n"},
};

constexpr int kDefaultSeconds = 5;
constexpr int kMaxSeconds = 3600;

} // namespace

// The span points at a static array, so callers may keep it; the address search shows the same
// entry in its usage errors.
std::span<const Verb> discoverVerbs() {
    return kDiscoverVerbs;
}

int runDiscover(const QStringList& argsIn, Streams io) {
    if (wantsRange(argsIn)) {
        return runDiscoverRange(argsIn, io);
    }
    QStringList args = argsIn;
    int seconds = kDefaultSeconds;
    // Each round takes one option with its value, so with --seconds given twice the last one
    // counts. A trailing --seconds with no value matches neither form and is reported as an
    // unknown argument.
    while (!args.isEmpty()) {
        const QString word = args.takeFirst();
        QString value;
        if (word == QLatin1String("--seconds") && !args.isEmpty()) {
            value = args.takeFirst();
        } else if (word.startsWith(QLatin1String("--seconds="))) {
            // 10 is the length of "--seconds=", so "--seconds=30" leaves "30".
            value = word.mid(10);
        } else {
            return usageError(io, QStringLiteral("unknown argument \"%1\"").arg(word),
                              {kDiscoverVerbs});
        }
        bool ok = false;
        seconds = value.toInt(&ok);
        // toInt clears ok for empty text, for non-numbers and on overflow, so "--seconds=" ends
        // here too.
        if (!ok || seconds < 1 || seconds > kMaxSeconds) {
            return usageError(
                io, QStringLiteral("--seconds wants a whole number from 1 to %1").arg(kMaxSeconds),
                {kDiscoverVerbs});
        }
    }
    const auto timing = timingFromEnvironment();
    if (!timing) {
        return usageError(io, timing.error(), {kDiscoverVerbs});
    }

    // A gateway without an IPv4 address is named on standard error at once.
    const Expected<FoundGateways, QString> found =
        searchGateways(seconds, *timing, [io](const QString& name) {
            printError(io.err, QStringLiteral("%1 has no IPv4 address; not listed").arg(name));
        });
    if (!found) {
        printError(io.err, found.error());
        return kExitFailure;
    }
    for (const auto& [name, address] : *found)
        io.out << (settings::visibleText(name) + QLatin1Char('\t') + settings::visibleText(address))
                      .toStdString()
               << "\n";
    // Flushed before the notice below, so the list is out before anything more goes to standard
    // error.
    io.out << std::flush;
    if (found->empty()) {
        printError(io.err,
                   QStringLiteral("no gateway found in %1 s. It may be on another subnet or "
                                  "VLAN, a firewall may block mDNS (UDP port 5353), or the "
                                  "wrong network adapter is in use; reach it by address "
                                  "with --ws HOST[:PORT].")
                       .arg(seconds));
    }
    return kExitOk;
}

} // namespace zelvo::cli
