// Every view in every language: no label, button, check box or menu entry shows less than its
// whole text.
#include "tour.h"
#include "zelvo/link/gateway.h"
#include "settings/sequences/action.h"
#include "settings/groups/modbus.h"
#include "settings/groups/plant.h"
#include "settings/documents/restore.h"
#include "settings/documents/settings_file.h"
#include "wizard/kit/language.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/shell/unwritten_edits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::wizard;

namespace {

// The widest line of `text` in the widget's font.
int widestLine(const QWidget& w, const QString& text) {
    const QFontMetrics fm(w.font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width a menu has for the text of its choice: its edit field as the style lays it out,
// less the pixel the label keeps free on either side.
int menuTextRoom(const QComboBox& menu) {
    QStyleOptionComboBox option;
    option.initFrom(&menu);
    option.editable = menu.isEditable();
    option.frame = menu.hasFrame();
    option.subControls = QStyle::SC_All;
    return menu.style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &menu)
               .width() -
           2;
}

// One line per widget of `view` whose text does not fit in it.
QStringList clipped(const tour::View& view, const QString& where) {
    QStringList out;
    const auto say = [&](const QWidget& w, const QString& text, int need, int have) {
        out << QStringLiteral("%1: \"%2\" needs %3 px, has %4 (%5)")
                   .arg(where, text)
                   .arg(need)
                   .arg(have)
                   .arg(QString::fromLatin1(w.metaObject()->className()));
    };
    for (const QWidget* w : tour::shownWidgets(view)) {
        // A widget reaching past its parent is cut off at the parent's edge, however well its
        // own text fits it: a row grown too wide pushes its fields out of the window. One pixel
        // is allowed: the plant page's right-hand buttons lose their frame's last pixel column
        // in every language, English included.
        if (const QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
            const QRect g = w->geometry();
            if (g.left() < 0 || g.right() > parent->width())
                out << QStringLiteral("%1: %2 \"%3\" spans x %4 to %5 of a %6 px wide %7")
                           .arg(where, QString::fromLatin1(w->metaObject()->className()),
                                w->objectName())
                           .arg(g.left())
                           .arg(g.right())
                           .arg(parent->width())
                           .arg(QString::fromLatin1(parent->metaObject()->className()));
        }
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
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
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            // A box's own size hint holds its text, margins and the box (or the circle).
            const bool boxed =
                qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b);
            const int need = boxed ? b->sizeHint().width() : widestLine(*b, b->text()) + 4;
            if (need > b->width())
                say(*b, b->text(), need, b->width());
        } else if (const auto* m = qobject_cast<const QComboBox*>(w)) {
            // Every entry, not just the one chosen now: any of them may be shown.
            QStringList texts;
            for (int i = 0; i < m->count(); ++i)
                texts << m->itemText(i);
            texts << m->placeholderText();
            const int room = menuTextRoom(*m);
            for (const QString& text : texts)
                if (const int need = widestLine(*m, text); need > room)
                    say(*m, text, need, room);
        }
    }
    return out;
}

class Fit : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString code = QString::fromLatin1(GetParam());
        ASSERT_EQ(installLanguage(code), code != QLatin1String("en"));
    }
    void TearDown() override { installLanguage(QStringLiteral("en")); }
};

