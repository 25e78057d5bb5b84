// The report rendered as PDF (read back with pdftotext and pdffonts) and as HTML, from the
// simulated gateway's built-in records.
#include "zelvo/report/render.h"
#include "zelvo/sim/gateway.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvo::report {
namespace {

using settings::ReportDocument;

// A fixed time, because the PDF test looks for the literal text "2024-03-05 14:07" on each page;
// the current time would make that text differ from run to run.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 0));

// The gateway's records as a snapshot holds them, with `controllers` controllers spread over
// the port groups (none: the built-in list).
DeviceSnapshot snapshotOf(const ojson& state, int controllers = 0) {
    DeviceSnapshot snap;
    snap.Jcmd10 = state["system"];
    snap.Jcmd13 = state["clock"];
    snap.Jcmd19 = state["plant"];
    snap.Jcmd21 = state["network"];
    snap.Jcmd26 = state["cloud"];
    // Kept as the text of a whole reply line, unlike the records above, which are parsed JSON.
    snap.Jcmd30Ln = QStringLiteral(R"({"cmd":30,"response":0})");
    ojson list = state["controllers"];
    if (controllers > 0) {
        // The generated list replaces the built-in one. Ports cycle through 0 to 3 and the address
        // rises after each round, so i = 5 gets port 1, address 2. With 250 controllers, ports 0
        // and 1 hold 63 each, ports 2 and 3 hold 62, and the fifth group stays empty.
        list = ojson::array();
        for (int i = 0; i < controllers; ++i)
            list.push_back(ojson{{"unit_name", "Controller " + std::to_string(i)},
                                 {"serial_number", "SN-" + std::to_string(i)},
                                 {"online", i % 7 != 0},
                                 {"com_port", i % 4},
                                 {"device_addr", i / 4 + 1},
                                 {"device_id", "DV-" + std::to_string(100000 + i)},
                                 {"build", "2.3.7"},
                                 {"packet_recv", 1000 + i},
                                 {"packet_sent", 990 + i},
                                 {"status_code", 0}});
    }
    for (const ojson& entry : list) {
        // An entry without a port counts as 255, which is outside 0 to 3 and so lands in group 4,
        // as does a port that holds a packed IP address.
        const long long port = entry.value("com_port", 255LL);
        // Groups hold indexes into entries, not copies. The index is taken before the entry is
        // appended, when size() is still the position the entry is about to get; appending first
        // would make each index one too high.
        snap.Jcmd11Full.groups[port >= 0 && port <= 3 ? size_t(port) : 4].push_back(
            static_cast<int>(snap.Jcmd11Full.entries.size()));
        snap.Jcmd11Full.entries.push_back(entry);
    }
    return snap;
}

ReportDocument reportOf(const ojson& state, int controllers = 0) {
    // A state without Modbus settings gives an empty optional rather than a null record.
    const std::optional<ojson> modbus =
        state.contains("modbus") ? std::optional<ojson>(state["modbus"]) : std::nullopt;
    return settings::buildReport(snapshotOf(state, controllers), modbus, kNow);
}

// What a poppler tool prints for `file`; the test fails when the tool does not run.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // and one that runs past 30 seconds both end up here. The exit code means something only after
    // a normal exit, hence the exitStatus check before it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (poppler-utils installed?): "
                      << p.readAllStandardError().toStdString();
        // The failure is already recorded and does not stop the test, so the caller goes on with
        // an empty string.
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes reports into a temporary directory and reads them back with the poppler tools. Each test
// gets its own fixture object, so file names need to be unique only within a test, and the
// directory goes away with the object.
class ReportRender : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test writes to an invalid
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString written(const ReportDocument& r, const QString& name) {
        const QString path = dir.filePath(name);
        const auto error = writeReport(r, path);
        // The message operand is evaluated only when the expectation fails, that is when error
        // holds a value, so the dereference is valid.
        EXPECT_FALSE(error) << error->toStdString();
        return path;
    }
    // The PDF's text, one entry per page.
    QStringList pages(const QString& pdf) {
        QStringList out =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        // pdftotext ends pages with a form feed, so three pages split into four parts, the last
        // one blank. Left in, it would raise the page count and break the "page 1 of 3" checks.
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(ReportRender, ManyControllersRunOverPagesEachWithTheHeaderAndTheTableHeader) {
    const ReportDocument r = reportOf(sim::SimulatedGateway::defaultState(), 250);
    const QStringList text = pages(written(r, QStringLiteral("many.pdf")));
    ASSERT_GE(text.size(), 4) << "250 controllers take several pages";
    // The total comes from the pages actually extracted, so the printed numbering is checked
    // against the real length of the document.
    const QString total = QString::number(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QString& page = text[i];
        const std::string where = "page " + std::to_string(i + 1);
        EXPECT_TRUE(page.contains(QString::fromUtf8("Demo plant · Boiler room"))) << where;
        EXPECT_TRUE(page.contains(QLatin1String("2024-03-05 14:07"))) << where;
        EXPECT_TRUE(page.contains(QStringLiteral("page %1 of %2").arg(i + 1).arg(total))) << where;
        EXPECT_TRUE(page.contains(toolLine())) << where;
        // A page that goes on with a controllers table starts with its header row again.
        static const QRegularExpression controller(QStringLiteral("Controller \\d+"));
        // The first page is left out because no table continues onto it. Later pages without a
        // controller row, such as one with just the closing parts, need no table header.
        if (i > 0 && page.contains(controller)) {
            EXPECT_TRUE(page.contains(QLatin1String("Serial number"))) << where;
        }
    }
    const QString all = text.join(QLatin1Char('\n'));
    // First, middle and last of the controllers 0 to 249. The space after the number makes it
    // match as a whole.
    for (const char* name : {"Controller 0 ", "Controller 137 ", "Controller 249 "})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(all.contains(QLatin1String("Installer's signature")));
}

TEST_F(ReportRender, PdfEmbedsItsFontsAndNamesItself) {
    const QString pdf =
        written(reportOf(sim::SimulatedGateway::defaultState()), QStringLiteral("fonts.pdf"));
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2) << "a header of two lines, then one line per font";
    // Skips the column titles and the dashed rule beneath them.
    for (const QString& line : fonts.mid(2)) {
        // name type encoding emb sub uni object ID
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        // Counted from the end because a font type such as "CID TrueType" contains a space and
        // shifts the columns after it. The object ID takes two columns, so the last five are emb,
        // sub, uni, object number and generation; in a line of nine columns, emb is at index 4.
        EXPECT_EQ(columns[columns.size() - 5], QLatin1String("yes")) << line.toStdString();
    }
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QString::fromUtf8("Commissioning report – Demo plant – Boiler room")))
        << info.toStdString();
    // A4 is 595.28 by 841.89 points, so the height may be printed as 841.89 or rounded to 842.
    EXPECT_TRUE(info.contains(QRegularExpression(
        QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
        << "A4: " << info.toStdString();
}

TEST_F(ReportRender, HtmlIsOneFileAndEscapesEveryGatewayText) {
    ojson state = sim::SimulatedGateway::defaultState();
    // One text goes into the plant and one into a controller, so both the heading data and the
    // table rows are tested for escaping.
    state["plant"]["unit_name"] = "<script>alert(1)</script>";
    state["controllers"][1]["unit_name"] = "Pump \"A\" & <b>B</b>";
    const ReportDocument r = reportOf(state);
    QFile f(written(r, QStringLiteral("report.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(html.contains(QLatin1String("<script")));
    EXPECT_FALSE(html.contains(QLatin1String("<b>B")));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
    // Each special character is escaped exactly once: a second pass would turn &lt; into &amp;lt;
    // and fail here.
    EXPECT_TRUE(html.contains(QLatin1String("Pump &quot;A&quot; &amp; &lt;b&gt;B&lt;/b&gt;")));
    // Self-contained: its style inline, nothing fetched from elsewhere.
    EXPECT_TRUE(html.contains(QLatin1String("<style>")));
    // The ways a page could refer to another resource: linked styles, images or scripts, links,
    // style imports and style URLs.
    for (const char* outside : {"<link", "src=", "href=", "@import", "url("})
        EXPECT_FALSE(html.contains(QLatin1String(outside))) << outside;
    // The same values as the PDF.
    for (const char* value : {"P-7F3A9C21", "3C:71:BF:12:34:56", "192.168.1.50", "UTC+01:00",
                              "C1-000201", "boiler_v2", "1520/1518", "Customer's name"})
        EXPECT_TRUE(html.contains(QLatin1String(value))) << value;
}

TEST_F(ReportRender, TheFileNameChoosesTheFormat) {
    // The extension is matched without regard to case, as "b.PDF" shows, and must be a real
    // extension: the bare name "pdf" is refused just like "e.txt".
    const struct {
        const char* name;
        const char* starts; // empty: refused
    } cases[] = {
        {"a.pdf", "%PDF-"},           {"b.PDF", "%PDF-"}, {"c.html", "<!DOCTYPE html>"},
        {"d.htm", "<!DOCTYPE html>"}, {"e.txt", ""},      {"pdf", ""},
    };
    const ReportDocument r = reportOf(sim::SimulatedGateway::defaultState());
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const auto error = writeReport(r, path);
        if (!*c.starts) {
            // Fatal, because the next line dereferences the error.
            ASSERT_TRUE(error) << c.name;
            EXPECT_TRUE(error->startsWith(QStringLiteral("cannot write ") + path)) << c.name;
            // A refused name must not leave an empty file behind.
            EXPECT_FALSE(QFile::exists(path)) << c.name;
            continue;
        }
        ASSERT_FALSE(error) << c.name << ": " << error->toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(c.starts)) << c.name;
    }
    // Here the extension is fine but the folder does not exist, so the error has to carry the
    // system's reason.
    const auto error = writeReport(r, dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QLatin1String("No such file or directory")))
        << error->toStdString();
}

} // namespace
} // namespace zelvo::report
