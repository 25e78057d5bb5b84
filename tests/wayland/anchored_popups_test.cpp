// The window under a real Wayland compositor, which places every window itself: the erase
// pop-up and the status tooltip open next to what opened them, and the upload windows and
// message boxes belong to the main window, so the compositor puts them over it.
#include "frame_fixture.h"
#include "wizard/pages/controllers/controller_popups.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/controllers/transfer_progress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// Where `window` lies relative to the top left corner of `widget`, in pixels.
QPoint offsetFrom(const QWidget* window, const QWidget* widget) {
    return window->geometry().topLeft() - widget->mapToGlobal(QPoint(0, 0));
}

// Qt and the compositor may round a scaled position by a pixel or two.
bool near(const QPoint& at, const QPoint& expected) {
    return (at - expected).manhattanLength() <= 3;
}

std::string text(const QPoint& p) {
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}

class AnchoredPopups : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            << "runs under a Wayland compositor: tests/wayland/run-under-weston.sh starts one";
        ASSERT_TRUE(m_gateway.started()) << m_gateway.error().toStdString();
        m_window = new MainWindow(testOptions(m_ports, m_dialogs, m_end));
        ASSERT_TRUE(m_window->started());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.data()));
        ASSERT_NE(m_window->windowHandle(), nullptr);
    }
    void TearDown() override { delete m_window.data(); }

    void toControllers() {
        for (int page : {2, 3}) {
            m_window->nextButton()->click();
            ASSERT_EQ(m_window->navigation()->visible(), page);
        }
    }
    // A row of the internal bus, shown on the controllers page as it opens.
    ControllerRow& row(size_t position) {
        return *m_window->page3()->widgets().statusdev[0].at(position);
    }
    QWindow* mainWindow() const { return m_window->windowHandle(); }

    SerialGateway m_gateway;
    FixedPortEnumerator m_ports{m_gateway.ports()};
    AnsweringDialogs m_dialogs;
    EndRecorder m_end;
    QPointer<MainWindow> m_window;
};

TEST_F(AnchoredPopups, TheErasePopUpIsAPopUpOfItsRowBesideIt) {
    ASSERT_NO_FATAL_FAILURE(toControllers());
    ControllerRow& first = row(0);
    QTest::mouseClick(first.labadd, Qt::LeftButton);
    QWidget* popup = first.winres->window();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowType(), Qt::Popup);
    EXPECT_EQ(popup->parentWidget(), first.labadd);
    ASSERT_NE(popup->windowHandle(), nullptr);
    EXPECT_EQ(popup->windowHandle()->transientParent(), mainWindow());
    // 10 pixels right of the link's corner and 25 above it, as everywhere else.
    EXPECT_TRUE(near(offsetFrom(popup, first.labadd), QPoint(10, -25)))
        << text(offsetFrom(popup, first.labadd));
    EXPECT_TRUE(m_window->navigation()->state().mutex());
}

