#pragma once
// Runs the real zelvo-cli (ZELVO_CLI_PATH) as a child process and collects how it ended.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zelvo::testing {

// An upper bound for one run; the runs themselves take well under a second.
constexpr int kCliRunTimeoutMs = 60000;

struct CliResult {
    int status = -1; // the exit code; -1 when the client crashed
    std::string out;
    std::string err;
};

// Variables set for one run on top of the test's own environment; a null value removes one.
using CliEnv = std::map<QString, QString>;

// The state folder of every run of this test program: the records the client keeps of the
// gateways it writes to go there, never into the home of whoever runs the tests.
inline QString testStateHome() {
    static const QTemporaryDir dir;
    return dir.path();
}

// The test's environment without what the client would otherwise take from whoever runs the
// tests (a password, a list of ports, the state folder), the waits divided by `timingScale`,
// then `extra`.
inline QProcessEnvironment cliEnvironment(const QString& timingScale, const CliEnv& extra = {}) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("ZELVO_PASSWORD"));
    e.remove(QStringLiteral("ZELVO_TEST_PORTS"));
    e.insert(QStringLiteral("XDG_STATE_HOME"), testStateHome());
    e.insert(QStringLiteral("ZELVO_TIMING_SCALE"), timingScale);
    for (const auto& [key, value] : extra) {
        if (value.isNull()) {
            e.remove(key);
        } else {
            e.insert(key, value);
        }
    }
    return e;
}

// Starts the client (the one built, unless `program` names a copy); standard input and anything
// else particular are set on `p` beforehand.
inline void startCli(QProcess& p, const QStringList& args, const QProcessEnvironment& env,
                     const QString& program = {}) {
    p.setProgram(program.isEmpty() ? QStringLiteral(ZELVO_CLI_PATH) : program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    p.start();
    ASSERT_TRUE(p.waitForStarted(kCliRunTimeoutMs)) << p.errorString().toStdString();
}

// Ends the client's standard input, waits for it to end and collects what it printed.
inline CliResult finishCli(QProcess& p) {
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(kCliRunTimeoutMs)) << "zelvo-cli did not end";
    CliResult r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// One run with nothing on standard input. With `stderrPath` set, standard error goes to that
// file (a terminal, say) and CliResult::err stays empty.
inline CliResult runCli(const QStringList& args, const QProcessEnvironment& env,
                        const QString& stderrPath = {}) {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    if (!stderrPath.isEmpty()) {
        p.setStandardErrorFile(stderrPath);
    }
    startCli(p, args, env);
    return finishCli(p);
}

} // namespace zelvo::testing
