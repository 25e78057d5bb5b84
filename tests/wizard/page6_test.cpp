// The apply page against the simulated gateway, with the real date and time, IP address and
// Modbus pages as its sources.
#include "page12_fixture.h"
#include "settings/sequences/apply.h"
#include "wizard/pages/apply/page6.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/shell/page_plan.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

namespace zelvo::wizard::testing {
namespace {

// Tests drive the review, configure and report actions of the apply page and judge them by what
// the simulated gateway received and which dialogs were recorded. build() walks the clock, network
// and Modbus pages first, wires their edits into the apply page as its sources, then clears the
// request log and shows the page. A press then runs the whole sequence, and writes() is compared
// with the list from order(). The gateway, its request log and the recorded dialogs carry over
// within a test, so a test that presses more than once clears them between presses.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

class Page6Test : public Page12Fixture {
protected:
    // The pages built and walked as the navigation would, then the apply page shown.
    // `rows`, when given, stands for the controllers page's row edits.
    void build(std::function<settings::RowEdits()> rows = {}) {
        // The clock is fixed before a page is built, so that text derived from the time is
        // repeatable: the report name further down ends in 20240305 because of it.
        ctx.now = [] { return kNow; };
        p2 = std::make_unique<Page2>(ctx, area);
        p4 = std::make_unique<Page4>(ctx, area);
        p5 = std::make_unique<Page5>(ctx, area);
        p2->show();
        p2->hide();
        p4->show();
        ASSERT_TRUE(p4->hide());
        // show() returns the number of the page it ended on, so a value other than 5 means the
        // Modbus page was passed over. It is then not hidden either, as it was never entered.
        modbusShown = p5->show() == 5;
        if (modbusShown) {
            ASSERT_TRUE(p5->hide());
        }
        // The fields are positional, one for each page from 1 to 5. Pages 1 and 3 are null here,
        // so no row edits come from a controllers page and `rows` has to supply them.
        ApplySources wired =
            applySources(PlanPages{nullptr, p2.get(), nullptr, p4.get(), p5.get()});
        // The wrapper keeps a copy of the previous function in its own capture, taken before the
        // assignment; calling wired.pages from inside would make it call itself. The page edits
        // are applied first and the rows replaced afterwards, so the other groups still come from
        // the real pages. This must happen before Page6 receives `wired`.
        if (rows)
            wired.pages = [pages = wired.pages, rows](settings::ApplyPlan gateway) {
                settings::ApplyPlan plan = pages(std::move(gateway));
                plan.rows = rows();
                return plan;
            };
        p6 = std::make_unique<Page6>(ctx, area, wired);
        // Cleared after the earlier pages have done their reading but before the apply page is
        // shown, so anything that showing it sends would still be seen by the tests.
        s_gateway->clearRequests();
        ASSERT_EQ(p6->show(), 6);
    }
    // Command 36 is the Modbus read, which the sequence may send among its writes. Dropping it
    // lets the tests compare the writes alone.
    std::vector<int> writes() const {
        std::vector<int> out;
        for (int cmd : sentCommands())
            if (cmd != 36)
                out.push_back(cmd);
        return out;
    }
    // A full run begins with fourteen controller writes (command 12), and `tail` lists what
    // follows. For example, order({14, 22}) is sixteen entries: fourteen times 12, then the clock
    // write and the network write.
    static std::vector<int> order(std::initializer_list<int> tail) {
        std::vector<int> out(14, 12);
        out.insert(out.end(), tail);
        return out;
    }

