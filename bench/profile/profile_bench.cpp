// Compiling a large profile workbook: 1,000 variables over the five sections and a 250 x 10
// language sheet, in both formats. Goal: under 30 ms for both tables.
//
//   profile_bench [--write-workbooks DIR] [benchmark flags]
// With --write-workbooks the two workbooks are also saved in DIR (as bench.xlsx and bench.ods),
// for compare.py, which times Python's loaders on the same files.
#include "profile_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

ProfileBook largeBook() {
    const char* funcs[] = {"Holding regs(3,16)", "Input regs(4)", "Coils(1,15)"};
    const char* masks[] = {"INT16", "UINT16", "Bit 3", "Float (AB CD)"};
    const char* units[] = {"Celsius", "bar", "NONE", "kiloWatt hour"};
    std::vector<std::vector<WCell>> lists(5);
    std::vector<Var> vars;
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("Variable %1").arg(i);
        // The names are dealt out in turn, so each of the five sections gets 200: variables 0, 5,
        // 10 and so on go to the first.
        lists[size_t(i % 5)].push_back(name);
        // The differing moduli mix the field values. Variable 7, for example, gets "Input
        // regs(4)", "Float (AB CD)", READ/WRITE, register 1007, the range -7 to 21, the unit
        // "kiloWatt hour" and, as 7 % 7 is 0, the log kind "Event".
        vars.push_back(Var{.name = name,
                           .func = funcs[i % 3],
                           .psw = i % 2 ? "READ/WRITE" : "HIDDEN",
                           .rw = "READ",
                           .mask = masks[i % 4],
                           .hr = 1000 + i,
                           .min = -i,
                           .max = i * 3,
                           .dec = "#0.0",
                           .unit = units[i % 4],
                           .log = i % 7 ? "Normal" : "Event",
                           .shortDesc = QStringLiteral("v%1").arg(i),
                           .desc = i % 3 ? i : 0,
                           .emum = i % 11});
    }
    ProfileBook book = makeBook(lists, vars);
    WRow title = {"Name"};
    for (int j = 0; j < 10; ++j)
        title.push_back(QStringLiteral("Language %1").arg(j));
    // The title row comes first, then 250 text rows. Each row has 11 cells, the name and ten
    // languages, so the columns line up with the titles.
    std::vector<WRow> rows = {title};
    for (int k = 0; k < 250; ++k) {
        WRow row = {QStringLiteral("text%1").arg(k)};
        for (int j = 0; j < 10; ++j)
            row.push_back(QStringLiteral("Translation of text %1 in language %2").arg(k).arg(j));
        rows.push_back(row);
    }
    // Replaces whatever rows makeBook gave this sheet.
    book.sheet("Language").rows = rows;
    return book;
}

struct Files {
    // Removes the directory and both workbooks when destroyed, so this object must outlive the
    // benchmarks that read them.
    QTemporaryDir dir;
    QString xlsx, ods;
    Files() {
        // Both files come from one book, so the two formats are timed on the same content.
        const ProfileBook book = largeBook();
        xlsx = dir.filePath("bench.xlsx");
        ods = dir.filePath("bench.ods");
        writeFile(xlsx, writeXlsx(book.sheets));
        writeFile(ods, writeOds(book.sheets));
    }
};

Files& files() {
    // Created on the first call and kept until the program ends. The library may call a benchmark
    // function several times, and the workbooks are still written only once, outside the timed
    // loop.
    static Files f;
    return f;
}

// A workbook that does not compile here is a broken benchmark, not a measurement.
QByteArray built(const Expected<CompiledTable, ProfileError>& table) {
    if (!table) {
        std::cerr << table.error().text.toStdString() << "\n"
                  << table.error().detail.toStdString() << "\n";
        std::abort();
    }
    return table.value().bytes;
}

void buildBoth(benchmark::State& state, const QString& path) {
    qsizetype bytes = 0;
    for (auto _ : state) {
        // A fresh compiler for each iteration, so no state from the previous one can shorten the
        // work.
        LoadMyProfile compiler;
        const QByteArray profile = built(compiler.compile(path));
        // No path is passed here: the language table comes from the workbook given to compile, so
        // that call must come first on the same object.
        const QByteArray language = built(compiler.compileLanguage());
        bytes = profile.size() + language.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["table_bytes"] = double(bytes);
}

void BM_BuildXlsx(benchmark::State& state) {
    buildBoth(state, files().xlsx);
}
void BM_BuildOds(benchmark::State& state) {
    buildBoth(state, files().ods);
}
BENCHMARK(BM_BuildXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The flag counts only with a word after it. Both are taken out of the list handed to the
        // library, and the benchmarks still run after the workbooks are saved.
        if (std::strcmp(argv[i], "--write-workbooks") == 0 && i + 1 < argc) {
            const QDir out(QString::fromLocal8Bit(argv[++i]));
            const ProfileBook book = largeBook();
            if (!writeFile(out.filePath("bench.xlsx"), writeXlsx(book.sheets)) ||
                !writeFile(out.filePath("bench.ods"), writeOds(book.sheets))) {
                std::cerr << "cannot write the workbooks\n";
                return 1;
            }
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
