// Failures of the profile compiler: located faults and the box each kind is shown in.
#include "profile_faults.h"

#include <QStringList>
#include <array>

namespace zelvo::profile::detail {

namespace {

// Builds the error records of the profile compiler in two stages. The first stage fills in the
// place and the detail text, from a cell, a sheet, a missing column or a reader's error; shownIn
// then adds the table, severity, title and fixed text of the chosen box. The wording helpers are
// shared, so a cell is described alike wherever it appears.
QString columnsOf(const Sheet& s) {
    QStringList names;
    for (const Cell& t : s.titles)
        if (t.isText())
            names << QStringLiteral("\"%1\"").arg(t.text);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// The three strings go in through one arg call, so a percent sign followed by a digit inside a
// title is not taken for a placeholder.
QString noColumn(const Sheet& s, const QString& title) {
    return QStringLiteral("Sheet \"%1\" has no column \"%2\" (its columns: %3).")
        .arg(s.name, title, columnsOf(s));
}

// "the cell is empty; expected X." or "<cell> is not X."
QString problem(const Cell& c, const QString& expected) {
    // A missing cell needs its own sentence, since shown would otherwise give "the cell is empty
    // is not X."
    if (c.isMissing())
        return QStringLiteral("the cell is empty; expected %1.").arg(expected);
    return QStringLiteral("%1 is not %2.").arg(shown(c), expected);
}

} // namespace

QString at(const QString& sheet, int sheetRow, const QString& column) {
    return QStringLiteral("Sheet \"%1\", row %2, column \"%3\"")
        .arg(sheet)
        .arg(sheetRow)
        .arg(column);
}

QString shown(const Cell& c) {
    switch (c.kind) {
    case Cell::Kind::Missing:
        return QStringLiteral("the cell is empty");
    case Cell::Kind::Text:
        return QStringLiteral("\"%1\"").arg(c.text);
    case Cell::Kind::Number:
        return QStringLiteral("the number %1").arg(numberToText(c.number));
    }
    return {};
}

// For sheet S, row 4, column C and no suffix, the detail starts with the place, then a colon, then
// the reason. Found and expected are also stored separately and do not enter the detail by
// themselves.
ProfileError cellError(const QString& sheet, int row, const QString& column, const QString& why,
                       const QString& found, const QString& expected, const QString& suffix) {
    ProfileError e;
    e.sheet = sheet;
    e.row = row;
    e.column = column;
    e.found = found;
    e.expected = expected;
    e.detail = at(sheet, row, column) + suffix + QStringLiteral(": ") + why;
    return e;
}

ProfileError wrongCell(const QString& sheet, int row, const QString& column, const Cell& c,
                       const QString& expected, const QString& suffix) {
    return cellError(sheet, row, column, problem(c, expected), shown(c), expected, suffix);
}

ProfileError sheetError(const QString& sheet, const QString& detail, const QString& column) {
    ProfileError e;
    e.sheet = sheet;
    e.column = column;
    e.detail = detail;
    return e;
}

// The title serves twice: inside the sentence and as the column of the fault.
ProfileError missingColumn(const Sheet& s, const QString& title) {
    ProfileError e = sheetError(s.name, noColumn(s, title), title);
    e.expected = QStringLiteral("a column \"%1\"").arg(title);
    return e;
}

ProfileError fromReader(const WorkbookError& r) {
    ProfileError e;
    e.sheet = r.sheet;
    e.row = r.row;
    // A negative column means the reader named none, so the field stays at its default instead of
    // being turned into letters.
    if (r.column >= 0)
        e.column = columnLetters(r.column);
    e.detail = r.toText();
    return e;
}

// Works on its own copy and overwrites only the four box fields; sheet, row, column and detail
// pass through unchanged.
ProfileError shownIn(FaultBox box, ProfileError e) {
    struct Label {
        ProfileError::Table table;
        bool warning;
        QString title;
        QString text;
    };
    // The order must follow the enumerators of FaultBox, whose value is the index: Unreadable is 1
    // and picks the second entry. A new box needs an entry at the same position and a larger array
    // size.
    static const std::array<Label, 3> kLabels = {{
        {ProfileError::Table::Profile, true, QString(), kFileError},
        {ProfileError::Table::Profile, false, QStringLiteral("Error"), kUnreadable},
        {ProfileError::Table::Language, false, QStringLiteral("Error"), kLanguageUnreadable},
    }};
    const Label& label = kLabels[static_cast<size_t>(box)];
    e.table = label.table;
    e.warning = label.warning;
    e.title = label.title;
    e.text = label.text;
    return e;
}

} // namespace zelvo::profile::detail
