// Where the real message boxes go: over the window and inside the screen, however wide.
#include "wizard/kit/dialogs.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zelvo::wizard;

TEST(BoxPlacement, CentredOverTheWindowAndMovedInsideTheScreen) {
    struct Case {
        const char* name;
        QRect window;
        QSize box;
        QRect screen;
        QPoint at;
    };
    const QRect fullHd(0, 0, 1920, 1080);
    const Case cases[] = {
        {"fits: centred", QRect(100, 100, 305, 690), QSize(200, 100), fullHd, QPoint(152, 394)},
        {"wide, window at the left edge", QRect(0, 50, 305, 690), QSize(600, 150), fullHd,
         QPoint(0, 319)},
        {"wide, window at the right edge", QRect(1615, 50, 305, 690), QSize(600, 150), fullHd,
         QPoint(1320, 319)},
        {"window low on the screen", QRect(800, 900, 305, 690), QSize(300, 400), fullHd,
         QPoint(802, 680)},
        {"second screen to the right", QRect(1900, 0, 305, 690), QSize(700, 100),
         QRect(1920, 0, 1280, 1024), QPoint(1920, 294)},
        {"larger than the screen: top left in sight", QRect(0, 0, 305, 690), QSize(2000, 1200),
         fullHd, QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxPosition(c.window, c.box, c.screen), c.at) << c.name;
    }
}

// A box far wider than the window, the window at the screen's left edge: the box shown lies
// wholly on the screen.
TEST(BoxPlacement, AWideBoxOverTheWindowStaysOnTheScreen) {
    QWidget window;
    window.resize(305, 690);
    window.move(0, 0);
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    WidgetDialogs dialogs(&window);
    QRect shownAt;
    QTimer look; // until the box is up
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            look.stop();
            shownAt = box->frameGeometry();
            box->close();
        }
    });
    look.start();
    dialogs.warning(QStringLiteral("Warning"),
                    QStringLiteral("No login at the gateway ZELVO-0042 at 192.168.100.200:8080: "
                                   "the gateway did not answer within the time allowed, check "
                                   "that it is switched on and on this network."));
    ASSERT_FALSE(shownAt.isNull()) << "the box was shown";
    EXPECT_GT(shownAt.width(), window.width()) << "a box wider than the window";
    EXPECT_TRUE(screen.contains(shownAt)) << "box at " << shownAt.x() << "," << shownAt.y();
    EXPECT_EQ(shownAt.left(), screen.left());
}

// The real question box: Enter presses the default button, so it cancels a destructive
// question; Escape cancels every question.
TEST(QuestionBox, EnterCancelsADestructiveQuestionAndEscapeCancelsAny) {
    struct Case {
        const char* name;
        Consequence consequence;
        Qt::Key key;
        bool ok;
    } cases[] = {
        {"destructive, Return", Consequence::Destructive, Qt::Key_Return, false},
        {"destructive, keypad Enter", Consequence::Destructive, Qt::Key_Enter, false},
        {"destructive, Escape", Consequence::Destructive, Qt::Key_Escape, false},
        {"harmless, Return", Consequence::Harmless, Qt::Key_Return, true},
        {"harmless, Escape", Consequence::Harmless, Qt::Key_Escape, false},
    };
    QWidget window;
    window.resize(305, 690);
    window.show();
    WidgetDialogs dialogs(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool pressed = false;
        QTimer press; // once the box is up, the key goes where the keyboard's would
        press.setInterval(1);
        QObject::connect(&press, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            press.stop();
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, c.key);
            pressed = true;
        });
        press.start();
        // Only when the key left the box up: a bound, not a wait.
        bool forced = false;
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                forced = true;
                box->close();
            }
        });
        failsafe.start(10000);
        const bool answer =
            dialogs.okCancel(QStringLiteral("Zelvo"),
                             QStringLiteral("The plant data will be erased"), c.consequence);
        ASSERT_TRUE(pressed);
        EXPECT_FALSE(forced) << "the key did not answer the box";
        EXPECT_EQ(answer, c.ok);
    }
}
