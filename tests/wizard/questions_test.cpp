// Every OK/Cancel question whose OK deletes or overwrites on the gateway, or throws away edits,
// has Cancel as its default button; the others keep OK.
#include "frame_fixture.h"
#include "wizard/pages/controllers/controller_popups.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/pages/controllers/page3.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

// All cases run in order against one window and one gateway, and each question is answered with
// Cancel, so the window outlives the two closing cases and a case must leave no edit behind for
// the next.
TEST(Questions, DestructiveOnesDefaultToCancel) {
    SerialGateway gateway;
    ASSERT_TRUE(gateway.started()) << gateway.error().toStdString();
    const FixedPortEnumerator ports = gateway.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    QPointer<MainWindow> window = new MainWindow(testOptions(ports, dialogs, end));
    ASSERT_TRUE(window->started());
    window->show();
    auto& page1 = *static_cast<Page1*>(window->page1());
    Page3& page3 = *window->page3();

    struct Case {
        const char* name;
        std::function<void()> ask;
        QString text;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        {"Erase Config.", [&] { page1.widgets().eraseButton->click(); },
         "The plant data will be erased", QMessageBox::Cancel},
        {"the erase pop-up's Erase",
         [&] {
             page3.show();
             page3.widgets().menu->setCurrentIndex(
                 page3.widgets().menu->findText(QStringLiteral("Com 1")));
             ControllerRow& row = *page3.widgets().statusdev[1][0];
             QTest::mouseClick(row.labadd, Qt::LeftButton);
             // A failed assertion here leaves only this lambda, not the test; no question is then
             // asked, and the count check after c.ask() stops the test.
             ASSERT_NE(row.winres->window(), nullptr);
             QTest::mouseClick(
                 static_cast<QAbstractButton*>(row.winres->sectionButton(kEraseDeviceConfig)),
                 Qt::LeftButton);
             row.winres->eraseButton()->click();
         },
         "The section will be erased", QMessageBox::Cancel},
        {"closing with an edit not yet written",
         [&] {
             page1.widgets().PlantCategory->setText(QStringLiteral("Cheese"));
             window->ask_quit();
             // Putting the text back leaves nothing unwritten; otherwise the next case's question
             // would still list the plant page and default to Cancel.
             page1.widgets().PlantCategory->setText(QStringLiteral("Dairy"));
         },
         "The application will be closed\n"
         "Not yet written to the gateway: 1. Plant Configuration",
         QMessageBox::Cancel},
        {"closing with nothing to lose", [&] { window->ask_quit(); },
         "The application will be closed", QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of boxes grows over all cases, so exactly one new entry is required: with 2
        // shown before, the third case must bring it to 3.
        const size_t before = dialogs.shown().size();
        dialogs.okAnswers = {false};
        // Drops the requests of start-up and earlier cases, so the loop over the commands below
        // judges only what this case sent.
        gateway.gateway().clearRequests();
        c.ask();
        const auto shown = dialogs.shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().kind, "okCancel");
        EXPECT_EQ(shown.back().text, c.text);
        EXPECT_EQ(shown.back().defaultButton, c.defaultButton);
        for (int cmd : gateway.commands())
            EXPECT_NE(cmd, 12) << "Cancel erases nothing";
    }
    // Both closing questions were refused, so the process end must not have been requested.
    EXPECT_EQ(end.calls, 0);
    delete window.data();
}
