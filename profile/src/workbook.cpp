// The sheet model's helpers and opening a workbook with the reader its format takes.
#include "zelvo/profile/workbook.h"

#include "archive.h"
#include "readers.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace zelvo {

// Opens a workbook and supplies the helpers that turn its numbers, columns and errors into text.
// Opening by path picks a format from the extension, checks the size, reads the file and passes
// the bytes to openWorkbookData, which opens the archive and gives it to the reader for that
// format. Failures come back as errors built from one context holding the format and the shown
// name.
QString toText(WorkbookFormat format) {
    switch (format) {
    case WorkbookFormat::Xlsx:
        return QStringLiteral("Office Open XML workbook");
    case WorkbookFormat::Ods:
        return QStringLiteral("OpenDocument spreadsheet");
    }
    return {};
}

QString workbookExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    qsizetype start = 0;
    // Leading dots belong to the name: ".ods" has no extension, while "a.b.ods" has ".ods".
    while (start < name.size() && name[start] == '.')
        ++start;
    const qsizetype dot = name.lastIndexOf('.');
    // Also covers a name without a dot, where dot is -1.
    if (dot < start)
        return {};
    return name.mid(dot);
}

// Everything but an exact ".ods" counts as Xlsx, a path without an extension included.
WorkbookFormat formatForPath(const QString& path) {
    return workbookExtension(path) == QLatin1String(".ods") ? WorkbookFormat::Ods
                                                            : WorkbookFormat::Xlsx;
}

QString numberToText(double value) {
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    char buf[512];
    // The bound lies just below the int64 limit of about 9.22e18, so the cast is defined. 3.0
    // becomes "3", without a fraction.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.2e18)
        return QString::number(static_cast<long long>(value));
    // Shortest text that reads back to the same double, never in exponent form.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString columnLetters(int column) {
    QString out;
    // Letters count from 1 without a zero digit, hence the c - 1. Column 26 starts as c = 27: it
    // gives 'A', then c = 1 gives another 'A', so "AA". Column -1 gives an empty string.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        out.prepend(QChar('A' + (c - 1) % 26));
    return out;
}

// Text and missing cells come back unchanged, so applying this twice does no harm.
Cell Cell::asText() const {
    if (kind == Kind::Number)
        return makeText(numberToText(number));
    return *this;
}

// With duplicate titles the leftmost column wins.
std::optional<int> Sheet::column(const QString& title) const {
    for (int i = 0; i < columnCount(); ++i)
        if (titles[size_t(i)].is(title))
            return i;
    return std::nullopt;
}

// Works on a copy; titles and row positions stay as they were.
Sheet Sheet::asText() const {
    Sheet s = *this;
    for (SheetRow& row : s.rows)
        for (Cell& c : row.cells)
            c = c.asText();
    return s;
}

QString WorkbookError::toText() const {
    QString out = zelvo::toText(format);
    if (!file.isEmpty())
        out += QStringLiteral(" \"%1\"").arg(file);
    if (!sheet.isEmpty())
        out += QStringLiteral(", sheet \"%1\"").arg(sheet);
    // Rows count from 1 and columns from 0, so row 0 and column -1 mean not known. Row 3 with
    // column 1 reads "cell B3".
    if (row > 0 && column >= 0)
        out += QStringLiteral(", cell %1%2").arg(columnLetters(column)).arg(row);
    else if (row > 0)
        out += QStringLiteral(", row %1").arg(row);
    else if (column >= 0)
        out += QStringLiteral(", column %1").arg(columnLetters(column));
    out += QStringLiteral(": ") + message;
    return out;
}

Expected<std::unique_ptr<WorkbookReader>> openWorkbookData(QByteArray data, WorkbookFormat format,
                                                           const QString& shownName,
                                                           const ReadLimits& limits) {
    detail::ErrorContext ctx{format, shownName};
    // Checked here as well as in openWorkbook, since callers may pass bytes directly and a file
    // can grow between the size check and the read.
    if (data.size() > limits.maxFileBytes)
        return ctx.error(QStringLiteral("the file is %1 bytes long, more than the %2 allowed")
                             .arg(data.size())
                             .arg(limits.maxFileBytes));
    auto zip = detail::ZipArchive::open(std::move(data), ctx, limits);
    if (!zip)
        return zip.error();
    // The archive moves into the reader, which owns it from here on.
    if (format == WorkbookFormat::Ods)
        return detail::makeOdsReader(std::move(zip.value()), ctx, limits);
    return detail::makeXlsxReader(std::move(zip.value()), ctx, limits);
}

Expected<std::unique_ptr<WorkbookReader>> openWorkbook(const QString& path,
                                                       const ReadLimits& limits) {
    return openWorkbook(path, formatForPath(path), limits);
}

Expected<std::unique_ptr<WorkbookReader>> openWorkbook(const QString& path, WorkbookFormat format,
                                                       const ReadLimits& limits) {
    const QString shown = QFileInfo(path).fileName();
    detail::ErrorContext ctx{format, shown};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ctx.error(QStringLiteral("cannot open the file: %1").arg(f.errorString()));
    // Refuses an oversized file before any of it is read.
    if (f.size() > limits.maxFileBytes)
        return ctx.error(QStringLiteral("the file is %1 bytes long, more than the %2 allowed")
                             .arg(f.size())
                             .arg(limits.maxFileBytes));
    // Only as much as the file holds is allocated (a read of the largest size allowed would
    // reserve that much for every open).
    QByteArray data =
        f.read(f.isSequential() ? limits.maxFileBytes + 1
                                : std::min<qint64>(f.size(), limits.maxFileBytes) + 1);
    // A failed read can still return some bytes, so the error state is tested before they are
    // used.
    if (f.error() != QFileDevice::NoError)
        return ctx.error(QStringLiteral("cannot read the file: %1").arg(f.errorString()));
    return openWorkbookData(std::move(data), format, shown, limits);
}

} // namespace zelvo
