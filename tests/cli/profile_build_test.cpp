// zelvo-cli profile build, run as a child process.
#include "profile_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// Runs the zelvo-cli binary as a child process and judges `profile build` from outside: by exit
// code, by both output streams and by the files it leaves. Each test gives cli() a temporary
// directory of its own as working directory, then compares the CliRun it returns and reads the
// written tables back with readFile(). The tests expect exit code 0 for success, 1 for a workbook
// or output that fails and 2 for wrong arguments. A run that yields no exit code keeps the initial
// -1, which matches none of these.
struct CliRun {
    int code = -1;
    QString out, err;
};

// Blocks for up to 60 s. On a timeout the child is killed and given 5 s to end, so that QProcess
// is not destroyed with a running child, and the result keeps code -1 and empty texts.
// waitForFinished() is also false when the program could not be started, so a wrong path ends the
// same way.
CliRun cli(const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(QStringLiteral(ZELVO_CLI_PATH), args);
    CliRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    // A crash becomes -2, because exitCode() means nothing unless the process ended normally.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file that cannot be opened reads as empty, so a missing output shows up as size 0 in the size
// checks.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray golden(const char* name) {
    return readFile(QStringLiteral(ZELVO_TEST_DATA "/") + name);
}

TEST(CliProfileBuild, GoldenWorkbooksWithDefaultNames) {
    // Both formats are held against the same golden files, so the two workbooks must give
    // byte-identical tables. The directory is new in each pass, so the second cannot succeed on
    // files left by the first.
    for (const char* name : {"example-profile.xlsx", "example-profile.ods"}) {
        QTemporaryDir dir;
        const CliRun r =
            cli({"profile", "build", QStringLiteral(ZELVO_TEST_DATA "/") + name}, dir.path());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The workbook lies in the test data folder but the outputs are looked up in `dir`:
        // default names go to the working directory, not beside the workbook.
        EXPECT_EQ(readFile(dir.filePath("example-profile.profile.bin")),
                  golden("example-profile.profile.bin"));
        EXPECT_EQ(readFile(dir.filePath("example-profile.language.bin")),
                  golden("example-profile.language.bin"));
        EXPECT_EQ(r.out.count('\n'), 1);
        EXPECT_TRUE(r.out.contains("440 bytes, 22 rows")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("326 bytes, 2 languages x 3 texts")) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
    }
}

TEST(CliProfileBuild, OutputNamesFromOptions) {
    QTemporaryDir dir;
    const QString wb = dir.filePath("pump.v2.xlsx");
    ASSERT_TRUE(writeFile(wb, writeXlsx(smallBook().sheets)));
    // The relative "lang.bin" resolves against the child's working directory and the absolute path
    // is taken as given, so both files land in `dir`.
    const CliRun r =
        cli({"profile", "build", wb, "-l", "lang.bin", "-o", dir.filePath("p.bin")}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("p.bin")).size(), 260);
    EXPECT_EQ(readFile(dir.filePath("lang.bin")).size(), 6 + 80);
    // A folder that does not exist: a clear message, exit 1.
    const CliRun w = cli({"profile", "build", wb, "-o", dir.filePath("none/p.bin")}, dir.path());
    EXPECT_EQ(w.code, 1);
    EXPECT_TRUE(w.err.contains("cannot write")) << w.err.toStdString();
    // Defaults take the name without its last extension.
    const CliRun d = cli({"profile", "build", wb}, dir.path());
    ASSERT_EQ(d.code, 0);
    // For "pump.v2.xlsx" just ".xlsx" goes; cutting at the first dot would give
    // "pump.profile.bin".
    EXPECT_TRUE(QFile::exists(dir.filePath("pump.v2.profile.bin")));
    EXPECT_TRUE(QFile::exists(dir.filePath("pump.v2.language.bin")));
}

TEST(CliProfileBuild, ProfileFailureWritesNothing) {
    QTemporaryDir dir;
    ProfileBook book = smallBook();
    book.setDevice("Baud rate", 115200);
    ASSERT_TRUE(writeFile(dir.filePath("bad.ods"), writeOds(book.sheets)));
    const CliRun r = cli({"profile", "build", "bad.ods"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(profile::kFileError + "\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        "Sheet \"Device\", row 2, column \"Value\" (\"Baud rate\"): 115200 does not fit"));
    // The language sheet of this book is sound, yet its table is not written either: a failed
    // profile stops both outputs.
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.profile.bin")));
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.language.bin")));

    const CliRun missing = cli({"profile", "build", "nothing.xlsx"}, dir.path());
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(profile::kUnreadable));
    EXPECT_TRUE(missing.err.contains("\"nothing.xlsx\": cannot open the file"))
        << missing.err.toStdString();
}

TEST(CliProfileBuild, LanguageFailureKeepsTheProfile) {
    QTemporaryDir dir;
    ProfileBook book = smallBook();
    // Sheets are found by name, so renaming this one breaks the language table and leaves the
    // profile table intact.
    book.sheet("Language").name = "Lang";
    ASSERT_TRUE(writeFile(dir.filePath("b.xlsx"), writeXlsx(book.sheets)));
    const CliRun r = cli({"profile", "build", "b.xlsx"}, dir.path());
    EXPECT_EQ(r.code, 1);
    // 260 bytes is the size the undamaged small book gives in OutputNamesFromOptions, so the
    // profile was written in full despite exit code 1.
    EXPECT_EQ(readFile(dir.filePath("b.profile.bin")).size(), 260);
    EXPECT_FALSE(QFile::exists(dir.filePath("b.language.bin")));
    EXPECT_TRUE(r.err.contains(profile::kLanguageUnreadable));
    EXPECT_TRUE(r.err.contains("no sheet \"Language\""));
}

TEST(CliProfileBuild, UsageErrors) {
    QTemporaryDir dir;
    // "a.xlsx" does not exist in `dir`, yet the expected code is 2 and not 1: arguments are judged
    // before a workbook is opened.
    const std::vector<QStringList> cases = {{"profile"},
                                            {"profile", "make"},
                                            {"profile", "build"},
                                            {"profile", "build", "a.xlsx", "b.xlsx"},
                                            {"profile", "build", "a.xlsx", "-o"},
                                            {"profile", "build", "a.xlsx", "--fast"},
                                            {"no-such-command"}};
    for (const QStringList& args : cases) {
        const CliRun r = cli(args, dir.path());
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Help that was asked for goes to standard output with code 0, while the cases above get their
    // usage text on standard error.
    const CliRun help = cli({"--help"}, dir.path());
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("profile build WORKBOOK [-o PROFILE] [-l LANGUAGE]"));
    const CliRun version = cli({"--version"}, dir.path());
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith("zelvo-cli "));
}

} // namespace
