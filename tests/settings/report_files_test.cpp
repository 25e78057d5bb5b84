// The report's file names and the fleet summary's cells: gateway text never shapes a path and
// never runs as a spreadsheet formula.
#include "settings/sequences/report.h"

#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

// Feeds tables of awkward gateway text to the functions that make a file name, a proposed report
// name and a CSV cell or line, and compares the exact results. Both kinds of function replace or
// mark just what is troublesome, so ordinary text has to come out unchanged.
TEST(ReportFiles, GatewayTextMakesOneSafeFileName) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Boiler room", "Boiler room"},
        {"a/b", "a_b"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"-rf", "_rf"},
        {"127.0.0.1:8080", "127.0.0.1_8080"},
        {"back\\slash", "back_slash"},
        {"tab\there\nline", "tab_here_line"},
        {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"Kühlraum Nord", "Kühlraum Nord"},
        {"", "_"},
    };
    // Dots are replaced at the start of a name but kept inside it, hence `___.._etc_passwd` for
    // `../../etc/passwd`.
    for (const auto& c : cases)
        EXPECT_EQ(safeFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
    EXPECT_EQ(safeFileName(QString(500, QLatin1Char('x'))).size(), 120);
}

TEST(ReportFiles, ProposedNameNamesPlantDeviceAndDay) {
    DeviceSnapshot snap;
    snap.Jcmd19 = ojson{{"plant_name", "Demo/plant"}, {"unit_name", "Boiler room"}};
    const QDateTime now(QDate(2024, 3, 5), QTime(23, 59));
    // Every part is cleaned before the hyphens join them: Demo/plant becomes Demo_plant. The time
    // of day is left out.
    EXPECT_EQ(proposedReportName(snap, now, QStringLiteral("pdf")),
              QStringLiteral("Demo_plant-Boiler room-20240305.pdf"));
}

TEST(ReportFiles, CsvCellsNeverRunAsFormulas) {
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        {"Boiler room", "Boiler room"},
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"1=1", "1=1"},
        {"", ""},
    };
    // The apostrophe goes in front first and the quoting follows around it.
    for (const auto& c : cases)
        EXPECT_EQ(csvCell(QString::fromUtf8(c.text)), QString::fromUtf8(c.cell)) << c.text;
    // A null string still takes its place as an empty cell after the comma, and the line ends in
    // CR LF.
    EXPECT_EQ(csvLine({QStringLiteral("a"), QStringLiteral("-b"), QString()}),
              QStringLiteral("a,'-b,\r\n"));
}

} // namespace
} // namespace zelvo::settings
