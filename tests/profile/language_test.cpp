// The language table: header, sizes, column and row choice, fields and their cuts.
#include "profile_support.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

QByteArray field(const QByteArray& text) {
    return text + QByteArray(40 - text.size(), '\0');
}

int u16(const QByteArray& t, int at) {
    return quint8(t[at]) | quint8(t[at + 1]) << 8;
}

// Field k of language j (k = 0 is the title) in a table with S texts.
QByteArray fieldAt(const QByteArray& t, int S, int j, int k) {
    return t.mid(6 + 40 * (j * (S + 1) + k), 40);
}

QByteArray languageOf(const std::vector<WRow>& rows, WorkbookFormat format = WorkbookFormat::Xlsx) {
    ProfileBook book = smallBook();
    book.sheet("Language").rows = rows;
    Built b = compile(book, format);
    EXPECT_TRUE(b.boxes.empty()) << (b.boxes.empty() ? "" : b.boxes[0].detail.toStdString());
    return b.language;
}

class LanguageFormats : public ::testing::TestWithParam<WorkbookFormat> {};
INSTANTIATE_TEST_SUITE_P(Both, LanguageFormats,
                         ::testing::Values(WorkbookFormat::Xlsx, WorkbookFormat::Ods),
                         [](const auto& info) { return std::string(formatName(info.param)); });

// 300 named rows, 2 languages: S = 250, the first 250 used rows, 20,086 bytes.
TEST_P(LanguageFormats, AtMost250Texts) {
    std::vector<WRow> rows = {{"Name", "English", "Italiano"}};
    for (int i = 0; i < 300; ++i)
        rows.push_back({QStringLiteral("n%1").arg(i), QStringLiteral("en%1").arg(i),
                        QStringLiteral("it%1").arg(i)});
    const QByteArray t = languageOf(rows, GetParam());
    ASSERT_EQ(t.size(), 20086);
    EXPECT_EQ(u16(t, 0), 40);
    EXPECT_EQ(u16(t, 2), 2);
    EXPECT_EQ(u16(t, 4), 250);
    EXPECT_EQ(fieldAt(t, 250, 0, 0), field("English"));
    EXPECT_EQ(fieldAt(t, 250, 0, 250), field("en249"));
    EXPECT_EQ(fieldAt(t, 250, 1, 0), field("Italiano"));
    EXPECT_EQ(fieldAt(t, 250, 1, 1), field("it0"));
}

// Twelve language columns with "Name" last: only the first ten are written.
TEST_P(LanguageFormats, AtMostTenLanguages) {
    WRow title, row;
    for (int j = 0; j < 12; ++j) {
        title.push_back(QStringLiteral("L%1").arg(j));
        row.push_back(QStringLiteral("text%1").arg(j));
    }
    title.push_back("Name");
    row.push_back("n");
    const QByteArray t = languageOf({title, row}, GetParam());
    ASSERT_EQ(t.size(), 6 + 40 * 10 * 2);
    EXPECT_EQ(u16(t, 2), 10);
    EXPECT_EQ(fieldAt(t, 1, 9, 0), field("L9"));
    EXPECT_EQ(fieldAt(t, 1, 9, 1), field("text9"));
}

TEST_P(LanguageFormats, ColumnAndRowChoice) {
    // "Name" third: columns one, two, four are the languages, in that order. Rows named "---" or
    // unnamed are absent; an empty translation is a zero field; a number becomes its text.
    const QByteArray t = languageOf({{"A", "B", "Name", "C"},
                                     {"a1", "b1", "x", "c1"},
                                     {"a-", "b-", "---", "c-"},
                                     {"a?", "b?", WCell(), "c?"},
                                     {WCell(), 10, "y", -2.5}},
                                    GetParam());
    ASSERT_EQ(t.size(), 6 + 40 * 3 * 3);
    EXPECT_EQ(u16(t, 4), 2);
    const std::vector<QByteArray> expected = {field("A"), field("a1"), field(""),
                                              field("B"), field("b1"), field("10"),
                                              field("C"), field("c1"), field("-2.5")};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.mid(6 + 40 * i, 40), expected[size_t(i)]) << i;
}

TEST_P(LanguageFormats, OnlyNameColumnAndNoUsedRows) {
    EXPECT_EQ(languageOf({{"Name"}, {"a"}, {"b"}}, GetParam()),
              QByteArray::fromHex("280000000200"));
    // No used rows: each language block is its title alone.
    const QByteArray t =
        languageOf({{"Name", "English", "Deutsch"}, {"---", "x", "y"}}, GetParam());
    EXPECT_EQ(t, QByteArray::fromHex("280002000000") + field("English") + field("Deutsch"));
}

// Titles that are numbers or empty give zero fields; the column still counts as a language.
TEST_P(LanguageFormats, TitleNotText) {
    const QByteArray t = languageOf({{"Name", 7, WCell(), "X"}, {"n", "a", "b", "c"}}, GetParam());
    EXPECT_EQ(t, QByteArray::fromHex("280003000100") + field("") + field("a") + field("") +
                     field("b") + field("X") + field("c"));
}

TEST(LanguageFields, CastStringCuts) {
    const QByteArray a45(45, 'a');
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeText(QString::fromLatin1(a45))), a45.left(40));
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeText(QString(20, 'b'))),
              QByteArray(20, 'b') + QByteArray(20, '\0'));
    // An accented letter takes two bytes; a cut may fall inside it.
    const QString e = QString::fromUtf8("\xc3\xa9");
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeText(e)),
              QByteArray("\xc3\xa9") + QByteArray(38, '\0'));
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeText(QString(39, 'c') + e)),
              QByteArray(39, 'c') + "\xc3");
    const QString euro = QString::fromUtf8("\xe2\x82\xac");
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeText(QString(38, 'd') + euro)),
              QByteArray(38, 'd') + "\xe2\x82");
    // Exactly 40 bytes: no terminating zero.
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeText(QString(40, 'f'))), QByteArray(40, 'f'));
    EXPECT_EQ(LoadMyProfile::CastString(Cell{}), QByteArray(40, '\0'));
    EXPECT_EQ(LoadMyProfile::CastString(Cell::makeNumber(10)), QByteArray(40, '\0'));
}

TEST(LanguageFailures, MissingSheetOrNameColumn) {
    for (bool dropSheet : {true, false}) {
        ProfileBook book = smallBook();
        if (dropSheet)
            book.sheet("Language").name = "Languages";
        else
            book.sheet("Language").rows[0][0] = "Names";
        Built b = compile(book, WorkbookFormat::Xlsx);
        EXPECT_EQ(b.profile.size(), 260); // the profile was built
        EXPECT_TRUE(b.language.isEmpty());
        ASSERT_EQ(b.boxes.size(), 1u);
        EXPECT_EQ(b.boxes[0].title, "Error");
        EXPECT_EQ(b.boxes[0].text, profile::kLanguageUnreadable);
        EXPECT_TRUE(b.boxes[0].detail.contains(dropSheet ? "no sheet \"Language\""
                                                         : "has no column \"Name\""))
            << b.boxes[0].detail.toStdString();
    }
}

} // namespace