    // Members are destroyed in reverse order, so p6 goes before the pages that its sources point
    // to. Keep it declared after them.
    std::unique_ptr<Page2> p2;
    std::unique_ptr<Page4> p4;
    std::unique_ptr<Page5> p5;
    std::unique_ptr<Page6> p6;
    bool modbusShown = false;
};

TEST_F(Page6Test, ConfigureWritesEverythingInOrderAndRestarts) {
    build();
    EXPECT_FALSE(b1->isEnabled());
    EXPECT_TRUE(sent(true).empty()) << "nothing is written before Configure";
    // This looks for a whole entry, without a bullet, while the next check searches the label's
    // text, where the bullets have been added.
    EXPECT_TRUE(p6->reviewLines().contains("Controllers: no change"));
    EXPECT_TRUE(p6->widgets().reviewList->text().contains("• Then the gateway restarts."));
    p6->widgets().configureButton->click();
    EXPECT_EQ(writes(), order({37, 14, 22, 31}));
    EXPECT_EQ(closedFor, std::vector<QString>{"Application restart!"});
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Page6Test, WithoutModbusSettingsDoneAndTheSequenceCanRunAgain) {
    ojson state = sim::SimulatedGateway::defaultState();
    // The group has to be gone before build(), because the Modbus page decides while being shown
    // whether it applies. Without it the run has neither the Modbus write (37) nor command 31, and
    // it ends in a box instead of closing the window.
    state.erase("modbus");
    useState(state);
    build();
    ASSERT_FALSE(modbusShown);
    p6->configure();
    EXPECT_EQ(writes(), order({14, 22}));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "information");
    EXPECT_EQ(dialogs.calls[0].title, "");
    EXPECT_EQ(dialogs.calls[0].text, "Done!");
    EXPECT_TRUE(closedFor.empty());
    s_gateway->clearRequests();
    p6->configure();
    EXPECT_EQ(writes(), order({14, 22}));
}

TEST_F(Page6Test, AStopOrAnUnconfirmedWriteWarnsAndNeverRestarts) {
    struct Case {
        const char* scenario;
        const char* message;
        size_t writes;
    };
    // The counts show where the sequence stopped, with the failing write included. A fault at 37
    // gives 14 + 1 = 15; a fault at 22 gives 14 controller writes plus 37, 14 and 22, which is 17;
    // a fault at the first controller write gives 1.
    const Case cases[] = {
        {"response:-1@37", "Error writing modbus parameters", 15},
        {"not-json@37", "Error writing modbus parameters", 15},
        {"response:-1@22", "Error writing device configuration", 17},
        {"not-json@12x1", "Error writing device configuration", 1},
    };
    build();
    // The same page serves all the cases, so each one after the first also shows that Configure
    // can be started again after a failed run.
    for (const Case& c : cases) {
        dialogs.calls.clear();
        s_gateway->clearRequests();
        s_gateway->setScenario(*sim::parseScenario(QString::fromLatin1(c.scenario)));
        p6->configure();
        EXPECT_EQ(writes().size(), c.writes) << c.scenario;
        ASSERT_EQ(dialogs.calls.size(), 1u) << c.scenario;
        EXPECT_EQ(dialogs.calls[0].kind, "warning");
        EXPECT_EQ(dialogs.calls[0].title, "");
        EXPECT_EQ(dialogs.calls[0].text, c.message);
        EXPECT_TRUE(closedFor.empty()) << c.scenario;
    }
}

TEST_F(Page6Test, AnInvalidCustomPortWarnsAndTheSequenceGoesOn) {
    // The rows start from the gateway's own list and one cell is changed, so whatever differs in
    // the run comes from that cell. The snapshot is read when the callable runs, not here.
    const auto edited = [this] {
        settings::RowEdits rows = settings::rowsFromList(snapshot().Jcmd11Full);
        rows[4][2].port = QStringLiteral("0.0.0.0"); // Custom TCP
        return rows;
    };
    build(edited);
    p6->configure();
    ASSERT_GE(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "warning");
    EXPECT_EQ(dialogs.calls[0].text, "Invalid com port in custom device");
    EXPECT_EQ(writes(), order({37, 14, 22, 31}));
    EXPECT_EQ(closedFor, std::vector<QString>{"Application restart!"});
    for (const ojson& request : sent())
        if (request["cmd"] == 12 && request["arg"]["chunk_index"] == 12) {
            EXPECT_EQ(request["arg"]["controllers"][0]["com_port"], 3232235786LL);
        }
}

TEST_F(Page6Test, TheReviewListShowsALineEndOrEscapeInANameVisibleOnItsOwnLine) {
    const auto edited = [this] {
        settings::RowEdits rows = settings::rowsFromList(snapshot().Jcmd11Full);
        // The name holds a line end followed by a bullet, which could pass for a review line of
        // its own, and an escape sequence that clears the screen on a terminal.
        rows[1][0].name = QStringLiteral("Pump\n• Then\x1b[2J");
        return rows;
    };
    build(edited);
    // The lines as made keep the name as typed; the list shows it as the command line prints it.
    const QString shown = QStringLiteral(R"("Pump\u000a• Then\u001b[2J")");
    const QStringList lines = p6->widgets().reviewList->text().split(QLatin1Char('\n'));
    // A line end let through unescaped would split the label into one line more than the page
    // made.
    EXPECT_EQ(lines.size(), p6->reviewLines().size());
    const auto named = std::find_if(lines.begin(), lines.end(),
                                    [&](const QString& line) { return line.contains(shown); });
    ASSERT_NE(named, lines.end()) << p6->widgets().reviewList->text().toStdString();
    // Row indexes count from 0 and addresses from 1, so rows[1][0] is shown as Com 1 Addr. 1.
    EXPECT_TRUE(named->startsWith(QStringLiteral("• Com 1 Addr. 1")));
    EXPECT_FALSE(p6->widgets().reviewList->text().contains(QChar(0x1b)));
}

TEST_F(Page6Test, WarningsNameTheDeviceOrTheStepBeneathTheirText) {
    const auto edited = [this] {
        settings::RowEdits rows = settings::rowsFromList(snapshot().Jcmd11Full);
        rows[4][2].port = QStringLiteral("bus9"); // Custom TCP
        return rows;
    };
    build(edited);
    // Set after build(), so the fault meets the Configure run alone. The bad port does not stop
    // the sequence, so its warning comes first and the network write's second.
    s_gateway->setScenario({sim::Fault::NotJson, 22});
    p6->configure();
    s_gateway->clearScenario();
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].text, "Invalid com port in custom device");
    EXPECT_EQ(dialogs.calls[0].detail, R"(Devices Addr. 3 "Custom TCP")");
    EXPECT_EQ(dialogs.calls[1].kind, "warning");
    EXPECT_EQ(dialogs.calls[1].text, "Error writing device configuration");
    EXPECT_EQ(dialogs.calls[1].detail,
              "network write (command 22) not confirmed (no status reply)");
}

