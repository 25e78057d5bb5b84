// What the pages write does not depend on the language the window shows: menus are chosen by
// position and pages compare their entries' English texts, never the words on show. The report
// is a document for the plant's files: English whatever the window shows, as the command line's.
#include "tour.h"
#include "settings/sequences/report.h"
#include "wizard/kit/language.h"
#include "wizard/shell/mainwindow.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/modbus/page5.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace zelvo::wizard;

namespace {

struct Writes {
    QByteArray modbus;                 // page 5's write
    long long daylightSaving = -1;     // page 2's rule, chosen by position
    bool tcpFieldsOpen = false;        // page 5's TCP rows with TCP switched on
    std::map<std::string, int> groups; // page 3's group shown per view
    QStringList report;                // every text of the report saved from page 6
    bool operator==(const Writes&) const = default;
};

QStringList reportTexts(const zelvo::settings::ReportDocument& r) {
    QStringList out{r.title, r.plantName, r.deviceName, r.build, r.internetStatus};
    for (const zelvo::settings::ReportSection& s : r.sections) {
        out << s.title << s.note;
        for (const zelvo::settings::ReportRow& row : s.rows) {
            // The gateway's clock runs on between two windows: its time is left out.
            const bool clock = row.caption == QLatin1String("Gateway time") ||
                               row.caption == QLatin1String("Difference");
            out << row.caption << (clock ? QString() : row.value);
        }
        for (const zelvo::settings::ReportTable& t : s.tables) {
            out << t.title << t.header;
            for (const QStringList& cells : t.rows)
                out << cells;
        }
    }
    return out << r.closingTitle << r.signatureLines;
}

Writes writesIn(const QString& language) {
    installLanguage(language);
    Writes w;
    tour::everyView([&](const tour::View& view) {
        auto* window = qobject_cast<MainWindow*>(const_cast<QWidget*>(view.windows.front()));
        if (!window)
            return;
        if (view.name == QLatin1String("page 2")) {
            auto* page = dynamic_cast<Page2*>(window->page2());
            page->widgets().dstMenu->setCurrentIndex(1);
            w.daylightSaving = page->clockChoice().rtcDst;
        } else if (view.name.startsWith(QLatin1String("page 3 "))) {
            w.groups[view.name.toStdString()] = window->page3()->choicePosition();
        } else if (view.name == QLatin1String("page 6")) {
            const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 0));
            w.report = reportTexts(zelvo::settings::gatewayReport(window->link(), now));
        } else if (view.name == QLatin1String("page 5 tcp on, raw bridge")) {
            Page5& page = *window->page5();
            w.tcpFieldsOpen = page.widgets().tcp_port->isEnabled();
            page.widgets().rtu_parity->setCurrentIndex(1);
            w.modbus = zelvo::settings::configureModbus(page.modbusSettings());
        }
    });
    installLanguage(QStringLiteral("en"));
    return w;
}

TEST(Language, PagesWriteTheSameInEveryLanguage) {
    const Writes english = writesIn(QStringLiteral("en"));
    ASSERT_FALSE(english.modbus.isEmpty());
    EXPECT_TRUE(english.modbus.contains("\"operation_mode\": 0")) << english.modbus.constData();
    EXPECT_TRUE(english.tcpFieldsOpen);
    EXPECT_EQ(english.daylightSaving, 1);
    EXPECT_EQ(english.groups.at("page 3 com 1"), 1);
    EXPECT_TRUE(english.report.contains(QStringLiteral("Connected to Zelvo")));
    for (const char* code : {"it", "de", "fr", "es"}) {
        SCOPED_TRACE(code);
        const Writes shown = writesIn(QString::fromLatin1(code));
        EXPECT_EQ(shown.modbus.toStdString(), english.modbus.toStdString());
        EXPECT_EQ(shown.daylightSaving, english.daylightSaving);
        EXPECT_EQ(shown.tcpFieldsOpen, english.tcpFieldsOpen);
        EXPECT_EQ(shown.groups, english.groups);
        EXPECT_EQ(shown.report.join(QLatin1Char('\n')).toStdString(),
                  english.report.join(QLatin1Char('\n')).toStdString());
    }
}

} // namespace