// A pop-up goes by its Close button, or from outside (a click elsewhere, the compositor ending
// it): either way the next address link opens its own.
TEST_F(AnchoredPopups, HoweverThePopUpGoesTheNextRowsOpens) {
    ASSERT_NO_FATAL_FAILURE(toControllers());
    const struct Case {
        const char* name;
        std::function<void(CreateEraserWin&)> close;
    } cases[] = {
        {"Close", [](CreateEraserWin& e) { e.closeButton()->click(); }},
        {"from outside", [](CreateEraserWin& e) { e.window()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(row(0).labadd, Qt::LeftButton);
        ASSERT_NE(row(0).winres->window(), nullptr);
        c.close(*row(0).winres);
        EXPECT_EQ(row(0).winres->window(), nullptr);
        EXPECT_FALSE(m_window->navigation()->state().mutex());
        QTest::mouseClick(row(1).labadd, Qt::LeftButton);
        ASSERT_NE(row(1).winres->window(), nullptr);
        row(1).winres->hidetip();
    }
}

// A pop-up holds the pointer, so it gives way before the question is asked; the erase still
// goes to its controller.
TEST_F(AnchoredPopups, TheErasePopUpClosesBeforeItsQuestion) {
    ASSERT_NO_FATAL_FAILURE(toControllers());
    ControllerRow& first = row(0);
    QTest::mouseClick(first.labadd, Qt::LeftButton);
    ASSERT_NE(first.winres->window(), nullptr);
    QTest::mouseClick(static_cast<QAbstractButton*>(first.winres->sectionButton(11)),
                      Qt::LeftButton);
    bool openUnderTheQuestion = true;
    m_dialogs.whenShown = [&] { openUnderTheQuestion = first.winres->window() != nullptr; };
    m_gateway.gateway().clearRequests();
    first.winres->eraseButton()->click();
    ASSERT_EQ(m_dialogs.shown().size(), 1u);
    EXPECT_EQ(m_dialogs.shown()[0].text, "The section will be erased");
    EXPECT_FALSE(openUnderTheQuestion);
    const std::vector<int> sent = m_gateway.commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 12), 1) << "one erase request";
    EXPECT_FALSE(m_window->navigation()->state().mutex());
}

TEST_F(AnchoredPopups, AnOpenPopUpGoesWithItsRow) {
    ASSERT_NO_FATAL_FAILURE(toControllers());
    QTest::mouseClick(row(0).labadd, Qt::LeftButton);
    QPointer<QWidget> popup = row(0).winres->window();
    ASSERT_FALSE(popup.isNull());
    Page3& page = *m_window->page3();
    page.hide(Direction::Back);
    page.Clean();
    EXPECT_FALSE(m_window->navigation()->state().mutex());
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); }));
}

TEST_F(AnchoredPopups, TheStatusTooltipSitsBesideItsLabel) {
    ASSERT_NO_FATAL_FAILURE(toControllers());
    ControllerRow& first = row(0);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(first.label, &enter);
    ASSERT_TRUE(waitUntil([&] { return first.ttp->window() != nullptr; }));
    QWidget* tip = first.ttp->window();
    ASSERT_NE(tip->windowHandle(), nullptr);
    EXPECT_EQ(tip->windowHandle()->transientParent(), mainWindow());
    EXPECT_TRUE(near(offsetFrom(tip, first.label), QPoint(10, 20)))
        << text(offsetFrom(tip, first.label));
    first.ttp->hidetip();
}

TEST_F(AnchoredPopups, ThePlantPagesUploadWindowStaysOverTheMainWindow) {
    auto* plant = dynamic_cast<Page1*>(m_window->page1());
    ASSERT_NE(plant, nullptr);
    plant->ReadFileConf();
    QWidget* upload = plant->popup();
    ASSERT_NE(upload, nullptr);
    ASSERT_NE(upload->windowHandle(), nullptr);
    EXPECT_EQ(upload->windowHandle()->transientParent(), mainWindow());
    upload->close();
}

TEST_F(AnchoredPopups, TheProfileTransferWindowStaysOverTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(toControllers());
    TransferProgress progress(m_window->page3()->frame());
    progress.startTable(QStringLiteral("Profile"), 4, 800);
    ASSERT_TRUE(progress.isVisible());
    ASSERT_NE(progress.windowHandle(), nullptr);
    EXPECT_EQ(progress.windowHandle()->transientParent(), mainWindow());
    progress.finish();
}

TEST_F(AnchoredPopups, MessageBoxesStayOverTheMainWindow) {
    WidgetDialogs boxes(m_window.data());
    QWindow* over = nullptr;
    bool seen = false;
    QTimer look; // until the box is up, then answers it
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            look.stop();
            seen = true;
            over = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            box->close();
        }
    });
    look.start();
    boxes.warning(QStringLiteral("Warning"), QStringLiteral("The gateway did not answer."));
    ASSERT_TRUE(seen);
    EXPECT_EQ(over, mainWindow());
}

} // namespace