TEST_P(Fit, EveryViewShowsItsWholeTexts) {
    QStringList faults;
    const QString lang = QString::fromLatin1(GetParam());
    tour::everyView([&](const tour::View& view) {
        faults << clipped(view, lang + QLatin1Char(' ') + view.name);
    });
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
// installed again they are back to the English the command line prints. The link's words land
// inside them translated, the commands and paths in them stay as typed, and the commissioning
// report keeps its English whatever the window shows.
TEST(Language, TextsBuiltBelowTheWindowFollowTheInstalledLanguage) {
    const LinkWait wait{LinkWait::Kind::Command, 13, std::chrono::milliseconds(2500)};
    GatewayRoad network;
    network.kind = GatewayRoad::Kind::Network;
    network.address = QStringLiteral("192.168.1.20");
    network.name = QStringLiteral("Roof");
    GatewayFault timedOut;
    timedOut.link = LinkFailure::TimeOut;
    GatewayRoad serial;
    serial.kind = GatewayRoad::Kind::SerialPath;
    GatewayFault unplugged;
    unplugged.port = {PortFault::NotFound, QStringLiteral("/dev/ttyACM0"), {}};
    struct Case {
        const char* code;
        const char* waiting;
        const char* connected;
        const char* backup;
        const char* refused;    // a settings file's member out of range
        const char* loginBox;   // the login box after a time-out
        const char* statusLine; // the plant page's internet status with no reply
        const char* portBox;    // a serial port that is not there, with its remedy
        const char* dialout;    // a remedy whose command stays as typed
        const char* fatal;
        const char* pages; // the pages named as holding edits not yet written
    };
    const Case cases[] = {
        {"it", "In attesa del gateway: lettura orologio, fino a 3 s",
         "Stato Internet: Connesso a Zelvo", "Backup scritto in /tmp/b.json.",
         "boot_delay: deve essere tra 0 e 1700",
         "Nessun accesso al gateway Roof su 192.168.1.20: timeout.",
         "Il gateway non risponde (timeout)",
         "Impossibile aprire la porta seriale /dev/ttyACM0: porta inesistente.\n\n"
         "Controlla che il gateway sia collegato.",
         "Oppure entra nel gruppo dialout e accedi di nuovo:\nsudo usermod -aG dialout $USER",
         "Errore fatale 2", "1. Configurazione impianto, 5. Modbus"},
        {"de", "Warten auf das Gateway: Lesen der Uhr, bis zu 3 s",
         "Internetstatus: Mit Zelvo verbunden", "Sicherung in /tmp/b.json geschrieben.",
         "boot_delay: muss zwischen 0 und 1700 liegen",
         "Keine Anmeldung am Gateway Roof unter 192.168.1.20: Zeitüberschreitung.",
         "Das Gateway antwortet nicht (Zeitüberschreitung)",
         "Der serielle Port /dev/ttyACM0 kann nicht geöffnet werden: Port existiert nicht.\n\n"
         "Prüfen Sie, ob das Gateway angeschlossen ist.",
         "Oder treten Sie der Gruppe dialout bei und melden Sie sich neu an:\n"
         "sudo usermod -aG dialout $USER",
         "Schwerer Fehler 2", "1. Anlagenkonfiguration, 5. Modbus"},
        {"en", "Waiting for the gateway: clock read, up to 3 s",
         "Internet Status: Connected to Zelvo", "Backup written to /tmp/b.json.",
         "boot_delay: must be from 0 to 1700",
         "No login at the gateway Roof at 192.168.1.20: time-out.",
         "The gateway does not answer (time-out)",
         "The serial port /dev/ttyACM0 cannot be opened: no such port.\n\n"
         "Check that the gateway is plugged in.",
         "Or join the dialout group and log in again:\nsudo usermod -aG dialout $USER",
         "Fatal Error 2", "1. Plant Configuration, 5. Modbus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        installLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(settings::waitingText(wait).toStdString(), c.waiting);
        EXPECT_EQ(settings::internetStatusFor(0).text.toStdString(), c.connected);
        EXPECT_EQ(settings::backupWrittenText(QStringLiteral("/tmp/b.json"), false).toStdString(),
                  c.backup);
        const auto refused = settings::fieldRefusal(
            settings::fieldOf(settings::modbusFields(), "boot_delay"), 5000LL);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->toText().toStdString(), c.refused);
        const ojson edits = {
            {"plant", ojson::object()}, {"cloud", ojson::object()}, {"modbus", ojson::object()}};
        EXPECT_EQ(UnwrittenEdits::pageTitles(edits).join(QStringLiteral(", ")).toStdString(),
                  c.pages);
        EXPECT_EQ(toSentence(network, timedOut, SentenceStyle::Box).toStdString(), c.loginBox);
        std::optional<int> kept;
        EXPECT_EQ(settings::statusLineFor(Reply(LinkFailure::TimeOut), kept).text.toStdString(),
                  c.statusLine);
        EXPECT_EQ(toSentence(serial, unplugged, SentenceStyle::Box).toStdString(), c.portBox);
        const QStringList ways = remedy({PortFault::PermissionDenied, {}, {}});
        ASSERT_EQ(ways.size(), 2);
        EXPECT_EQ(ways.last().toStdString(), c.dialout);
        EXPECT_EQ(toText(FatalFault::Snapshot).toStdString(), c.fatal);
        // A document for the plant's files, the same from the window and the command line.
        EXPECT_EQ(
            settings::modbusNotRead(LinkFailure::TimeOut, settings::Wording::Written).toStdString(),
            "the gateway's Modbus settings (command 36) could not be read in 3 tries: "
            "time-out");
    }
}
