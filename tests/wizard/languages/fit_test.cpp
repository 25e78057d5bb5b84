// Every page in every language: no label, check box or button shows less than its whole text.
#include "zelvo/link/ports.h"
#include "zelvo/settings/action.h"
#include "zelvo/settings/plant.h"
#include "zelvo/settings/restore.h"
#include "zelvo/sim/gateway.h"
#include "zelvo/wizard/language.h"
#include "zelvo/wizard/mainwindow.h"
#include "zelvo/wizard/page2.h"
#include "zelvo/wizard/page_s.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

using namespace zelvo;
using namespace zelvo::wizard;

namespace {

class SilentDialogs final : public Dialogs {
public:
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void information(const QString&, const QString&) override {}
    bool okCancel(const QString&, const QString&, Consequence) override { return false; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// The widest line of `text` in the widget's font.
int widestLine(const QWidget& w, const QString& text) {
    const QFontMetrics fm(w.font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// One line per widget on show whose text does not fit in it.
QStringList clipped(const QWidget& window, const QString& where) {
    QStringList out;
    const auto say = [&](const QWidget& w, const QString& text, int need, int have) {
        out << QStringLiteral("%1: \"%2\" needs %3 px, has %4 (%5)")
                   .arg(where, text)
                   .arg(need)
                   .arg(have)
                   .arg(QString::fromLatin1(w.metaObject()->className()));
    };
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QRect room = l->contentsRect();
        if (l->wordWrap()) {
            // Wrapped text counts by the lines that fit.
            const QFontMetrics fm(l->font());
            const int need =
                fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, l->text())
                    .height();
            if (need > room.height())
                say(*l, l->text(), need, room.height());
        } else if (const int need = widestLine(*l, l->text()); need > room.width()) {
            say(*l, l->text(), need, room.width());
        }
    }
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        // A button's own size hint holds its text, margins and (for a check box) the box.
        const int need = qobject_cast<const QCheckBox*>(b) ? b->sizeHint().width()
                                                           : widestLine(*b, b->text()) + 4;
        if (need > b->width())
            say(*b, b->text(), need, b->width());
    }
    return out;
}

// Handles events until `done` holds; the limit is an upper bound only.
template <typename Pred> bool waitUntil(Pred done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

StartupOptions optionsFor(const PortEnumerator& ports, Dialogs& dialogs) {
    StartupOptions o;
    o.ports = &ports;
    o.dialogs = &dialogs;
    o.endProcess = [](int, EndMode) {};
    // Shrunk waits; no search of the real network, no browser opened.
    o.timing = Timing::shrunk(20);
    o.timing.serialSilence = std::chrono::milliseconds(5); // never speaks unasked
    o.waits = WizardTiming::shrunk(100);
    o.browse = fixedBrowserFactory({});
    o.openUrl = [](const QUrl&) {};
    return o;
}

class Fit : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString code = QString::fromLatin1(GetParam());
        ASSERT_EQ(installLanguage(code), code != QLatin1String("en"));
    }
    void TearDown() override { installLanguage(QStringLiteral("en")); }
    SilentDialogs m_dialogs;
};

TEST_P(Fit, EveryPageShowsItsWholeTexts) {
    QStringList faults;
    const QString lang = QString::fromLatin1(GetParam());
    // The network road: device selection with the hint of an empty network, then the login.
    {
        sim::Options simOptions;
        simOptions.serial = false;
        simOptions.websocket = true;
        sim::SimulatedGateway gateway(simOptions);
        ASSERT_TRUE(gateway.start());
        FixedPortEnumerator none({});
        StartupOptions o = optionsFor(none, m_dialogs);
        o.browse = fixedBrowserFactory({{QStringLiteral("ZELVO-0042._http._tcp.local."),
                                         QStringLiteral("127.0.0.1"), gateway.wsPort()}});
        QPointer<MainWindow> window = new MainWindow(o);
        window->show();
        ASSERT_TRUE(window->started());
        window->pageS()->hintLabel()->show();
        faults << clipped(*window, lang + QStringLiteral(" device selection"));
        ASSERT_TRUE(waitUntil([&] { return window->pageS()->listbox()->count() == 1; }));
        window->pageS()->listbox()->setCurrentRow(0);
        window->nextButton()->click();
        EXPECT_EQ(window->context().visible, -1);
        faults << clipped(*window, lang + QStringLiteral(" login"));
        delete window.data();
    }
    // The USB road: every page from the plant page on.
    {
        sim::Options simOptions;
        simOptions.serial = true;
        simOptions.websocket = false;
        sim::SimulatedGateway gateway(simOptions);
        ASSERT_TRUE(gateway.start());
        const FixedPortEnumerator ports(
            {{QStringLiteral("ttyACM0"), QStringLiteral("Simulated gateway"),
              QStringLiteral("USB VID:PID=0483:5740 SER=SIM LOCATION=1-1"), gateway.ptyPath()}});
        QPointer<MainWindow> window = new MainWindow(optionsFor(ports, m_dialogs));
        window->show();
        ASSERT_TRUE(window->started());
        EXPECT_EQ(window->size(), QSize(305, 690));
        for (int page = 1; page <= 6; ++page) {
            if (page > 1)
                window->nextButton()->click();
            ASSERT_EQ(window->context().visible, page);
            QCoreApplication::processEvents();
            faults << clipped(*window, lang + QStringLiteral(" page %1").arg(page));
        }
        delete window.data();
    }
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

TEST(Language, TheDesktopsFirstKnownLanguageUnlessOneIsForced) {
    const struct {
        const char* forced;
        QStringList desktop;
        const char* shown;
    } cases[] = {
        {"", {"it-IT", "en-US"}, "it"},
        {"", {"pt-BR", "de_DE", "fr"}, "de"}, // a language without translation is passed over
        {"", {"en-GB", "es-ES"}, "en"},       // English preferred over a translated one
        {"", {"pt-PT"}, "en"},
        {"", {}, "en"},
        {"FR_fr", {"it"}, "fr"},
        {"pt", {"it"}, "pt"}, // forced but unknown: installLanguage keeps English
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseLanguage(QString::fromLatin1(c.forced), c.desktop),
                  QString::fromLatin1(c.shown))
            << c.forced << " " << qPrintable(c.desktop.join(QLatin1Char(',')));
    EXPECT_FALSE(installLanguage(QStringLiteral("pt")));
}

TEST(Language, DatesFollowTheInstalledLanguageAndEnglishKeepsItsNames) {
    const QDateTime monday(QDate(2024, 3, 4), QTime(9, 5, 7));
    ASSERT_TRUE(installLanguage(QStringLiteral("de")));
    EXPECT_EQ(clockText(monday), QStringLiteral("Mo., 04 März 2024 09:05:07"));
    EXPECT_EQ(QCoreApplication::translate("mainwindow", "Next"), QStringLiteral("Weiter"));
    installLanguage(QStringLiteral("en"));
    EXPECT_EQ(clockText(monday), QStringLiteral("Mon, 04 Mar 2024 09:05:07"));
    EXPECT_EQ(QCoreApplication::translate("mainwindow", "Next"), QStringLiteral("Next"));
}

INSTANTIATE_TEST_SUITE_P(Languages, Fit, ::testing::Values("en", "it", "de", "fr", "es"));

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Sentences built below the window follow the installed language, counts included; with English
// installed again they are back to the English the command line prints.
TEST(Language, TextsBuiltBelowTheWindowFollowTheInstalledLanguage) {
    const LinkWait wait{LinkWait::Kind::Command, 13, std::chrono::milliseconds(2500)};
    struct Case {
        const char* code;
        const char* waiting;
        const char* connected;
        const char* backup;
    };
    const Case cases[] = {
        {"it", "In attesa del gateway: lettura orologio, fino a 3 s",
         "Stato Internet: Connesso a Zelvo", "Backup scritto in /tmp/b.json."},
        {"de", "Warten auf das Gateway: Lesen der Uhr, bis zu 3 s",
         "Internetstatus: Mit Zelvo verbunden", "Sicherung in /tmp/b.json geschrieben."},
        {"en", "Waiting for the gateway: clock read, up to 3 s",
         "Internet Status: Connected to Zelvo", "Backup written to /tmp/b.json."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        installLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(settings::waitingText(wait).toStdString(), c.waiting);
        EXPECT_EQ(settings::internetStatusFor(0).text.toStdString(), c.connected);
        EXPECT_EQ(settings::backupWrittenText(QStringLiteral("/tmp/b.json"), false).toStdString(),
                  c.backup);
    }
}
