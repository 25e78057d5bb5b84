// Widgets bound through a field table: what each form shows, what reads back, what is refused.
#include "wizard/kit/field_rows.h"
#include "wizard/kit/looks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::wizard;
namespace st = zelvo::settings;

namespace {

// Takes a plain struct through widgets and back by way of a field table. table() describes the
// fields once, and each test builds its own FieldRows from it over a bare host widget, with all
// rows, a chosen list of keys, or all but some. The tests then show, read, fill or mark the rows
// and look at the widgets through shown(). hasDigits() is the check behind the "text" field and
// refuses an empty string too.
bool hasDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Tests fill this by position, so the order of members matters: {502, 9600, 1, ...} sets number,
// speed, code. The defaulted comparison covers every member, so one EXPECT_EQ checks a whole round
// trip.
struct Values {
    long long number = 0;
    long long speed = 0; // a number from a list
    long long code = 0;  // a named code
    long long flag = 0;  // False/True
    QString text;
    QString first, second; // two elements of one array
    bool operator==(const Values&) const = default;
};

// The table is given the addresses of both lists, so they live at namespace scope and outlast it.
const QStringList kSpeeds = {QStringLiteral("1200"), QStringLiteral("9600")};
const QStringList kCodes = {QStringLiteral("None"), QStringLiteral("Odd")};

const st::FieldTable<Values>& table() {
    static const st::FieldTable<Values> t = [] {
        st::FieldTable<Values> rows = {
            st::numberField<Values>("number", "Number", "number", {2, 600}, &Values::number),
            st::codeField<Values>(st::FieldForm::Listed, "speed", "Speed", "speed", &Values::speed,
                                  &kSpeeds),
            st::codeField<Values>(st::FieldForm::Named, "code", "Code", "code", &Values::code,
                                  &kCodes),
            st::codeField<Values>(st::FieldForm::FalseTrue, "flag", "Flag", "flag", &Values::flag),
            st::textField<Values>("text", "Text", "text", &Values::text, hasDigits, "digits"),
            st::textField<Values>("pair", "Pair", "pair", &Values::first),
            st::textField<Values>("pair", "Pair", "pair", &Values::second),
        };
        // Both rows share the key "pair"; the element tells them apart, giving the paths "pair[0]"
        // and "pair[1]". The indexes count rows from the top, so a row inserted above shifts them.
        rows[5].element = 0;
        rows[6].element = 1;
        return rows;
    }();
    return t;
}

QString shown(QWidget* w) {
    // A menu with no current entry displays its placeholder, so that is what counts as shown.
    if (auto* m = qobject_cast<QComboBox*>(w))
        return m->currentIndex() >= 0 ? m->currentText() : m->placeholderText();
    // Anything but a menu is taken to be a line edit; another widget type would give a null
    // pointer here.
    return qobject_cast<QLineEdit*>(w)->text();
}

TEST(FieldRows, EveryFormShowsItsValueAndReadsItBack) {
    QWidget host;
    FieldRows<Values> rows(table(), &host);
    // Speed holds the number itself, code the index of a name: 9600 shows "9600", while 1 shows
    // "Odd".
    const Values v{502, 9600, 1, 1, QStringLiteral("42"), QStringLiteral("a"), QStringLiteral("b")};
    rows.show(v);
    EXPECT_EQ(shown(rows.widget("number")), "502");
    EXPECT_EQ(shown(rows.widget("speed")), "9600");
    EXPECT_EQ(shown(rows.widget("code")), "Odd");
    EXPECT_EQ(shown(rows.widget("flag")), "True");
    EXPECT_EQ(shown(rows.widget("pair[1]")), "b");
    // Starts from zeros and empty texts, so a member that read() skipped would break the
    // comparison.
    Values back;
    rows.read(back);
    EXPECT_EQ(back, v);
    // The page's captions: an array's elements are numbered from 1.
    EXPECT_EQ(rows.rows()[5].label->text(), "Pair 1");
    EXPECT_EQ(rows.rows()[6].label->text(), "Pair 2");
}

TEST(FieldRows, ACodeTheMenuHasNoEntryForIsKeptAsHeld) {
    QWidget host;
    FieldRows<Values> rows(table(), &host, {"speed", "code", "flag"});
    // None of these has an entry: 57600 is not in kSpeeds, 7 lies past the two names of kCodes,
    // and 5 is neither False nor True.
    const Values held{0, 57600, 7, 5, {}, {}, {}};
    rows.show(held);
    // A number the list does not offer shows as itself; a code without a name as nothing.
    EXPECT_EQ(shown(rows.widget("speed")), "57600");
    EXPECT_EQ(shown(rows.widget("code")), "");
    EXPECT_EQ(shown(rows.widget("flag")), "");
    // Starts from the held values, so a read that wrote 0 or -1 for a menu without a choice would
    // show up.
    Values back = held;
    rows.read(back);
    EXPECT_EQ(back, held);
}

TEST(FieldRows, FillEmptyLeavesWhatWasEdited) {
    QWidget host;
    FieldRows<Values> rows(table(), &host, {"number", "text"});
    rows.widgetAs<QLineEdit>("number")->setText(QStringLiteral("7"));
    rows.fillEmpty(Values{502, 0, 0, 0, QStringLiteral("42"), {}, {}});
    EXPECT_EQ(shown(rows.widget("number")), "7");
    EXPECT_EQ(shown(rows.widget("text")), "42");
}

TEST(FieldRows, RefusedEntriesAreMarkedByTheTablesOwnChecks) {
    struct Case {
        const char* number;
        const char* text;
        std::vector<const char*> refused;
    };
    const Case cases[] = {
        {"502", "42", {}},
        {"1", "42", {"number"}},        // below the range
        {"60x", "42", {"number"}},      // no whole number
        {"", "4a", {"number", "text"}}, // empty number; text the check refuses
        {" 600 ", "", {"text"}},        // blanks around a number are fine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.text);
        QWidget host;
        FieldRows<Values> rows(table(), &host, {"number", "text", "flag"});
        rows.widgetAs<QLineEdit>("number")->setText(QString::fromLatin1(c.number));
        rows.widgetAs<QLineEdit>("text")->setText(QString::fromLatin1(c.text));
        std::vector<const char*> refused;
        for (const st::FieldInfo* f : rows.mark())
            refused.push_back(f->fileKey);
        // Stops here on a mismatch, because the loop below indexes the expected list by the length
        // of the actual one.
        ASSERT_EQ(refused.size(), c.refused.size());
        for (size_t i = 0; i < refused.size(); ++i)
            EXPECT_STREQ(refused[i], c.refused[i]);
        // What the installer sees: refused entries red, the others as usual.
        for (const char* key : {"number", "text"}) {
            const bool isRefused =
                std::any_of(c.refused.begin(), c.refused.end(),
                            [key](const char* r) { return std::string_view(r) == key; });
            EXPECT_EQ(lookOf(rows.widget(key)), isRefused ? Look::Invalid : Look::Standard) << key;
        }
    }
}

TEST(FieldRows, AllButLeavesOutTheRowsAPageShowsItself) {
    QWidget host;
    // Rows are left out by path, so "pair[0]" goes and "pair[1]" stays: seven rows less two leaves
    // five, in table order.
    FieldRows<Values> rows(table(), &host, AllBut{{"flag", "pair[0]"}});
    std::vector<QString> paths;
    for (const auto& r : rows.rows())
        paths.push_back(st::fieldPath(*r.field));
    EXPECT_EQ(paths, (std::vector<QString>{"number", "speed", "code", "text", "pair[1]"}));
}

} // namespace
