// zelvo-cli CONNECTION report and fleet report, run as a child process with no display against
// simulated gateways (a pseudo-terminal, and WebSocket endpoints on 127.0.0.1).
#include "cli_runner.h"
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using ojson = nlohmann::ordered_json;
using zelvo::sim::SimulatedGateway;
using namespace zelvo::testing;

// No display of any kind, and no platform chosen: the client picks the offscreen one itself.
const CliEnv kNoDisplay = {{QStringLiteral("DISPLAY"), QString()},
                           {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                           {QStringLiteral("QT_QPA_PLATFORM"), QString()}};

// Opened without text mode, so CR LF pairs survive and the summary can be split on them. A file
// that cannot be opened gives a null string, in which no expected value is found.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The text of a PDF as pdftotext gives it.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Needs pdftotext on the PATH; the "-" argument sends the text to standard output. A failure
    // is recorded without ending the test, and the caller then searches whatever text came out.
    EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0)
        << "pdftotext (poppler-utils) did not run: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs `report` against one gateway on a pseudo-terminal, new for each test. cli() supplies the
// connection, so tests pass the command and its arguments, and it removes the display settings so
// that the report has to be drawn without a screen.
class ReportCli : public ::testing::Test {
protected:
    // Static, because it is called while the gateway member is being initialised. The WebSocket
    // endpoint is switched off as cli() connects through the pty alone.
    static zelvo::sim::Options options() {
        zelvo::sim::Options o;
        o.websocket = false;
        return o;
    }
    void SetUp() override {
        const auto started = gateway.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    CliResult cli(const QStringList& args) {
        // The connection goes ahead of the command. Even the usage error cases get a valid one, so
        // a request that slipped out would reach the gateway and be noticed.
        return runCli(QStringList{QStringLiteral("--serial"), gateway.ptyPath()} + args,
                      cliEnvironment(QStringLiteral("10"), kNoDisplay));
    }

    SimulatedGateway gateway{options()};
    QTemporaryDir dir;
};

TEST_F(ReportCli, PdfAndHtmlHoldEverySectionsValuesAndNoSecret) {
    // One value at least from every section, the closing block's lines among them.
    const char* const values[] = {"Commissioning report",
                                  "Demo plant",
                                  "Dairy",
                                  "Boiler room",
                                  "SN-0001",
                                  "P-7F3A9C21",
                                  "0A1B2C3D4E5F60718293A4B",
                                  "1.9.4-r2231",
                                  "3C:71:BF:12:34:56",
                                  "2024-03-05T06:12:44",
                                  "Connected to Zelvo",
                                  "Default brocker",
                                  "Sync server data",
                                  "192.168.1.50",
                                  "255.255.255.0",
                                  "9.9.9.9",
                                  "Current IP address",
                                  "Enable modbus-tcp",
                                  "Delay after boot",
                                  "38400",
                                  "Listening port",
                                  "502",
                                  "UTC+01:00",
                                  "Daylight saving",
                                  "Gateway time",
                                  "Computer time",
                                  "Pump A",
                                  "PA-77",
                                  "C1-000201",
                                  "boiler_v2",
                                  "1520/1518",
                                  "Com 3",
                                  "Address conflict?",
                                  "Installer's name",
                                  "Customer's signature",
                                  "Zelvo Setup"};
    // The first twelve characters are enough to recognise the plant file, and a short piece is
    // less likely to be broken over two lines in the text taken from the PDF.
    const std::string plantFile =
        SimulatedGateway::defaultState()["plant_file"].get<std::string>().substr(0, 12);
    // The file extension selects the format. Both formats have to hold the same values, so one
    // list serves for both.
    for (const char* name : {"gateway.pdf", "gateway.html"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const CliResult r = cli({QStringLiteral("report"), QStringLiteral("-o"), path});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        // The HTML is searched as source, not as rendered text, so values such as "Installer's
        // name" must stand there literally, with the apostrophe unescaped.
        const QString text = path.endsWith(QLatin1String(".pdf")) ? pdfText(path) : readText(path);
        for (const char* value : values)
            EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << name << ": " << value;
        EXPECT_FALSE(text.contains(QLatin1String("demo1234"))) << name;
        EXPECT_FALSE(text.contains(QString::fromStdString(plantFile))) << name;
        // The match is case-sensitive and aims at the label: a row with an empty or masked value
        // under "Password" would fail as well.
        EXPECT_FALSE(text.contains(QLatin1String("Password"))) << name;
    }
}

TEST_F(ReportCli, UsageErrorsReachNoGateway) {
    // No output option, an option without its value, an extension that is neither .pdf nor .html,
    // and one argument too many. Each has to be refused on the arguments alone.
    const QStringList cases[] = {
        {QStringLiteral("report")},
        {QStringLiteral("report"), QStringLiteral("-o")},
        {QStringLiteral("report"), QStringLiteral("-o"), QStringLiteral("x.txt")},
        {QStringLiteral("report"), QStringLiteral("-o"), QStringLiteral("x.pdf"),
         QStringLiteral("extra")},
    };
    for (const QStringList& args : cases) {
        // Clears the log so that the check for no requests at the end of the loop speaks for this
        // case alone.
        gateway.clearRequests();
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_NE(r.err.find("usage: zelvo-cli CONNECTION report -o FILE.pdf|FILE.html"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(gateway.requests().empty()) << args.join(' ').toStdString();
    }
}

// Two running gateways and one port where nobody listens go through a single `fleet report`. The
// two must each yield a PDF and a full row in fleet.csv, the third a row that gives the reason,
// and the hostile device names must do no harm in file names or cells.
TEST(FleetReportCli, OneReportPerGatewayAndASummaryWhereNoCellRunsAsAFormula) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Gateway text made to run in a spreadsheet or to lead out of the folder.
    const char* const deviceNames[] = {"=HYPERLINK(\"http://x\",\"y\")", "../../outside"};
    // Holds the gateways beyond the loop: they have to keep answering while the client runs, and
    // their ports are needed again for the expected names.
    std::vector<std::unique_ptr<SimulatedGateway>> gateways;
    QString targets, passwords;
    // Members are numbered from 1, hence deviceNames[k - 1].
    for (int k = 1; k <= 2; ++k) {
        zelvo::sim::Options o;
        o.serial = false;
        auto g = std::make_unique<SimulatedGateway>(o);
        const auto started = g->start();
        ASSERT_TRUE(started) << started.error().toStdString();
        // The member's state is derived first and the device name put in afterwards, before
        // setState() makes the whole of it current.
        ojson state = zelvo::sim::fleetMemberState(g->state(), k);
        state["plant"]["unit_name"] = deviceNames[k - 1];
        g->setState(state);
        const auto member = zelvo::sim::fleetMember(k);
        // A target line is address, tab, plant; a password line is plant, tab, password. Passwords
        // therefore go by plant, and the unreachable target below, also "Plant 1", needs no line
        // of its own.
        targets += QStringLiteral("127.0.0.1:%1\t%2\n").arg(g->wsPort()).arg(member.plant);
        passwords += member.plant + QLatin1Char('\t') + member.password + QLatin1Char('\n');
        gateways.push_back(std::move(g));
    }
    // Listening on port 0 lets the system choose a free port, and closing it leaves a port that
    // refuses at once instead of running into a timeout. This comes after the gateways have
    // started, so that none of them can be given the same port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    targets += QStringLiteral("127.0.0.1:%1\tPlant 1\n").arg(closedPort);
    // Writes a file into `dir` and returns its full path. The mode is set by chmod() afterwards,
    // because the mode at creation depends on the umask; the password file ends up readable by its
    // owner alone.
    const auto write = [&](const QString& name, const QString& text, mode_t mode) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), mode);
        return f.fileName();
    };
    const QString targetsFile = write(QStringLiteral("targets"), targets, 0644);
    const QString passwordsFile = write(QStringLiteral("passwords"), passwords, 0600);
    const QString out = dir.filePath(QStringLiteral("reports"));

