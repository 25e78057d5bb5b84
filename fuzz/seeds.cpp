// Writes the seed corpora of the workbook fuzz targets: the example workbooks and workbooks of
// the test writer as entry lists (see input.h), plus hostile shapes written with repeats.
#include "profile_support.h"

#include <QDir>
#include <QFile>
#include <iostream>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The reverse of splitEntries(). The newline after the data is the one the next marker needs in
// front of it, so the splitter leaves it out of the body; after the last entry it stays in.
QByteArray asEntries(const QByteArray& archive) {
    QByteArray out;
    for (const auto& [name, data] : unzipEntries(archive))
        out += "@@ " + name.toUtf8() + "\n" + data + "\n";
    return out;
}

// The marks are written unexpanded and pass through the archive helpers as ordinary bytes; they
// grow only when a fuzz target reads the seed. Count 100000 with "<text:span>" takes 20 bytes here
// and becomes 1,100,000 there. The piece must not hold a closing mark, which would end the repeat
// early.
QByteArray repeat(int count, const QByteArray& piece) {
    return "\x02" + QByteArray::number(count) + "\x03" + piece + "\x04";
}

// mkpath(".") creates the corpus folder itself if needed, so main() need not prepare the output
// tree.
bool put(const QDir& dir, const QString& name, const QByteArray& bytes) {
    return dir.mkpath(QStringLiteral(".")) && writeFile(dir.filePath(name), bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds EXAMPLES_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir examples(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QDir xlsx(out.filePath("xlsx_reader")), ods(out.filePath("ods_reader")),
        profile(out.filePath("profile"));
    // Gathers write failures, so one failed seed still lets the later ones be tried; the exit
    // status then is 1. An example that cannot be read ends the run at once.
    bool ok = true;

    std::vector<std::pair<QString, ProfileBook>> books = {{"small", smallBook()}};
    {
        // A variant with a trailing blank in a name, a decimal number, and a date and a time cell.
        ProfileBook b = smallBook();
        b.setDevice("Device name", "Pump ");
        b.set("Variable", 2, "MIN_VALUE", "10.05");
        b.sheet("Language")
            .rows.push_back({"t2", WCell::date(QDate(2024, 1, 5)), WCell::time(10, 30, 0)});
        books.emplace_back("typed", b);
    }
    for (const auto& [name, book] : books) {
        const QByteArray x = asEntries(writeXlsx(book.sheets));
        const QByteArray o = asEntries(writeOds(book.sheets));
        ok &= put(xlsx, name, x) && put(ods, name, o);
        ok &= put(profile, name + ".xlsx", "\x00" + x) && put(profile, name + ".ods", "\x01" + o);
    }
    for (const char* file : {"example-profile.xlsx", "example-profile.ods"}) {
        QFile f(examples.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            std::cerr << "cannot read " << file << "\n";
            return 1;
        }
        const QByteArray entries = asEntries(f.readAll());
        const bool isOds = QString::fromLatin1(file).endsWith(".ods");
        ok &= put(isOds ? ods : xlsx, file, entries);
        // profile_fuzz.cpp takes the format from the lowest bit of the first byte, 1 for .ods and
        // 0 for .xlsx, and reads the entries after it.
        ok &= put(profile, file, QByteArray(1, isOds ? '\x01' : '\x00') + entries);
    }

    // Depth and size shapes, a few bytes each thanks to the repeats.
    ok &= put(ods, "nested-spans",
              asEntries(odsWithTablesXml(
                  "<table:table table:name=\"S\"><table:table-row><table:table-cell><text:p>" +
                  repeat(100000, "<text:span>") + "x" + repeat(100000, "</text:span>") +
                  "</text:p></table:table-cell></table:table-row></table:table>")));
    // Only 48,000 bytes once expanded, but each element asks for 10,000 blanks, so the paragraph
    // stands for 20,000,000 characters.
    ok &= put(ods, "repeated-blanks",
              asEntries(odsWithTablesXml(
                  "<table:table table:name=\"S\"><table:table-row><table:table-cell><text:p>" +
                  repeat(2000, "<text:s text:c=\"10000\"/>") +
                  "</text:p></table:table-cell></table:table-row></table:table>")));
    // The cells carry no reference, so a reader has to count their columns, and 50,000 of them run
    // far past the 16,384 columns an .xlsx sheet can have.
    ok &= put(xlsx, "empty-cells",
              asEntries(xlsxWithSheetXml("S", "<row r=\"1\">" + repeat(50000, "<c/>") + "</row>",
                                         repeat(50000, "<si/>"))));
    return ok ? 0 : 1;
}
