// Next and Prev: the page changes, and what the page area shows while one runs.
#include "wizard/shell/navigation.h"

#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace zelvo::wizard {

namespace {

constexpr int kPageS = 0;
constexpr int kPageLogin = -1;
constexpr int kModbusPage = 5;

// Clears a flag when a page change ends, however it ends.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }

private:
    bool& m_flag;
};

// Ends a page change: the clicks and keys held back while its exchanges ran are dropped
// before the change counts as over. A second click on Next made meanwhile would otherwise
// arrive after it and go one page further than the installer meant.
class HeldInputDrop {
public:
    HeldInputDrop() = default;
    ~HeldInputDrop() { dropHeldInput(); }
    HeldInputDrop(const HeldInputDrop&) = delete;
    HeldInputDrop& operator=(const HeldInputDrop&) = delete;
};

// Ends a page change with the keyboard focus on the page shown, or nowhere: a field of the page
// left keeps the focus when no field of the next page takes it, and typing would land unseen in
// a value sent to the gateway later.
class FocusOnShownPage {
public:
    explicit FocusOnShownPage(QWidget* area) : m_area(area) {}
    ~FocusOnShownPage() {
        if (m_area)
            dropStrayFocus(m_area->window());
    }
    FocusOnShownPage(const FocusOnShownPage&) = delete;
    FocusOnShownPage& operator=(const FocusOnShownPage&) = delete;

private:
    QWidget* m_area;
};

// A still picture of the page area, laid over it while a page change runs. Leaving a page
// hides it at once, and the next page shows itself only when its exchanges are over (seconds
// with a slow gateway): without the picture the area would stay blank in between.
class Curtain {
public:
    explicit Curtain(QWidget* area) {
        if (area == nullptr || !area->isVisible()) {
            return;
        }
        m_still = new Still(area->grab(), area);
        m_still->setGeometry(area->rect());
        m_still->raise();
        m_still->show();
    }
    ~Curtain() { lift(); }
    // Shows the page area as it is now (a page that stays, with what it marked).
    void lift() {
        delete m_still;
        m_still = nullptr;
    }
    Curtain(const Curtain&) = delete;
    Curtain& operator=(const Curtain&) = delete;

private:
    class Still final : public QWidget {
    public:
        Still(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture)) {
            setObjectName(QStringLiteral("pageCurtain"));
        }

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_picture); }

    private:
        QPixmap m_picture;
    };

    QWidget* m_still = nullptr;
};

} // namespace

// The second click of a double click reaches a button as a double-click event, which a push
// button takes as one more click: on Next or Prev that is one page too far.
class Navigation::DoubleClickFilter final : public QObject {
protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        return event->type() == QEvent::MouseButtonDblClick;
    }
};

void NavigationState::choose(const QString& address, const QString& name) {
    m_IPselected = address;
    m_gatewayName = name;
}

void NavigationState::setNextEnabled(bool enabled) {
    if (m_b1) {
        m_b1->setEnabled(enabled);
    }
}

void NavigationState::setPrevEnabled(bool enabled) {
    if (m_b2) {
        m_b2->setEnabled(enabled);
    }
}

void NavigationState::setRestore(std::shared_ptr<const settings::RestorePlan> restore) {
    m_restore = std::move(restore);
}

Navigation::Navigation(PageServices& ctx, QPushButton* next, QPushButton* prev, PageSet pages,
                       std::function<bool()> serialOpen)
    : m_ctx(ctx), m_state(next, prev), m_pages(pages), m_serialOpen(std::move(serialOpen)),
      m_doubleClicks(std::make_unique<DoubleClickFilter>()) {
    for (QPushButton* button : {next, prev}) {
        if (button) {
            button->installEventFilter(m_doubleClicks.get());
        }
    }
}

Navigation::~Navigation() = default;

QWidget* Navigation::pageArea() const {
    // Every page's frame sits in the one page area.
    return m_pages.p1 && m_pages.p1->frame() ? m_pages.p1->frame()->parentWidget() : nullptr;
}

bool Navigation::serialOpen() const {
    if (m_serialOpen) {
        return m_serialOpen();
    }
    return m_ctx.link && m_ctx.link->serialOpen();
}

