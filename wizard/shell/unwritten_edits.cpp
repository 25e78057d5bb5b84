// The edits pages 1 to 5 hold and the gateway does not, and what the window says of them.
#include "wizard/shell/unwritten_edits.h"

#include "wizard/pages/apply/apply_sources.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

namespace zelvo::wizard {

namespace {

// The page that edits each section of a settings file, by its title.
struct SectionPage {
    // Matched against the top-level keys of the settings document in pageTitles(), so it must be
    // spelled exactly as the document spells it.
    const char* section;
    int page;
    const char* title;
};
// The order here is the order in which the titles are listed. Two sections may share a page:
// "plant" and "cloud" both lead to page 1.
constexpr SectionPage kSectionPages[] = {
    {"plant", 1, "1. Plant Configuration"}, {"cloud", 1, "1. Plant Configuration"},
    {"clock", 2, "2. Date and Time"},       {"controllers", 3, "3. Controllers"},
    {"network", 4, "4. IP Address"},        {"modbus", 5, "5. Modbus"},
};

// `word` as one word of a shell command line: as it is when that is safe, else quoted.
QString shellWord(const QString& word) {
    // The `+` asks for at least one character, so an empty word fails the match and comes out as
    // '' instead of vanishing from the command line and shifting the arguments after it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

UnwrittenEdits::UnwrittenEdits(WizardContext& ctx, EditedPages pages, QString serialPath)
    : m_ctx(ctx), m_pages(pages), m_serialPath(std::move(serialPath)) {
    // The casts give the list one element type, which the loop needs. The filter sits on the
    // frames because eventFilter() compares `watched` with them.
    for (Page* page : {m_pages.s, m_pages.p1, m_pages.p2, static_cast<Page*>(m_pages.p3),
                       static_cast<Page*>(m_pages.p4), static_cast<Page*>(m_pages.p5)})
        if (page)
            page->frame()->installEventFilter(this);
}

// Returns false on every path: it only takes note of the event, and the frame still handles it.
bool UnwrittenEdits::eventFilter(QObject* watched, QEvent* event) {
    // Sent as a page's frame is shown, also while the window itself is not yet on the screen.
    if (event->type() != QEvent::ShowToParent)
        return false;
    if (m_pages.s && watched == m_pages.s->frame()) {
        // Toward another gateway (or the same one read afresh): nothing held so far is its.
        m_shown.fill(false);
        // Kept any longer, written() would lay the old gateway's rows, clock and network over the
        // next one's snapshot.
        m_written.reset();
        m_ctx.restore.reset(); // laid over the gateway left behind
        return false;
    }
    const auto pages = numbered();
    for (size_t n = 1; n < pages.size(); ++n)
        if (pages[n] && watched == pages[n]->frame())
            m_shown[n] = true;
    return false;
}

// The null at 0 makes the index equal the page number, and so the index into m_shown; the loops
// over it start at 1.
std::array<const Page*, 6> UnwrittenEdits::numbered() const {
    return {nullptr, m_pages.p1, m_pages.p2, m_pages.p3, m_pages.p4, m_pages.p5};
}

// A null page counts as not shown, so document() can use a true result as its null check before
// calling into the page.
bool UnwrittenEdits::shown(const Page* page) const {
    const auto pages = numbered();
    for (size_t n = 1; n < pages.size(); ++n)
        if (page && pages[n] == page)
            return m_shown[n];
    return false;
}

// Replaces the earlier plan as a whole; nothing is merged from it.
void UnwrittenEdits::noteWritten(const settings::ApplyPlan& plan) {
    m_written = plan;
}

void UnwrittenEdits::noteTaken() {
    m_shown.fill(true);
}

// The baseline that document() compares the pages with: the untouched plan of the snapshot,
// overlaid with what was written since.
settings::ApplyPlan UnwrittenEdits::written(const std::optional<ojson>& modbus) const {
    const DeviceSnapshot& snap = m_ctx.link->snapshot();
    settings::ApplyPlan plan = settings::untouchedPlan(snap, modbus);
    if (m_written) {
        // Plant and cloud are in the snapshot once written; the rest is not (the controller
        // entries hold what was sent, not what the gateway reports).
        plan.rows = m_written->rows;
        plan.clock = m_written->clock;
        plan.network = m_written->network;
        // Taken over only when both sides have a value: without a Modbus record read from the
        // gateway the baseline stays without one.
        if (plan.modbus && m_written->modbus)
            plan.modbus = m_written->modbus;
    }
    return plan;
}

// Builds two plans and returns their difference. `held` starts as a copy of `before` and only
// pages that count overwrite their part, so with page 4 alone shown, only the network settings can
// differ.
ojson UnwrittenEdits::document() const {
    if (!m_ctx.link)
        return ojson::object();
    Page5* p5 = m_pages.p5;
    const std::optional<ojson> modbus =
        p5 && p5->modbusRead() ? std::optional<ojson>(p5->gatewayRecord()) : std::nullopt;
    const settings::ApplyPlan before = written(modbus);
    settings::ApplyPlan held = before;
    if (auto* p1 = dynamic_cast<Page1*>(m_pages.p1); p1 && shown(p1)) {
        held.plant = p1->plantOnPage();
        held.cloud = p1->cloudOnPage();
    }
    if (auto* p2 = dynamic_cast<Page2*>(m_pages.p2); p2 && shown(p2))
        held.clock = p2->clockChoice();
    if (shown(m_pages.p3))
        held.rows = controllerRows(m_ctx, m_pages.p3);
    if (shown(m_pages.p4))
        held.network = m_pages.p4->networkSettings();
    // `modbus` is set only when page 5 exists and has read the gateway's record; without that
    // record there is nothing to compare its fields with.
    if (modbus && shown(p5))
        held.modbus = p5->modbusSettings();
    return settings::editsDocument(m_ctx.link->snapshot(), modbus, before, held);
}

QStringList UnwrittenEdits::pageTitles(const ojson& document) {
    QStringList titles;
    for (const SectionPage& s : kSectionPages) {
        // The title as the page itself shows it, in the window's language.
        const QByteArray context = "page" + QByteArray::number(s.page);
        // Each page has its own translation context, such as "page4". Comparing translated titles
        // below keeps page 1 from being named twice when both "plant" and "cloud" have edits.
        const QString title = QCoreApplication::translate(context.constData(), s.title);
        if (document.contains(s.section) && !titles.contains(title))
            titles << title;
    }
    return titles;
}

QString UnwrittenEdits::closeQuestion(const QStringList& pages) {
    QString text = QCoreApplication::translate("unwritten_edits", "The application will be closed");
    if (!pages.isEmpty())
        text +=
            QCoreApplication::translate("unwritten_edits", "\nNot yet written to the gateway: ") + pages.join(QStringLiteral(", "));
    return text;
}

QString UnwrittenEdits::leaveQuestion(const QStringList& pages) {
    return QCoreApplication::translate("unwritten_edits",
                                       "Back to the device list: the edits not yet written to "
                                       "this gateway are dropped.\nNot yet written: %1")
        .arg(pages.join(QStringLiteral(", ")));
}

// Words are gathered unquoted and quoted in one pass at the end, so a path or plant name with
// spaces stays one argument. Needs a link, which document() can do without.
QString UnwrittenEdits::restoreCommand(const QString& path) const {
    QStringList words{QStringLiteral("zelvo-cli")};
    if (m_ctx.link->serialOpen()) {
        words << QStringLiteral("--serial")
              << (m_serialPath.isEmpty() ? QStringLiteral("auto") : m_serialPath);
    } else {
        const QUrl uri = m_ctx.link->globaluri();
        QString host = uri.host();
        // QUrl gives -1 when the address names no port. That and 80 are left out, while 8080 is
        // appended as ":8080".
        if (uri.port() > 0 && uri.port() != 80)
            host += QLatin1Char(':') + QString::number(uri.port());
        words << QStringLiteral("--ws") << host << QStringLiteral("--plant")
              << textOf(m_ctx.link->snapshot().Jcmd19, "plant_name");
    }
    words << QStringLiteral("config") << QStringLiteral("apply") << path;
    // By reference, so the quoted form replaces the word in the list.
    for (QString& word : words)
        word = shellWord(word);
    return words.join(QLatin1Char(' '));
}

QString UnwrittenEdits::keep(const ojson& document) const {
    const QString pages = pageTitles(document).join(QStringLiteral(", "));
    const settings::RecoveryFile file = settings::writeRecoveryFile(
        document, textOf(m_ctx.link->snapshot().Jcmd21, "wlan_bssid"), m_ctx.now());
    // `error` holds the reason as text and is set only on failure; the message then offers no
    // restore command.
    if (file.error)
        return QCoreApplication::translate("unwritten_edits", "The edits not yet written to the gateway (%1) could not be kept "
                              "in %2: %3")
            .arg(pages, file.path, *file.error);
    // The three values go in through one arg() call, which fills all places at once: a "%2" inside
    // a path is not taken for a place marker.
    return QCoreApplication::translate("unwritten_edits", "The edits not yet written to the gateway (%1) were kept in %2\n"
                          "Once the gateway answers again, restore them with:\n%3")
        .arg(pages, file.path, restoreCommand(file.path));
}

} // namespace zelvo::wizard
