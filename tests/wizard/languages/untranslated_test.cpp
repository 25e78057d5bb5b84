// Every text the window shows goes through the translation, unless it is a value (from the
// gateway, a number, a time) or a name that stays the same in every language.
#include "tour.h"
#include "wizard/kit/language.h"
#include "wizard/shell/mainwindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace zelvo::wizard;

namespace {

const QString kOpen = QStringLiteral("⟦");
const QString kClose = QStringLiteral("⟧");

// Gives every text its source wrapped in marks, so a text shown without them did not go
// through the translation. %1 and %n stay inside the marks, where their values land.
class MarkingTranslator final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return kOpen + QString::fromUtf8(sourceText) + kClose;
    }
};

// What rightly shows without a translation: whole pieces of text outside the marks.
const struct {
    const char* pattern;
    const char* why;
} kUntranslated[] = {
    {R"([A-Z]{1,4}-[0-9]+)", "device and vendor IDs the gateway reports"},
    {R"([0-9]+(\.[0-9]+)+(-[0-9A-Za-z]+)?)", "build strings the gateway reports"},
    {R"(([0-9A-F]{2}:){5}[0-9A-F]{2})", "the gateway's MAC address"},
    {R"(\w{2,4}\.?, [0-9]{2} \w+\.? [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2})",
     "times: their names come from the language's locale, not from a translation"},
    {R"(UTC[+-][0-9]{2}:[0-9]{2})", "UTC offsets, written the same in every language"},
    {R"(\S+ \([0-9.:]+\))", "a gateway's name as found on the network, and its address"},
    {R"([a-z][a-z0-9_]*)", "names the gateway keeps: profile names, serial port names"},
    {R"(Modbus (RTU|TCP))", "the protocols' names, the same in every language"},
};

bool rightlyUntranslated(const QString& piece) {
    for (const auto& allowed : kUntranslated) {
        const QRegularExpression re(
            QRegularExpression::anchoredPattern(QString::fromUtf8(allowed.pattern)));
        if (re.match(piece).hasMatch())
            return true;
    }
    return false;
}

// The pieces of `text` outside every marked part that contain a letter and are not allowed.
QStringList untranslatedPieces(QString text) {
    // Marked parts may nest (a translated text placed into another): innermost first.
    static const QRegularExpression marked(kOpen + QStringLiteral("[^") + kOpen + kClose +
                                           QStringLiteral("]*") + kClose);
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    const QChar cut(0x1f); // where a marked part stood
    for (QString before; before != text;) {
        before = text;
        text.replace(marked, QString(cut));
    }
    QStringList out;
    // Punctuation and list marks around a piece belong to the sentence, not to the value.
    static const QRegularExpression edges(QStringLiteral("^[\\s\\p{P}•]+|[\\s\\p{P}•]+$"));
    for (const QString& piece : text.split(cut)) {
        const QString trimmed = piece.trimmed();
        const QString bare = QString(trimmed).remove(edges);
        if (bare.contains(letter) && !rightlyUntranslated(trimmed) && !rightlyUntranslated(bare))
            out << trimmed;
    }
    return out;
}

// The texts of `view` on show: (kind, text) pairs.
QList<std::pair<QString, QString>> shownTexts(const tour::View& view) {
    QList<std::pair<QString, QString>> out;
    const auto add = [&](const char* kind, const QString& text) {
        if (!text.isEmpty())
            out.append({QString::fromLatin1(kind), text});
    };
    for (const QWidget* w : tour::shownWidgets(view)) {
        // The main window's title is the product's name and version, the same everywhere.
        if (w->isWindow() && !qobject_cast<const MainWindow*>(w))
            add("window title", w->windowTitle());
        add("tooltip", w->toolTip());
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (Qt::mightBeRichText(l->text())) {
                QTextDocument doc;
                doc.setHtml(l->text());
                add("label", doc.toPlainText());
            } else {
                add("label", l->text());
            }
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            add("button", b->text());
        } else if (const auto* m = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < m->count(); ++i)
                add("menu entry", m->itemText(i));
            add("menu placeholder", m->placeholderText());
        } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            add("field placeholder", e->placeholderText());
        }
    }
    return out;
}

class Untranslated : public ::testing::Test {
protected:
    void SetUp() override {
        installLanguage(QStringLiteral("en")); // no other translation answers first
        QCoreApplication::installTranslator(&m_marks);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_marks); }
    MarkingTranslator m_marks;
};

TEST_F(Untranslated, EveryTextTheWindowShowsIsTranslated) {
    ASSERT_EQ(QCoreApplication::translate("mainwindow", "Next"), kOpen + "Next" + kClose);
    // Each offending text once, with every view it shows in.
    QStringList faults;
    QHash<QString, QStringList> views;
    tour::everyView([&](const tour::View& view) {
        for (const auto& [kind, text] : shownTexts(view)) {
            const QStringList pieces = untranslatedPieces(text);
            if (pieces.isEmpty())
                continue;
            QString fault = QStringLiteral("%1 \"%2\"").arg(kind, text);
            if (pieces != QStringList{text})
                fault += QStringLiteral(" (untranslated: \"%1\")")
                             .arg(pieces.join(QStringLiteral("\", \"")));
            if (!views.contains(fault))
                faults << fault;
            if (!views[fault].contains(view.name))
                views[fault] << view.name;
        }
    });
    QStringList lines;
    for (const QString& fault : faults)
        lines << fault + QStringLiteral("\n    in: ") + views[fault].join(QStringLiteral("; "));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts shown untranslated:\n"
                                  << qPrintable(lines.join(QLatin1Char('\n')));
}

TEST(UntranslatedPieces, OutsideTheMarksAndNotAllowed) {
    const struct {
        const char* text;
        QStringList pieces;
    } cases[] = {
        {"⟦Addr. 1⟧", {}},
        {"⟦Sending ⟦Profile⟧ table⟧", {}},
        {"⟦Internet Status: ⟧Connected", {"Connected"}},
        {"Raw bridge", {"Raw bridge"}},
        {"192.168.1.20 / 24", {}},
        {"Com 1 ⟦in use⟧", {"Com 1"}},
        {"⟦Vendor ID: ⟧V-1001", {}}, // a value the gateway reports
    };
    for (const auto& c : cases)
        EXPECT_EQ(untranslatedPieces(QString::fromUtf8(c.text)), c.pieces) << c.text;
}

} // namespace