int Navigation::showModbusOr(Page* fallback) {
    const int shown = m_pages.p5->show();
    return shown == kModbusPage ? shown : fallback->show();
}

int Navigation::showSelection() {
    m_state.dropRestore();
    return m_pages.s->show();
}

void Navigation::showFirstPage(bool serial) {
    m_state.setVisible(serial ? m_pages.p1->show() : showSelection());
}

void Navigation::nextb() {
    if (m_busy) {
        return;
    }
    const BusyGuard busy(m_busy);
    const HeldInputDrop drop; // before the change counts as over
    const FocusOnShownPage focus(pageArea());
    Curtain curtain(pageArea());
    switch (m_state.visible()) {
    case kPageS: {
        const QString address = m_pages.s->hideSelection();
        if (address.isEmpty()) {
            curtain.lift(); // a refused address is marked on the page beneath the box
            const QString why = m_pages.s->whyNothingChosen();
            if (!why.isEmpty()) {
                m_ctx.dialogs->warning(QCoreApplication::translate("navigation", "Warning"), why);
            }
            return;
        }
        m_state.choose(address, m_pages.s->chosenName());
        switch (m_pages.login->show()) {
        case 1:
            m_state.setVisible(m_pages.p1->show());
            break;
        case kPageS: // unreachable: the search starts again
            m_state.setVisible(showSelection());
            break;
        default:
            m_state.setVisible(kPageLogin);
            break;
        }
        return;
    }
    case kPageLogin:
        if (m_pages.login->hide()) {
            m_state.setVisible(m_pages.p1->show());
        }
        return;
    case 1:
        if (m_pages.p1->hide(Direction::Fort)) {
            m_state.setVisible(m_pages.p2->show());
        }
        return;
    case 2:
        m_pages.p2->hide(Direction::Fort);
        m_state.setVisible(m_pages.p3->show());
        return;
    case 3:
        m_pages.p3->hide(Direction::Fort);
        m_state.setVisible(m_pages.p4->show());
        return;
    case 4:
        if (m_pages.p4->hide(Direction::Fort)) {
            m_state.setVisible(showModbusOr(m_pages.p6));
        }
        return;
    case 5:
        if (m_pages.p5->hide(Direction::Fort)) {
            m_state.setVisible(m_pages.p6->show());
        }
        return;
    default: // 6: Next is disabled there
        return;
    }
}

void Navigation::prevb() {
    if (m_busy) {
        return;
    }
    const BusyGuard busy(m_busy);
    const HeldInputDrop drop; // before the change counts as over
    const FocusOnShownPage focus(pageArea());
    const Curtain curtain(pageArea());
    switch (m_state.visible()) {
    case kPageLogin:
        if (!serialOpen()) {
            m_pages.login->hidenops();
            m_state.setVisible(showSelection());
        }
        return;
    case 1:
        // Over USB there is no way back from the plant page.
        if (!serialOpen()) {
            if (m_mayLeaveGateway && !m_mayLeaveGateway()) {
                return;
            }
            m_state.setVisible(showSelection());
            m_pages.p1->hide(Direction::Back);
            for (Page* page : {m_pages.p2, m_pages.p3, m_pages.p4, m_pages.p5}) {
                if (page) {
                    page->Clean();
                }
            }
        }
        return;
    case 2:
        m_pages.p2->hide(Direction::Back);
        m_state.setVisible(m_pages.p1->show());
        return;
    case 3:
        m_pages.p3->hide(Direction::Back);
        m_state.setVisible(m_pages.p2->show());
        return;
    case 4:
        if (m_pages.p4->hide(Direction::Back)) {
            m_state.setVisible(m_pages.p3->show());
        }
        return;
    case 5:
        if (m_pages.p5->hide(Direction::Back)) {
            m_state.setVisible(m_pages.p4->show());
        }
        return;
    case 6:
        m_pages.p6->hide(Direction::Back);
        m_state.setVisible(showModbusOr(m_pages.p4));
        return;
    default: // 0: Prev is disabled there
        return;
    }
}

} // namespace zelvo::wizard
