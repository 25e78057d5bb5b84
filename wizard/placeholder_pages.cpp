/*
 * Pages with a title and a note in place of real fields, which still answer the wizard's show and
 * hide calls. Showing or hiding a page adds an entry to an optional call log and switches the one
 * frame that holds its widgets. A hide that returns false is a refusal and leaves the frame as it
 * was, so the page stays on screen. Some pages also switch the shared buttons in the context,
 * which may be absent, and pages 1 and 2 keep a stop flag that show clears and hide or stopPolls
 * sets.
 */
#include "zelvo/wizard/looks.h"
#include "zelvo/wizard/page_login.h"
#include "zelvo/wizard/page_placeholders.h"
#include "zelvo/wizard/page_s.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zelvo::wizard {

// The layout and labels are created with m_frame as parent, which owns them. The row counter moves
// on only when there is a title, so with an empty title, as page 6 passes, the note takes row 0
// instead of leaving a gap.
PlaceholderPage::PlaceholderPage(WizardContext& ctx, QWidget* pageArea, const QString& title,
                                 const QString& name, const QString& note)
    : Page(ctx, pageArea), m_name(name) {
    auto* grid = new QGridLayout(m_frame);
    grid->setContentsMargins(colpadx, colpady, colpadx, colpady);
    grid->setColumnMinimumWidth(0, colwidth);
    int row = 0;
    if (!title.isEmpty()) {
        m_title = new QLabel(title, m_frame);
        applyLook(m_title, Look::Standard, 30);
        grid->addWidget(m_title, row++, 0, 1, 2);
    }
    auto* noteLabel = new QLabel(note, m_frame);
    noteLabel->setWordWrap(true);
    applyLook(noteLabel, Look::FieldLabel, 30);
    grid->addWidget(noteLabel, row, 0, 1, 2, Qt::AlignLeft);
}

// An entry is the page name, a dot and the call, for example "5.hide". Without a log nothing is
// recorded.
void PlaceholderPage::logCall(const char* call) {
    if (callLog) {
        callLog->append(m_name + QLatin1Char('.') + QLatin1String(call));
    }
}

void PlaceholderPage::showFrame() {
    m_frame->show();
}
void PlaceholderPage::hideFrame() {
    m_frame->hide();
}

// --- device selection ---

PageS::PageS(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("Device selection"), QStringLiteral("S")) {}

int PageS::show() {
    logCall("show");
    if (m_ctx.b2) {
        m_ctx.b2->setEnabled(false);
    }
    m_searching = true;
    showFrame();
    return 0;
}

// The call is logged before the check, so a refused hide is recorded too. With nothing selected it
// returns an empty string and leaves both the search flag and the frame alone.
QString PageS::hideSelection() {
    logCall("hide");
    if (m_selected.isEmpty()) {
        return {};
    }
    m_searching = false;
    hideFrame();
    return m_selected;
}

// An empty selection means refusal, whatever the direction. The log entry comes from
// hideSelection(); logging here as well would record the call twice.
bool PageS::hide(Direction) {
    return !hideSelection().isEmpty();
}

// --- plant login ---

PageLogin::PageLogin(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("Plant Login"), QStringLiteral("Login")) {}

// Each call counts as an attempt, including those made by show() and hide(), so showing the page
// and then hiding it adds two.
bool PageLogin::login() {
    ++m_attempts;
    return m_accepted;
}

int PageLogin::show() {
    logCall("show");
    if (m_ctx.b2) {
        m_ctx.b2->setEnabled(true);
    }
    // An accepted login returns 1 without showing the frame. Otherwise the page appears and -1 is
    // returned.
    if (login()) {
        return 1;
    }
    showFrame();
    return -1;
}

bool PageLogin::hide(Direction) {
    logCall("hide");
    // Leaving tries the login again, and a rejected one keeps the page visible.
    if (!login()) {
        return false;
    }
    hideFrame();
    return true;
}

// Takes the page away without a login attempt, so it cannot be refused and the attempt count stays
// the same.
void PageLogin::hidenops() {
    logCall("hidenops");
    hideFrame();
}

// --- stand-ins for pages 4, 5 and 6 ---

Page4Placeholder::Page4Placeholder(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("4. IP Address"), QStringLiteral("4")) {}

int Page4Placeholder::show() {
    logCall("show");
    showFrame();
    return 4;
}

bool Page4Placeholder::hide(Direction) {
    logCall("hide");
    if (!m_valid) {
        return false;
    }
    hideFrame();
    return true;
}

// --- Modbus ---

Page5Placeholder::Page5Placeholder(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("5. Modbus"), QStringLiteral("5")) {}

int Page5Placeholder::show() {
    logCall("show");
    if (m_ctx.b1) {
        m_ctx.b1->setEnabled(true);
    }
    // An unreadable page returns 0 before `present` is set and the frame shown, but b1 has already
    // been enabled.
    if (!m_readable) {
        return 0;
    }
    present = 1;
    showFrame();
    return 5;
}

bool Page5Placeholder::hide(Direction) {
    logCall("hide");
    if (!m_valid) {
        return false;
    }
    hideFrame();
    return true;
}

// --- apply ---

Page6Placeholder::Page6Placeholder(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(
          ctx, pageArea, QString(), QStringLiteral("6"),
          QStringLiteral("Writing the settings into the gateway is not available yet.")) {}

int Page6Placeholder::show() {
    logCall("show");
    if (m_ctx.b1) {
        m_ctx.b1->setEnabled(false);
    }
    showFrame();
    return 6;
}

bool Page6Placeholder::hide(Direction) {
    logCall("hide");
    hideFrame();
    return true;
}

// --- stand-ins for pages 1 and 2 ---

Page1Placeholder::Page1Placeholder(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("1. Plant Configuration"),
                      QStringLiteral("1")) {}

int Page1Placeholder::show() {
    logCall("show");
    if (m_ctx.b2) {
        m_ctx.b2->setEnabled(true);
    }
    stop_threads = false;
    showFrame();
    return 1;
}

bool Page1Placeholder::hide(Direction direction) {
    logCall(direction == Direction::Back ? "hide(back)" : "hide(fort)");
    // Unsaved edits block only the way forward; going back is allowed with them. A refusal returns
    // before the flag is set, so stop_threads stays false while the page remains visible.
    if (direction == Direction::Fort && m_unsaved) {
        return false;
    }
    stop_threads = true;
    hideFrame();
    return true;
}

Page2Placeholder::Page2Placeholder(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("2. Date and Time"), QStringLiteral("2")) {}

int Page2Placeholder::show() {
    logCall("show");
    stop_threads = false;
    showFrame();
    return 2;
}

bool Page2Placeholder::hide(Direction) {
    logCall("hide");
    stop_threads = true;
    hideFrame();
    return true;
}

// Sets the flag without touching the frame or the log. The zero tells the caller that there is no
// step left to wait for.
std::chrono::milliseconds Page1Placeholder::stopPolls() {
    stop_threads = true;
    return std::chrono::milliseconds(0);
}

std::chrono::milliseconds Page2Placeholder::stopPolls() {
    stop_threads = true;
    return std::chrono::milliseconds(0);
}

Page3Placeholder::Page3Placeholder(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("3. Controllers"), QStringLiteral("3")) {}

int Page3Placeholder::show() {
    logCall("show");
    showFrame();
    return 3;
}

bool Page3Placeholder::hide(Direction) {
    logCall("hide");
    hideFrame();
    return true;
}

void Page3Placeholder::Clean() {
    logCall("Clean");
    ++m_cleans;
}

} // namespace zelvo::wizard
