// Link benchmarks: reply decoding (also of hostile replies), the wire writer, a serial exchange.
#include "zelvo/link/json_read.h"
#include "zelvo/link/link.h"
#include "zelvo/link/snapshot.h"
#include "zelvo/link/wire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#ifdef ZELVO_BENCH_WITH_SIM
#include "zelvo/sim/gateway.h"
#endif

namespace {

using zelvo::ojson;

// A command 11 reply of `count` controllers, all chunks one after another, as the serial
// link delivers it.
QString controllerListText(int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        ojson controller = ojson::object();
        // The braces sit inside a string value, so whoever splits the joined objects in this text
        // meets braces that are not JSON structure.
        controller["unit_name"] = "Controller " + std::to_string(i) + " {{hall}}";
        controller["serial_number"] = "SN-" + std::to_string(100000 + i);
        controller["emulated"] = i % 7 == 0;
        controller["online"] = i % 5 != 0;
        // Controllers 0, 9, 18 and so on carry a large negative port number and the others 0 to 5,
        // so the decoder reads both kinds.
        controller["com_port"] = i % 9 == 0 ? -1062731510 : i % 6;
        controller["device_addr"] = i % 32 + 1;
        controller["device_id"] = "C1-" + std::to_string(200000 + i);
        controller["build"] = "2.3.7";
        controller["packet_recv"] = 1520 + i;
        controller["packet_sent"] = 1518 + i;
        controller["status_code"] = 0;
        // Each controller travels in a chunk of its own, numbered from 1: with a count of 250, i =
        // 0 gives chunk 1 of 250 and i = 249 gives chunk 250 of 250.
        ojson arg = ojson::object();
        arg["chunk_num"] = count;
        arg["chunk_index"] = i + 1;
        arg["controllers"] = ojson::array({controller});
        text += QString::fromStdString(zelvo::makeCommand(11, arg).dump());
    }
    // One line end closes the whole reply; between the chunks there is no separator.
    return text + QStringLiteral("\r\n");
}

void BM_JsonDecodeChunk250(benchmark::State& state) {
    const QString text = controllerListText(250);
    for (auto _ : state) {
        auto list = zelvo::JsonDecodeChunk(text, [](const QString&) {});
        // A decode that lost chunks would look fast, so a short list ends the benchmark as an
        // error.
        if (!list || list->entries.size() != 250) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(list);
    }
    // The size counts QString characters; the text is pure ASCII, so this equals the bytes of the
    // reply.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_JsonDecodeChunk250)->Unit(benchmark::kMicrosecond);

// Hostile record replies: each must be read or refused well within a second.
std::string manyMembers(int count) {
    std::string text = R"({"cmd": 19, "arg": {)";
    for (int i = 0; i < count; ++i) {
        text += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": " + std::to_string(i);
    }
    return text + "}}";
}

// The brackets balance, 3 levels giving [[[]]], so the text is well-formed JSON and depth is the
// only ground for refusing it.
std::string deeplyNested(int levels) {
    return R"({"cmd": 19, "arg": {"x": )" + std::string(static_cast<size_t>(levels), '[') +
           std::string(static_cast<size_t>(levels), ']') + "}}";
}

// The largest reply the link lets through, as small values: the most elements per byte.
// Refused once it holds more values than any reply may.
std::string largestReplyOfZeros() {
    constexpr size_t kBytes = 4 * 1024 * 1024;
    std::string text = R"({"cmd": 19, "arg": {"x": [0)";
    // Each further zero costs two bytes. The loop leaves room for the three closing characters,
    // and the text ends 2 bytes short of 4 MiB with about 2.1 million zeros.
    while (text.size() + 2 < kBytes - 4) {
        text += ",0";
    }
    return text + "]}}";
}

// The caller states whether the text must decode; a wrong acceptance stops the run just as a wrong
// refusal does. The text arrives ready-made, so building it is not timed.
void readReply(benchmark::State& state, const std::string& text, bool decodes) {
    for (auto _ : state) {
        zelvo::JsonRead read = zelvo::readJson(text);
        if (read.value.has_value() != decodes) {
            state.SkipWithError("unexpected outcome");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ReadJson50000Members(benchmark::State& state) {
    readReply(state, manyMembers(50000), true);
}
BENCHMARK(BM_ReadJson50000Members)->Unit(benchmark::kMillisecond);

void BM_ReadJsonNested80000Levels(benchmark::State& state) {
    readReply(state, deeplyNested(80000), false);
}
BENCHMARK(BM_ReadJsonNested80000Levels)->Unit(benchmark::kMillisecond);

void BM_ReadJsonLargestReplyOfZeros(benchmark::State& state) {
    readReply(state, largestReplyOfZeros(), false);
}
BENCHMARK(BM_ReadJsonLargestReplyOfZeros)->Unit(benchmark::kMillisecond);

void BM_WireWriterCmd12(benchmark::State& state) {
    const auto list = zelvo::JsonDecodeChunk(controllerListText(3), [](const QString&) {});
    // Built once ahead of the loop, so only turning the request into text is timed.
    const ojson request = zelvo::UpdateDevice(*list, 1, zelvo::kEraseNone, 0);
    for (auto _ : state) {
        std::string text = zelvo::writeWire(request);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WireWriterCmd12);

#ifdef ZELVO_BENCH_WITH_SIM
// One serial exchange with the simulated gateway over a pseudo-terminal, real timing. The
// figure of interest is the time beyond the two 10 ms pauses every try makes.
void BM_SerialExchange(benchmark::State& state) {
    zelvo::sim::SimulatedGateway gateway;
    if (const zelvo::sim::Result<> started = gateway.start(); !started) {
        state.SkipWithError(qPrintable(started.error()));
        return;
    }
    const zelvo::Timing timing; // the real pauses and time-outs
    zelvo::Link link(timing);
    if (link.openSerialPath(gateway.ptyPath()).failed()) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    // Taken from the timing in use, so the subtraction follows the configured pause: two pauses of
    // 10 ms make 20, and an exchange of 20.8 ms is recorded as 0.8.
    const double pausesMs = 2.0 * double(timing.serialPause.count());
    const QByteArray request = zelvo::fixedRequest(13);
    std::vector<double> beyond;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const zelvo::Reply reply = link.WriteCmd(request);
        // Read before the reply is tested, so the checks below stay out of the figure.
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!reply) {
            state.SkipWithError("no reply");
            break;
        }
        beyond.push_back(ms - pausesMs);
    }
    // Empty when the very first exchange failed; the indexing and back() below need at least one
    // sample.
    if (beyond.empty()) {
        return;
    }
    std::sort(beyond.begin(), beyond.end());
    state.counters["median_beyond_pauses_ms"] = beyond[beyond.size() / 2];
    // Multiplying before dividing keeps the integer index exact: 200 samples give index 180, and
    // the median above uses index 100. Both stay below the size for any non-empty list.
    state.counters["p90_beyond_pauses_ms"] = beyond[beyond.size() * 9 / 10];
    state.counters["max_beyond_pauses_ms"] = beyond.back();
}
// The fixed count gives the percentiles 200 samples; otherwise the library would choose the number
// of iterations itself.
BENCHMARK(BM_SerialExchange)->Iterations(200)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left besides the
    // program name is a mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