    // Three targets with two jobs, so runs overlap and may finish in any order. The rows of
    // fleet.csv are nevertheless expected in the order of the targets file.
    const CliResult r =
        runCli({QStringLiteral("fleet"), QStringLiteral("report"), out, QStringLiteral("--targets"),
                targetsFile, QStringLiteral("--passwords"), passwordsFile, QStringLiteral("--jobs"),
                QStringLiteral("2")},
               cliEnvironment(QStringLiteral("20"), kNoDisplay));
    // One unreachable gateway makes the whole run end with 1, but the checks below still expect
    // the other two reports and the summary.
    EXPECT_EQ(r.status, 1) << "one gateway failed\n" << r.out << r.err;

    // Report names are built from the address with ":" turned into "_". The device name takes no
    // part, so "../../outside" has no way into a path.
    const QString report1 = QStringLiteral("127.0.0.1_%1.pdf").arg(gateways[0]->wsPort());
    const QString report2 = QStringLiteral("127.0.0.1_%1.pdf").arg(gateways[1]->wsPort());
    QStringList expected{report1, report2, QStringLiteral("fleet.csv")};
    // The system chose the ports, so which report sorts first is not known beforehand. The
    // unreachable gateway has no PDF in this list.
    expected.sort();
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
              QStringList({"passwords", "reports", "targets"}))
        << "nothing outside the report folder";
    // The name is kept out of the path but not altered in the report itself.
    EXPECT_TRUE(pdfText(QDir(out).filePath(report2)).contains(QLatin1String("../../outside")));

    const QStringList csv =
        readText(QDir(out).filePath(QStringLiteral("fleet.csv"))).split(QStringLiteral("\r\n"));
    // Splitting after the final CR LF leaves an empty last element: 1 header + 3 rows + 1 = 5.
    // Being fatal, the check also guards the indexing below.
    ASSERT_EQ(csv.size(), 5) << "header, three gateways, the last line end";
    EXPECT_EQ(csv[0], "address,plant,device name,firmware build,internet status,controllers,"
                      "on line,report");
    EXPECT_EQ(csv[1],
              QStringLiteral("127.0.0.1:%1,Plant 1,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")"
                             "\",1.9.4-r2231,Connected to Zelvo,14,10,%2")
                  .arg(gateways[0]->wsPort())
                  .arg(QDir(out).filePath(report1)));
    // "../../outside" does not start like a formula and holds neither comma nor quote, so it is
    // written unchanged.
    EXPECT_EQ(csv[2], QStringLiteral("127.0.0.1:%1,Plant 2,../../outside,1.9.4-r2231,"
                                     "Connected to Zelvo,14,10,%2")
                          .arg(gateways[1]->wsPort())
                          .arg(QDir(out).filePath(report2)));
    // A failed row keeps address and plant, leaves the five cells from device name to on line
    // empty and puts the reason where the report path would stand, so the columns still line up.
    EXPECT_TRUE(
        csv[3].startsWith(QStringLiteral("127.0.0.1:%1,Plant 1,,,,,,failed: ").arg(closedPort)))
        << csv[3].toStdString();
    EXPECT_TRUE(csv[3].contains(QLatin1String("connection refused"))) << csv[3].toStdString();
    EXPECT_TRUE(csv[4].isEmpty());
    EXPECT_NE(r.out.find(QDir(out).filePath(report1).toStdString()), std::string::npos) << r.out;
}

} // namespace

// Created before the tests because the Qt process and socket classes they use need an application
// object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
