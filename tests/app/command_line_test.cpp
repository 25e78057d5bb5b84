// The window program's command line: what each word does, and that --help, --version and a
// word it does not know end the program before any window or network is touched.
#include "wizard/shell/command_line.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using zelvo::wizard::CommandLine;
using zelvo::wizard::parseCommandLine;
using Action = CommandLine::Action;

// Tests the command line at two levels. The first test hands word lists straight to
// parseCommandLine and compares the action, the message and the settings it returns. The second
// starts the built program through runApp and compares its exit code, standard output and standard
// error, which also shows that these options end it without a display.
TEST(CommandLine, EachWordAndWhatItGives) {
    struct Case {
        const char* name;
        QStringList args;
        Action action;
        const char* error = ""; // a part of the message, for a usage error
    };
    const Case cases[] = {
        {"nothing", {}, Action::Run},
        {"help", {"--help"}, Action::Help},
        {"short help", {"-h"}, Action::Help},
        {"help wins over what follows", {"--help", "--bogus"}, Action::Help},
        {"version", {"--version"}, Action::Version},
        {"unknown option", {"--bogus"}, Action::Usage, "unknown option \"--bogus\""},
        {"unknown after a good one", {"--serial", "/dev/ttyS0", "-x"}, Action::Usage,
         "unknown option \"-x\""},
        {"a stray word", {"gateway"}, Action::Usage, "unexpected argument \"gateway\""},
        {"serial without its path", {"--serial"}, Action::Usage, "--serial needs a value"},
        {"empty trace file", {"--trace="}, Action::Usage, "--trace needs a value"},
        {"plant file without a trace", {"--trace-plant-file"}, Action::Usage,
         "--trace-plant-file goes with --trace"},
        {"both demos", {"--simulated-gateway", "--simulated-network-gateway"}, Action::Usage,
         "not both"},
        {"the toolkit's own options", {"-platform", "offscreen", "--style=fusion", "-reverse"},
         Action::Run},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.name);
        // With true the demo options are known words; the last check of this test passes false and
        // gets a usage error for one of them.
        const CommandLine line = parseCommandLine(c.args, true);
        EXPECT_EQ(line.action, c.action);
        EXPECT_TRUE(line.error.contains(QLatin1String(c.error))) << line.error.toStdString();
    }

    // Covers both ways to give a value: "--serial" with its path as the next word, and "--trace="
    // with the file in the same word.
    const CommandLine run = parseCommandLine(
        {"--serial", "/dev/ttyUSB3", "--trace=/tmp/t.jsonl", "--trace-plant-file"}, true);
    EXPECT_EQ(run.action, Action::Run);
    EXPECT_EQ(run.serialPath, "/dev/ttyUSB3");
    EXPECT_EQ(run.tracePath, "/tmp/t.jsonl");
    EXPECT_TRUE(run.tracePlantFile);
    EXPECT_TRUE(parseCommandLine({"--simulated-network-gateway"}, true).simulatedNetworkGateway);
    // Without the built-in gateway the demo options are words like any unknown one.
    EXPECT_EQ(parseCommandLine({"--simulated-gateway"}, false).action, Action::Usage);
}

// status stays -1 for a run that timed out or crashed, which keeps it apart from the codes 0 and 2
// expected below.
struct AppRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The real program with no display: had it set up a window, it would have failed to.
AppRun runApp(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Qt's xcb platform needs an X server. Setting it here also overrides an offscreen platform in
    // the tester's environment, with which a window could be set up unnoticed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELVO_APP_PATH), args);
    AppRun r;
    // A run that has not ended after 30 s is killed and then waited for, so that the QProcess is
    // not destroyed while its child still runs.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // exitCode has a meaning only after a normal exit.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

TEST(ZelvoProgram, HelpVersionAndUnknownOptionsEndBeforeAnyWindow) {
    const AppRun help = runApp({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    for (const char* option : {"--serial PATH", "--trace FILE", "--trace-plant-file", "--help",
                               "--version", "--simulated-gateway"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    }
    EXPECT_EQ(help.err, "");

    const AppRun version = runApp({"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    // Compared as a whole, so an extra line of output fails the test too.
    EXPECT_EQ(version.out, std::string("zelvo ") + ZELVO_VERSION + "\n");

    const AppRun unknown = runApp({"--frobnicate"});
    // A usage error ends with 2, and its text goes to standard error while standard output stays
    // empty.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    // rfind with position 0 looks at the start of the text alone, so 0 means that the message
    // comes first. What follows "usage: zelvo " is left open.
    EXPECT_EQ(unknown.err.rfind("zelvo: unknown option \"--frobnicate\"\nusage: zelvo ", 0), 0u)
        << unknown.err;
}

} // namespace

int main(int argc, char** argv) {
    // Made before the tests run, so that the QProcess in runApp has an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
