// Pace of a table transfer over the pseudo-terminal with the real 0.1 s pause between chunks:
// a 1,000-variable profile table (20,000 bytes, 100 chunks) and the largest language table
// (100,406 bytes, 503 chunks), each against the simulated gateway. The total should stay
// within 2% of the pauses plus the time the exchanges themselves take.
//
//   profile_upload_bench [--language-bytes N] [--profile-bytes N]
//
// The full run takes about a minute; a smaller --language-bytes gives a shorter one.
#include "zelvo/link/link.h"
#include "settings/sequences/profile_upload.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace zelvo;
using std::chrono::milliseconds;

// The sender does not look inside a table: plain bytes of the right length serve.
QByteArray tableOf(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) & 0xff);
    return bytes;
}

struct Figures {
    int chunks = 0;
    double totalMs = 0;
    double wireMs = 0;         // from sending a chunk to its acknowledgement, summed
    double pauseMs = 0;        // the pauses as measured
    double nominalPauseMs = 0; // (chunks - 1) x the pause: none follows the last chunk
    double worstWireMs = 0;
    double worstPauseOverMs = 0; // largest overshoot of one pause
};

Figures measure(Link& link, const QByteArray& table, const QString& dest) {
    const milliseconds pause = link.timing().chunkPause;
    Figures f;
    QElapsedTimer clock;
    qint64 exchangeStart = 0; // ns: when the current chunk's exchange began
    settings::TableHooks hooks;
    hooks.starting = [&](const QString&, int count, qsizetype) {
        f.chunks = count;
        exchangeStart = clock.nsecsElapsed();
    };
    hooks.acknowledged = [&](const settings::ChunkAck&) {
        const double ms = double(clock.nsecsElapsed() - exchangeStart) / 1e6;
        f.wireMs += ms;
        f.worstWireMs = std::max(f.worstWireMs, ms);
    };
    hooks.pause = [&](milliseconds d) {
        const qint64 begin = clock.nsecsElapsed();
        settings::pauseWithoutInput(d); // the sender's own default wait
        exchangeStart = clock.nsecsElapsed();
        const double ms = double(exchangeStart - begin) / 1e6;
        f.pauseMs += ms;
        f.worstPauseOverMs = std::max(f.worstPauseOverMs, ms - double(d.count()));
    };
    clock.start();
    const settings::TableResult result = settings::sendTable(
        link, CompiledTable{table, QStringLiteral("C:/bench/pump.xlsx")}, dest, 1, pause, hooks);
    f.totalMs = double(clock.nsecsElapsed()) / 1e6;
    f.nominalPauseMs = double(f.chunks - 1) * double(pause.count());
    if (result.end != settings::TableEnd::Acknowledged) {
        std::fprintf(stderr, "%s: not acknowledged after %d chunks: %s\n", qPrintable(dest),
                     result.acknowledged, qPrintable(settings::toText(result.end)));
        std::exit(1);
    }
    return f;
}

void report(const char* what, qsizetype bytes, const Figures& f) {
    const double expected = f.nominalPauseMs + f.wireMs;
    std::printf("%s: %lld bytes, %d chunks\n", what, static_cast<long long>(bytes), f.chunks);
    std::printf("  total                      %10.1f ms\n", f.totalMs);
    std::printf("  n x 0.1 s                  %10.1f ms\n", f.chunks * 100.0);
    std::printf(
        "  (n-1) x 0.1 s (pauses)     %10.1f ms   measured %.1f ms, worst overshoot %.2f ms\n",
        f.nominalPauseMs, f.pauseMs, f.worstPauseOverMs);
    std::printf("  wire (sum of exchanges)    %10.1f ms   %.2f ms a chunk, worst %.2f ms\n",
                f.wireMs, f.wireMs / f.chunks, f.worstWireMs);
    std::printf("  rest                       %10.1f ms\n", f.totalMs - f.pauseMs - f.wireMs);
    std::printf("  total / (pauses + wire)    %10.4f   (goal: at most 1.02)\n",
                f.totalMs / expected);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qsizetype profileBytes = 20000;
    qsizetype languageBytes = 100406;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const qsizetype value = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--profile-bytes") && value > 0) {
            profileBytes = value;
        } else if (args[i] == QLatin1String("--language-bytes") && value > 0) {
            languageBytes = value;
        } else {
            std::fprintf(stderr, "usage: profile_upload_bench [--profile-bytes N] "
                                 "[--language-bytes N]\n");
            return 2;
        }
    }

    sim::Options options;
    options.websocket = false;
    sim::SimulatedGateway gateway(options);
    if (const sim::Result<> started = gateway.start(); !started) {
        std::fprintf(stderr, "simulated gateway: %s\n", qPrintable(started.error()));
        return 1;
    }
    Link link(Timing{}); // the real pauses and time-outs
    link.setConsole([](const QString&) {});
    if (link.openSerialPath(gateway.ptyPath()).failed()) {
        std::fprintf(stderr, "cannot open the pseudo-terminal\n");
        return 1;
    }
    const QByteArray profile = tableOf(profileBytes);
    const QByteArray language = tableOf(languageBytes);
    const Figures p = measure(link, profile, settings::kProfileDest);
    report("profile table", profile.size(), p);
    const Figures l = measure(link, language, settings::kLanguageDest);
    report("language table", language.size(), l);
    Figures both;
    both.chunks = p.chunks + l.chunks;
    both.totalMs = p.totalMs + l.totalMs;
    both.wireMs = p.wireMs + l.wireMs;
    both.pauseMs = p.pauseMs + l.pauseMs;
    both.nominalPauseMs = p.nominalPauseMs + l.nominalPauseMs;
    both.worstWireMs = std::max(p.worstWireMs, l.worstWireMs);
    both.worstPauseOverMs = std::max(p.worstPauseOverMs, l.worstPauseOverMs);
    report("both tables", profile.size() + language.size(), both);
    const bool ok = both.totalMs / (both.nominalPauseMs + both.wireMs) <= 1.02;
    return ok ? 0 : 1;
}
