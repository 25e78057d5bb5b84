// Pages whose content is still to come: each shows its title and keeps the page contract.
#include "zelvo/wizard/looks.h"
#include "zelvo/wizard/page3.h"
#include "zelvo/wizard/page4.h"
#include "zelvo/wizard/page5.h"
#include "zelvo/wizard/page6.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zelvo::wizard {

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

// --- controllers ---

Page3::Page3(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("3. Controllers"), QStringLiteral("3")) {}

int Page3::show() {
    logCall("show");
    stop_threads = false;
    showFrame();
    return 3;
}

bool Page3::hide(Direction) {
    logCall("hide");
    stop_threads = true;
    hideFrame();
    return true;
}

void Page3::Clean() {
    logCall("Clean");
    ++m_cleans;
}

// --- IP address ---

Page4::Page4(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("4. IP Address"), QStringLiteral("4")) {}

int Page4::show() {
    logCall("show");
    showFrame();
    return 4;
}

bool Page4::hide(Direction) {
    logCall("hide");
    if (!m_valid) {
        return false;
    }
    hideFrame();
    return true;
}

// --- Modbus ---

Page5::Page5(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(ctx, pageArea, QStringLiteral("5. Modbus"), QStringLiteral("5")) {}

int Page5::show() {
    logCall("show");
    if (m_ctx.b1) {
        m_ctx.b1->setEnabled(true);
    }
    if (!m_readable) {
        return 0;
    }
    present = 1;
    showFrame();
    return 5;
}

bool Page5::hide(Direction) {
    logCall("hide");
    if (!m_valid) {
        return false;
    }
    hideFrame();
    return true;
}

// --- apply ---

Page6::Page6(WizardContext& ctx, QWidget* pageArea)
    : PlaceholderPage(
          ctx, pageArea, QString(), QStringLiteral("6"),
          QStringLiteral("Writing the settings into the gateway is not available yet.")) {}

int Page6::show() {
    logCall("show");
    if (m_ctx.b1) {
        m_ctx.b1->setEnabled(false);
    }
    showFrame();
    return 6;
}

bool Page6::hide(Direction) {
    logCall("hide");
    hideFrame();
    return true;
}

} // namespace zelvo::wizard
