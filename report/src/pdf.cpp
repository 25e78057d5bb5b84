// The commissioning report as PDF: one QTextDocument laid out in A4 pages (a table that runs
// over a page repeats its header row there), painted on a QPdfWriter page by page between the
// header and the footer.
#include "zelvo/report/render.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace zelvo::report {

namespace {

constexpr int kDotsPerInch = 300; // the PDF's painting coordinates
constexpr qreal kMarginMm = 15;
constexpr qreal kHeaderMm = 11;
constexpr qreal kFooterMm = 9;
constexpr qreal kBodyPoints = 9;
constexpr qreal kTablePoints = 7.5;

// Millimetres in the painter's coordinates (the PDF's dots).
qreal mm(qreal millimetres) {
    return millimetres * kDotsPerInch / 25.4;
}
// Millimetres as a text format's length (margins, border, padding): the layout takes those in
// pixels of 96 to the inch and scales them to its paint device.
qreal lengthMm(qreal millimetres) {
    return millimetres * 96 / 25.4;
}

// The one family the package brings; its glyphs are embedded in the file.
QFont reportFont(qreal points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // No ligatures, so that the PDF's text reads (and is found) letter by letter: "conflict",
    // not "con\uFB02ict".
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QTextCharFormat charFormat(qreal points, bool bold = false, QColor color = Qt::black) {
    QTextCharFormat f;
    f.setFont(reportFont(points, bold));
    f.setForeground(color);
    return f;
}

// Builds the document at the cursor: headings, captioned values, tables, the closing block.
class Builder {
public:
    // The document is laid out once, when the builder ends, not after every insertion.
    explicit Builder(QTextDocument& doc) : m_cursor(&doc) { m_cursor.beginEditBlock(); }
    ~Builder() { m_cursor.endEditBlock(); }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    void title(const QString& text) {
        QTextBlockFormat b;
        b.setBottomMargin(lengthMm(3));
        m_cursor.setBlockFormat(b);
        m_cursor.insertText(text, charFormat(16, true));
    }

    void heading(const QString& text, qreal points, qreal aboveMm) {
        QTextBlockFormat b;
        b.setTopMargin(lengthMm(aboveMm));
        b.setBottomMargin(lengthMm(1));
        startBlock(b);
        m_cursor.insertText(text, charFormat(points, true));
    }

    void paragraph(const QString& text, qreal aboveMm = 0.5) {
        QTextBlockFormat b;
        b.setTopMargin(lengthMm(aboveMm));
        startBlock(b);
        m_cursor.insertText(text, charFormat(kBodyPoints));
    }

    void facts(const std::vector<settings::ReportRow>& rows) {
        if (rows.empty())
            return;
        QTextTableFormat f;
        f.setBorder(0);
        f.setCellSpacing(0);
        f.setCellPadding(lengthMm(0.5));
        f.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 32),
                                     QTextLength(QTextLength::PercentageLength, 68)});
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable* t = insertTable(static_cast<int>(rows.size()), 2, f);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            cellText(t, r, 0, rows[size_t(r)].caption,
                     charFormat(kBodyPoints, false, Qt::darkGray));
            cellText(t, r, 1, rows[size_t(r)].value, charFormat(kBodyPoints));
        }
        leaveTable();
    }

    void table(const settings::ReportTable& table) {
        if (!table.title.isEmpty())
            heading(table.title, 10, 3);
        QTextTableFormat f;
        f.setBorder(lengthMm(0.15));
        f.setBorderBrush(Qt::gray);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderCollapse(true);
        f.setCellSpacing(0);
        f.setCellPadding(lengthMm(0.6));
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        if (!table.weights.isEmpty()) {
            int sum = 0;
            for (int w : table.weights)
                sum += w;
            QList<QTextLength> widths;
            for (int w : table.weights)
                widths << QTextLength(QTextLength::PercentageLength, 100.0 * w / sum);
            f.setColumnWidthConstraints(widths);
        }
        // Repeated at the top of every page the table runs onto.
        f.setHeaderRowCount(1);
        const int columns = static_cast<int>(table.header.size());
        QTextTable* t = insertTable(static_cast<int>(table.rows.size()) + 1, columns, f);
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = t->cellAt(0, c);
            QTextCharFormat shade = cell.format();
            shade.setBackground(QColor(0xE8, 0xE8, 0xE8));
            cell.setFormat(shade);
            cellText(t, 0, c, table.header.at(c), charFormat(kTablePoints, true));
        }
        for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
            const QStringList& row = table.rows[size_t(r)];
            for (int c = 0; c < columns && c < row.size(); ++c)
                cellText(t, r + 1, c, row.at(c), charFormat(kTablePoints));
        }
        leaveTable();
    }

    // A caption followed by a blank line to write on.
    void blankLine(const QString& caption) {
        paragraph(caption + QStringLiteral(": ") + QString(48, QLatin1Char('_')), 7);
    }