TEST_F(Page6Test, UntouchedConfigureSendsWhatTheSettingsLayerSends) {
    build();
    p6->configure();
    // Takes the raw text of all requests, reads included, so the comparison below covers their
    // exact wording and order and not just the command numbers.
    const std::vector<std::string> window = [] {
        std::vector<std::string> out;
        for (const ojson& e : s_gateway->requests())
            out.push_back(e["raw"].get<std::string>());
        return out;
    }();

    // The first run has written to the gateway, so it is put back to its defaults before the same
    // plan is built by hand from the records. The hook gives the same fixed time, or the clock
    // write would differ.
    useState(sim::SimulatedGateway::defaultState());
    settings::ApplyPlan plan;
    const DeviceSnapshot& snap = snapshot();
    plan.rows = settings::rowsFromList(snap.Jcmd11Full);
    plan.modbus = settings::modbusFromRecord(s_gateway->state()["modbus"]);
    plan.clock = settings::clockFromRecord(snap.Jcmd13);
    plan.network = settings::networkFromRecord(snap.Jcmd21);
    settings::ApplyHooks hooks;
    hooks.now = [] { return kNow; };
    settings::apply(*s_link, plan, hooks);
    std::vector<std::string> layer;
    for (const ojson& e : s_gateway->requests())
        layer.push_back(e["raw"].get<std::string>());
    EXPECT_EQ(window, layer);
}

TEST_F(Page6Test, SaveReportWritesTheChosenFormatAndWritesNothingToTheGateway) {
    build();
    ASSERT_TRUE(p6->widgets().reportButton);
    EXPECT_EQ(p6->widgets().reportButton->text(), QStringLiteral("Save report…"));
    EXPECT_EQ(p6->widgets().reportButton->focusPolicy(),
              p6->widgets().configureButton->focusPolicy());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The ending chosen selects the format. A name without one becomes a PDF with the ending
    // added: "site" is written as "site.pdf", and the closing message names that path.
    const struct {
        QString chosen;  // what the file chooser answers
        QString written; // the file then written
        QByteArray starts;
    } cases[] = {
        {dir.filePath("site.pdf"), dir.filePath("site.pdf"), "%PDF-"},
        {dir.filePath("site.html"), dir.filePath("site.html"), "<!DOCTYPE html>"},
        {dir.filePath("site"), dir.filePath("site.pdf"), "%PDF-"},
    };
    for (const auto& c : cases) {
        dialogs.calls.clear();
        dialogs.fileAnswers = {c.chosen};
        s_gateway->clearRequests();
        p6->widgets().reportButton->click();
        // Two calls are expected: the file chooser, then the box that tells the result.
        ASSERT_EQ(dialogs.calls.size(), 2u) << c.chosen.toStdString();
        EXPECT_EQ(dialogs.calls[0].kind, "saveFile");
        EXPECT_EQ(dialogs.calls[0].title, "Save report");
        EXPECT_EQ(dialogs.calls[0].text, "Demo plant-Boiler room-20240305.pdf");
        EXPECT_EQ(dialogs.calls[1].kind, "information");
        EXPECT_EQ(dialogs.calls[1].text, "Report written to " + c.written + ".");
        QFile f(c.written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written.toStdString();
        EXPECT_TRUE(f.readAll().startsWith(c.starts)) << c.written.toStdString();
        EXPECT_TRUE(writes().empty()) << "a report only reads the gateway";
    }

    // Cancelled: nothing asked of the gateway, no box.
    dialogs.calls.clear();
    s_gateway->clearRequests();
    p6->widgets().reportButton->click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(sentCommands(true).empty());

    // A folder that is not there: one warning naming the file.
    dialogs.calls.clear();
    dialogs.fileAnswers = {dir.filePath("missing/site.pdf")};
    p6->widgets().reportButton->click();
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].kind, "warning");
    EXPECT_TRUE(
        dialogs.calls[1].text.startsWith("cannot write " + dir.filePath("missing/site.pdf")))
        << dialogs.calls[1].text.toStdString();
}

} // namespace
} // namespace zelvo::wizard::testing
