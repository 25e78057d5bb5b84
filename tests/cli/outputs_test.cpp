// zelvo-cli's outputs and what it prints of outside text, run as a child process: every -o goes
// where its path leads ("-", /dev/null, a link) and nothing else is touched; names from a gateway
// or a file never reach the terminal as control or bidirectional characters.
#include "cli_runner.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

using ojson = nlohmann::ordered_json;
using zelvo::sim::SimulatedGateway;
using namespace zelvo::testing;

// No display of any kind: the report is laid out offscreen.
const CliEnv kNoDisplay = {{QStringLiteral("DISPLAY"), QString()},
                           {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                           {QStringLiteral("QT_QPA_PLATFORM"), QString()}};

// A file that can't be opened reads as empty, just like an empty one, so a caller that compares
// two results must first know that the expected one holds something.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The ASSERT ends only this helper, not the calling test, which
// is marked failed but runs on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Uses lstat, which looks at the path itself. With stat, a link would be followed and report its
// target's type, so a link that was kept could not be told from one replaced by a plain file.
bool isLink(const QString& path) {
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Shows that the device node is still there, and was not replaced by an ordinary file written or
// renamed over it.
bool isDevice(const char* path) {
    struct stat st = {};
    return ::lstat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// The text of a PDF as pdftotext gives it.
std::string pdfText(const QString& path) {
    // The last "-" sends the text to standard output. A program that can't start, runs past 30
    // seconds or exits non-zero fails the test, but the function still returns what was read,
    // possibly nothing.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0)
        << "pdftotext (poppler-utils) did not run: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// GoogleTest builds a fresh fixture for each test, so gateway state and files don't carry over
// from one test to another. Within a test they persist between CLI runs.
class Outputs : public ::testing::Test {
protected:
    // Static, because it is called while the gateway member is being initialized. The WebSocket
    // side stays off, as these tests reach the gateway by its pty.
    static zelvo::sim::Options options() {
        zelvo::sim::Options o;
        o.websocket = false;
        o.restartMs = 1;
        return o;
    }
    // A failed ASSERT here makes GoogleTest skip the test body, so tests may rely on a running
    // gateway and a usable folder.
    void SetUp() override {
        const auto started = gateway.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    // The serial option goes in front, so `args` starts with the subcommand. The pty path is read
    // on each call, after SetUp has started the gateway.
    CliResult cli(const QStringList& args) {
        return runCli(QStringList{QStringLiteral("--serial"), gateway.ptyPath()} + args,
                      cliEnvironment(QStringLiteral("10"), kNoDisplay));
    }
    QString at(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // `name` as a link to `target` (in the same folder), which holds "old".
    QString linkTo(const char* name, const char* target) {
        // The target exists with known content beforehand, so finding new content there later
        // proves a write through the link. The link stores the bare file name, which resolves in
        // the link's own folder. Link names must be unused, since QFile::link fails on an existing
        // one.
        put(at(target), "old");
        EXPECT_TRUE(QFile::link(QString::fromLatin1(target), at(name)));
        return at(name);
    }

    SimulatedGateway gateway{options()};
    QTemporaryDir dir;
};

TEST_F(Outputs, ConfigGetWritesWhereDashDevNullOrALinkLeads) {
    const CliResult printed = cli({"config", "get"});
    // Fatal, because this output is the reference for the later comparisons.
    ASSERT_EQ(printed.status, 0) << printed.err;
    ASSERT_TRUE(ojson::accept(printed.out));

    const CliResult dash = cli({"config", "get", "-o", "-"});
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, printed.out);

    const CliResult null = cli({"config", "get", "-o", "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(null.out, "");
    EXPECT_TRUE(isDevice("/dev/null"));

    const CliResult linked = cli({"config", "get", "-o", linkTo("link.json", "real.json")});
    EXPECT_EQ(linked.status, 0) << linked.err;
    // Both checks are needed: the link must survive, and the bytes must have arrived in its
    // target.
    EXPECT_TRUE(isLink(at("link.json")));
    EXPECT_EQ(readAll(at("real.json")).toStdString(), printed.out);

    // Secrets are never printed, also not through "-".
    const CliResult secrets = cli({"config", "get", "--include-secrets", "-o", "-"});
    EXPECT_EQ(secrets.status, 2);
    EXPECT_EQ(secrets.out, "");
    EXPECT_EQ(secrets.out.find("demo1234"), std::string::npos);
}

TEST_F(Outputs, ReportWritesWhereDashDevNullOrALinkLeads) {
    const CliResult html = cli({"report", "-o", "-", "--format", "html"});
    EXPECT_EQ(html.status, 0) << html.err;
    EXPECT_NE(html.out.find("<html"), std::string::npos);
    EXPECT_NE(html.out.find("Commissioning report"), std::string::npos);

    // The format name is given in capitals here, so its spelling must not matter in this form
    // either.
    const CliResult pdf = cli({"report", "-o", "-", "--format", "PDF"});
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_TRUE(pdf.out.starts_with("%PDF-"));

    const CliResult null = cli({"report", "-o", "/dev/null", "--format", "pdf"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(null.out, "");
    EXPECT_TRUE(isDevice("/dev/null"));

    // No format is named, so it has to come from the file's extension.
    const CliResult linked = cli({"report", "-o", linkTo("site.pdf", "kept.pdf")});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(isLink(at("site.pdf")));
    EXPECT_TRUE(readAll(at("kept.pdf")).startsWith("%PDF-"));

    // Without an extension to go by, the format must be named.
    for (const QStringList& args :
         {QStringList{"report", "-o", "-"}, QStringList{"report", "-o", "-", "--format", "txt"}}) {
        // The first case names no format, the second an unknown one. Both must end with status 2
        // and leave standard output empty.
        const CliResult refused = cli(args);
        EXPECT_EQ(refused.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(refused.out, "");
    }
}

TEST_F(Outputs, ProfileBuildWritesWhereDashDevNullOrALinkLeadsAndRefusesOneFileTwice) {
    const QString workbook = QStringLiteral(ZELVO_TEST_DATA "/example-profile.xlsx");
    const QByteArray profile =
        readAll(QStringLiteral(ZELVO_TEST_DATA "/example-profile.profile.bin"));
    const QByteArray language =
        readAll(QStringLiteral(ZELVO_TEST_DATA "/example-profile.language.bin"));
    // Without this, an unreadable reference file would count as empty bytes and could match an
    // empty output.
    ASSERT_FALSE(profile.isEmpty());
    // Goes to runCli directly, not through the fixture's cli(), because building a profile from a
    // workbook is run without a gateway.
    const auto build = [&](const QStringList& outputs) {
        return runCli(QStringList{"profile", "build", workbook} + outputs,
                      cliEnvironment(QStringLiteral("10")));
    };

    const CliResult dash = build({"-o", "-", "-l", at("lang.bin")});
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(QByteArray::fromStdString(dash.out), profile);
    EXPECT_EQ(readAll(at("lang.bin")), language);
    // The summary belongs on standard error: on standard output it would mix with the profile's
    // bytes and break the exact comparison above.
    EXPECT_NE(dash.err.find("440 bytes, 22 rows"), std::string::npos) << dash.err;

    // The same path twice is accepted here, unlike in the clashes below: a device that discards
    // its input leaves no file for one output to overwrite.
    const CliResult null = build({"-o", "/dev/null", "-l", "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_TRUE(isDevice("/dev/null"));

    // The roles are swapped against the first build: now the language goes to standard output and
    // the profile through a link.
    const CliResult linked = build({"-o", linkTo("p.bin", "p-real.bin"), "-l", "-"});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(isLink(at("p.bin")));
    EXPECT_EQ(readAll(at("p-real.bin")), profile);
    EXPECT_EQ(QByteArray::fromStdString(linked.out), language);

    struct Clash {
        const char* name;
        QStringList outputs;
    };
    const QString kept = at("kept.bin");
    put(kept, "old");
    QFile::link(QStringLiteral("kept.bin"), at("to-kept.bin"));
    // Comparing the arguments as text would catch only the first and last cases. The second needs
    // the link resolved, the third the path normalized, and the first must work for a file that
    // doesn't exist yet.
    const Clash clashes[] = {
        {"one new file twice", {"-o", at("same.bin"), "-l", at("same.bin")}},
        {"a file and a link to it", {"-o", kept, "-l", at("to-kept.bin")}},
        {"two spellings", {"-l", kept, "-o", dir.path() + "/./kept.bin"}},
        {"standard output twice", {"-o", "-", "-l", "-"}},
    };
    // The refusal must come before any write: no new file, old content kept, link intact. The
    // cases share these files, so each round checks them all.
    for (const Clash& c : clashes) {
        const CliResult r = build(c.outputs);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << c.name << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_FALSE(QFile::exists(at("same.bin"))) << c.name;
        EXPECT_EQ(readAll(kept), "old") << c.name;
        EXPECT_TRUE(isLink(at("to-kept.bin"))) << c.name;
    }
}

// Text a gateway or a settings file may hold, and how it is printed.
struct Hostile {
    // `raw` is a std::string so that it can hold a NUL, and `shown` is the exact text expected in
    // its place.
    const char* name;
    std::string raw;
    std::string shown;
};

const Hostile kHostile[] = {
    {"ESC paints the terminal", "a\x1b[31mred", "a\\u001b[31mred"},
    {"CR returns to the line's start", "ok\rXX", "ok\\u000dXX"},
    {"LF breaks the line", "one\ntwo", "one\\u000atwo"},
    {"NUL", std::string("nu\0l", 4), "nu\\u0000l"},
    {"U+202E turns the text around", "abc\u202Etxt.exe", "abc\\u202etxt.exe"},
    {"a long ordinary Unicode name stays",
     "Dachanlage Süd-Ost – Wärmepumpe Nr. 3 / 東京 屋上 / Ελληνικά / مرحبا 🌞",
     "Dachanlage Süd-Ost – Wärmepumpe Nr. 3 / 東京 屋上 / Ελληνικά / مرحبا 🌞"},
};

// What must never appear in printed text: the raw characters that steer a terminal.
void expectNoSteering(const std::string& text, const char* where) {
    // The NUL is built by count, because std::string("\0") is empty and would be found in any
    // text. LF is not in the list, as output has line breaks of its own; callers check lines
    // instead.
    for (const std::string& raw :
         {std::string("\x1b"), std::string("\r"), std::string(1, '\0'), std::string("\u202E")})
        EXPECT_EQ(text.find(raw), std::string::npos) << where << ": " << text;
}

// The line of `text` that holds `part`, whole.
std::string lineWith(const std::string& text, const std::string& part) {
    // Takes the first match, or returns an empty string if there is none. For "a\nbc\nd" and "b",
    // the match is at 2 and the line breaks at 1 and 4, so it returns 2 characters from 2: "bc".
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return {};
    const size_t start = text.rfind('\n', at);
    const size_t end = text.find('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end == std::string::npos
                           ? std::string::npos
                           : end - (start == std::string::npos ? 0 : start + 1));
}

TEST_F(Outputs, OutsideTextIsPrintedVisibleInTheReviewAndTheReport) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        // The gateway's record holds it; the file asks for it with a suffix: the review's line
        // shows both, old and new, on one line.
        ojson state = SimulatedGateway::defaultState();
        state["plant"]["plant_cat"] = h.raw;
        state["plant"]["unit_name"] = h.raw;
        gateway.setState(state);
        const QString file = at("settings.json");
        // dump() writes control characters as JSON escapes, so the file is valid JSON and the CLI
        // gets the raw character back only on parsing it.
        put(file, QByteArray::fromStdString(ojson{{"plant", {{"category", h.raw + "2"}}}}.dump()));
        const CliResult review = cli({"config", "apply", file, "--dry-run"});
        EXPECT_EQ(review.status, 0) << review.err;
        expectNoSteering(review.out, "review");
        // The suffix finds the new value. The old one is then sought with its closing quote, which
        // the new value can't match because its "2" comes before the quote. A raw LF would split
        // the line and fail this.
        const std::string line = lineWith(review.out, h.shown + "2");
        EXPECT_NE(line.find("\"" + h.shown + "\""), std::string::npos) << review.out;
        EXPECT_NE(line.find("→"), std::string::npos) << review.out;

        const CliResult html = cli({"report", "-o", "-", "--format", "html"});
        EXPECT_EQ(html.status, 0) << html.err;
        expectNoSteering(html.out, "HTML report");
        EXPECT_NE(html.out.find(h.shown), std::string::npos);

        // A PDF's text, where its font has the glyphs: the escapes are plain ASCII.
        if (QString::fromStdString(h.shown).contains(QLatin1String("\\u"))) {
            const CliResult pdf = cli({"report", "-o", at("report.pdf")});
            EXPECT_EQ(pdf.status, 0) << pdf.err;
            // The same PDF path is reused in each round, and searching for this round's name shows
            // that the report was written anew.
            const std::string text = pdfText(at("report.pdf"));
            expectNoSteering(text, "PDF report");
            EXPECT_NE(text.find(h.shown), std::string::npos) << text;
        }
    }
}

TEST(OutsideText, AFleetListingShowsItVisibleAndItsJsonKeepsItExact) {
    QTemporaryDir dir;
    zelvo::sim::Options o;
    // The reverse of the fixture: no serial side, as the fleet command reaches the gateway by its
    // WebSocket port.
    o.serial = false;
    SimulatedGateway gateway(o);
    const auto started = gateway.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    const QString targets = dir.filePath("targets");
    const QString passwords = dir.filePath("passwords");
    // Tabs separate the fields. The label "Demo plant" stands in both files, and differs from the
    // device name that the loop sets.
    put(targets, QStringLiteral("127.0.0.1:%1\tDemo plant\n").arg(gateway.wsPort()).toUtf8());
    put(passwords, "Demo plant\tdemo1234\n");
    ::chmod(QFile::encodeName(passwords).constData(), 0600);
    const QStringList args{"fleet", "status", "--targets", targets, "--passwords", passwords};

    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        ojson state = SimulatedGateway::defaultState();
        state["plant"]["unit_name"] = h.raw;
        gateway.setState(state);

        const CliResult listed = runCli(args, cliEnvironment(QStringLiteral("10")));
        EXPECT_EQ(listed.status, 0) << listed.err;
        expectNoSteering(listed.out, "listing");
        // One line for the one gateway, its name on it.
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
        EXPECT_NE(listed.out.find(h.shown), std::string::npos) << listed.out;

        const CliResult json =
            runCli(args + QStringList{"--json"}, cliEnvironment(QStringLiteral("10")));
        EXPECT_EQ(json.status, 0) << json.err;
        // With exceptions turned off, bad JSON yields a discarded value that is not an array, so
        // the next check fails and prints the output.
        const ojson list = ojson::parse(json.out, nullptr, false);
        ASSERT_TRUE(list.is_array() && list.size() == 1) << json.out;
        // Compared after parsing, so the raw name must survive the round trip, a NUL included.
        EXPECT_EQ(list[0]["device_name"], h.raw);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt's event handling needs an application object, so it is created before the tests run and
    // outlives them.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