private:
    QTextTable* insertTable(int rows, int columns, QTextTableFormat f) {
        // The paragraph after a table keeps no top margin of its own: the table gives the gap.
        f.setTopMargin(lengthMm(0.5));
        f.setBottomMargin(lengthMm(3));
        return m_cursor.insertTable(rows, columns, f);
    }
    // A new paragraph, or the empty one the cursor is in (the one a table leaves after it).
    void startBlock(const QTextBlockFormat& b) {
        if (m_cursor.block().length() <= 1 && !m_cursor.currentTable())
            m_cursor.setBlockFormat(b);
        else
            m_cursor.insertBlock(b);
    }
    void leaveTable() { m_cursor.movePosition(QTextCursor::End); }
    static void cellText(QTextTable* t, int row, int column, const QString& text,
                         const QTextCharFormat& f) {
        // Inserted as plain text: a gateway's text is never read as markup.
        t->cellAt(row, column).firstCursorPosition().insertText(text, f);
    }

    QTextCursor m_cursor;
};

void build(QTextDocument& doc, const ReportDocument& r) {
    Builder b(doc);
    b.title(r.title);
    for (const settings::ReportSection& s : r.sections) {
        b.heading(s.title, 12, 6);
        if (!s.note.isEmpty())
            b.paragraph(s.note);
        b.facts(s.rows);
        for (const settings::ReportTable& t : s.tables)
            b.table(t);
    }
    b.heading(r.closingTitle, 12, 6);
    for (const QString& line : r.signatureLines)
        b.blankLine(line);
}

// The header above page `page` (from 1) of `pages` and the footer beneath it.
void frame(QPainter& p, const QRectF& page, const ReportDocument& r, int pageNumber, int pages) {
    const QFont font = reportFont(8);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF metrics(font, p.device());
    const QString right =
        QStringLiteral("%1 · page %2 of %3")
            .arg(QLocale::c().toString(r.created, QStringLiteral("yyyy-MM-dd HH:mm")))
            .arg(pageNumber)
            .arg(pages);
    const qreal rightWidth = metrics.horizontalAdvance(right);
    const QString left = metrics.elidedText(r.plantName + QStringLiteral(" · ") + r.deviceName,
                                            Qt::ElideRight, page.width() - rightWidth - mm(5));
    const QRectF top(0, 0, page.width(), mm(kHeaderMm) - mm(4));
    p.drawText(top, Qt::AlignLeft | Qt::AlignBottom, left);
    p.drawText(top, Qt::AlignRight | Qt::AlignBottom, right);
    p.setPen(QPen(Qt::gray, mm(0.2)));
    p.drawLine(QPointF(0, top.bottom() + mm(1)), QPointF(page.width(), top.bottom() + mm(1)));
    const qreal footerTop = page.height() - mm(kFooterMm) + mm(3);
    p.drawLine(QPointF(0, footerTop), QPointF(page.width(), footerTop));
    p.setPen(Qt::darkGray);
    p.drawText(QRectF(0, footerTop + mm(1), page.width(), mm(kFooterMm) - mm(4)),
               Qt::AlignHCenter | Qt::AlignTop, toolLine());
}

} // namespace

QByteArray reportPdf(const ReportDocument& r) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("%1 – %2 – %3").arg(r.title, r.plantName, r.deviceName));
    writer.setCreator(toolLine());

    const QRectF page = writer.pageLayout().paintRectPixels(kDotsPerInch);
    const qreal bodyTop = mm(kHeaderMm);
    const qreal bodyHeight = page.height() - bodyTop - mm(kFooterMm);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(reportFont(kBodyPoints));
    doc.setDocumentMargin(0);
    doc.setPageSize(QSizeF(page.width(), bodyHeight));
    build(doc, r);
    const int pages = doc.pageCount();

    QPainter p;
    if (!p.begin(&writer))
        return {};
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        frame(p, page, r, i + 1, pages);
        p.save();
        const QRectF part(0, i * bodyHeight, page.width(), bodyHeight);
        p.translate(0, bodyTop - part.top());
        p.setClipRect(part);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = part;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, context);
        p.restore();
    }
    p.end();
    return bytes;
}

} // namespace zelvo::report
