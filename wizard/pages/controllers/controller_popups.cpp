// The status tooltip and the erase-memory pop-up of the controller rows.
#include "wizard/pages/controllers/controller_popups.h"

#include "zelvo/link/wire.h"
#include "wizard/kit/looks.h"
#include "wizard/kit/page_action.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvo::wizard {

namespace {

// A compositor that places every window itself (Wayland) ignores where a free window asks to
// go; a pop-up it shows next to its parent window, at the place asked for relative to it.
bool compositorPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

// --- tooltip -------------------------------------------------------------------------------

CreateToolTip::CreateToolTip(QWidget* widget, const QString* text,
                             std::chrono::milliseconds waittime)
    : m_widget(widget), m_text(text) {
    m_delay.setSingleShot(true);
    m_delay.setInterval(waittime);
    connect(&m_delay, &QTimer::timeout, this, [this] { showtip(); });
    if (widget)
        widget->installEventFilter(this);
}

CreateToolTip::~CreateToolTip() {
    hidetip();
}

bool CreateToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            enter();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide: // a label taken off the page never gets its leave
            leave();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CreateToolTip::enter() {
    schedule();
}

void CreateToolTip::leave() {
    unschedule();
    hidetip();
}

void CreateToolTip::schedule() {
    unschedule();
    m_delay.start();
}

void CreateToolTip::unschedule() {
    m_delay.stop();
}

void CreateToolTip::showtip() {
    if (!m_widget || m_tip)
        return;
    const QPoint corner = m_widget->mapToGlobal(QPoint(0, 0));
    auto* tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    tip->setObjectName(QStringLiteral("controllerTip"));
    tip->setStyleSheet(QStringLiteral("#controllerTip { color: black; background-color: #ffffff;"
                                      " border: 1px solid black; padding: 0px 1px;"
                                      " font-family: \"Helvetica\"; font-size: 8pt; }"));
    tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tip->setWordWrap(true);
    const int charWidth = QFontMetrics(tip->font()).horizontalAdvance(QLatin1Char('0'));
    tip->setMinimumWidth(std::min(28 * charWidth, wraplength));
    tip->setMaximumWidth(wraplength + 4); // wrapped at 180 pixels of text
    tip->setText(m_text ? *m_text : QString());
    tip->adjustSize();
    tip->move(corner + QPoint(10, 20));
    keepOver(tip, m_widget); // next to the row where the compositor places windows itself
    tip->show();
    m_tip = tip;
}

void CreateToolTip::hidetip() {
    if (m_tip)
        m_tip->close();
    m_tip = nullptr;
}

void CreateToolTip::update() {
    if (m_tip && m_text && m_tip->text() != *m_text) {
        m_tip->setText(*m_text);
        m_tip->adjustSize();
    }
}

// --- erase pop-up --------------------------------------------------------------------------

CreateEraserWin::CreateEraserWin(PageServices& ctx, QWidget* widget, int group, int position,
                                 QLineEdit* name)
    : m_ctx(ctx), m_widget(widget), m_group(group), m_position(position), m_name(name) {
    if (widget)
        widget->installEventFilter(this);
}

CreateEraserWin::~CreateEraserWin() {
    hidetip(); // a pop-up never outlives its row
}

bool CreateEraserWin::eventFilter(QObject* watched, QEvent* event) {
    // However the pop-up went (a click outside it, the compositor, its row dropped), it is
    // gone: the next address link may open one.
    if (m_window && watched == m_window.data() && event->type() == QEvent::Hide &&
        !event->spontaneous())
        forget();
    if (watched == m_widget && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        showtip();
    return QObject::eventFilter(watched, event);
}

int CreateEraserWin::controllerIndex() const {
    const ControllerList& list = m_ctx.link->snapshot().Jcmd11Full;
    if (m_group < 0 || m_group >= int(list.groups.size()))
        return -1;
    const std::vector<int>& members = list.groups[size_t(m_group)];
    if (m_position < 0 || m_position >= int(members.size()))
        return -1;
    const int index = members[size_t(m_position)];
    return index >= 0 && index < int(list.entries.size()) ? index : -1;
}

QWidget* CreateEraserWin::sectionButton(int value) const {
    return m_sections ? m_sections->button(value) : nullptr;
}

void CreateEraserWin::showtip() {
    if (m_window || !m_widget || !m_ctx.host->claimErasePopup())
        return;
    m_section = 0;

    // Where the compositor places windows itself, a free window would land anywhere: there the
    // pop-up is a child of its row, placed relative to it. The click outside that closes it
    // opens nothing else, as a click on an address link does nothing while a pop-up is open.
    const bool anchored = compositorPlacesWindows();
    auto* window = anchored ? new QFrame(m_widget, Qt::Popup | Qt::FramelessWindowHint)
                            : new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_NoMouseReplay, anchored);
    window->setObjectName(QStringLiteral("eraserWin"));
    // A window of its own: the named looks are given to it as to the main window.
    window->setStyleSheet(
        styleSheet() +
        QStringLiteral("#eraserWin { background-color: white; border: 1px solid black; }"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(1, 1, 1, 1);

    auto* title = new QLabel(QCoreApplication::translate("controller_popups", "Erase memory"), window);
    QFont titleFont(QStringLiteral("Helvetica"));
    titleFont.setPointSize(12);
    title->setFont(titleFont);
    column->addWidget(title);

    m_sections = new QButtonGroup(window);
    for (const Section& s : mem) {
        auto* radio = new QRadioButton(QCoreApplication::translate("controller_popups", s.text), window);
        radio->setFocusPolicy(Qt::NoFocus);
        m_sections->addButton(radio, s.value);
        column->addWidget(radio, 0, Qt::AlignLeft);
    }
    connect(m_sections, &QButtonGroup::idClicked, this, [this](int value) { m_section = value; });

    auto* buttons = new QGridLayout;
    buttons->setContentsMargins(colpadx, colpady, colpadx, colpady);
    buttons->setHorizontalSpacing(2 * colpadx);
    m_close = button(QCoreApplication::translate("controller_popups", "Close"), window);
    m_erase = button(QCoreApplication::translate("controller_popups", "Erase"), window);
    buttons->addWidget(m_close, 0, 0, Qt::AlignLeft);
    buttons->addWidget(m_erase, 0, 1, Qt::AlignRight);
    column->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, [this] { hidetip(); });
    connect(m_erase, &QPushButton::clicked, this, [this] { Erase(); });

    window->adjustSize();
    window->move(m_widget->mapToGlobal(QPoint(0, 0)) + QPoint(10, -25));
    m_window = window;
    window->installEventFilter(this);
    window->show();
}

void CreateEraserWin::Erase() {
    if (!m_window || m_section == 0)
        return; // nothing chosen: the pop-up stays open
    const int section = m_section;
    const QString actionName = m_erase->text();
    // A pop-up holds the pointer: left open under the question, it would take the installer's
    // first click on the question for itself. It gives way to the question instead.
    if (m_window->windowType() == Qt::Popup)
        hidetip();
    if (m_ctx.dialogs->okCancel(QStringLiteral("Zelvo"),
                                QCoreApplication::translate("controller_popups", "The section will be erased"),
                                Consequence::Destructive)) {
        // A refresh may have come in while the question was open: the row's controller is
        // looked up now.
        const int index = controllerIndex();
        if (index >= 0) {
            const ControllerList& list = m_ctx.link->snapshot().Jcmd11Full;
            runPageAction(m_ctx, actionName, [&](PageAction& action) {
                action.run().write(wireBytes(UpdateDevice(list, index, section, 0)));
                if (m_name && !action.stopped())
                    m_name->clear(); // the next refresh brings the gateway's name back
            });
        }
    }
    hidetip();
}

void CreateEraserWin::hidetip() {
    const QPointer<QWidget> window = m_window;
    forget();
    if (window)
        window->close();
}

void CreateEraserWin::forget() {
    if (!m_window)
        return;
    m_window = nullptr;
    m_sections = nullptr;
    m_close = nullptr;
    m_erase = nullptr;
    m_section = 0;
    m_ctx.host->releaseErasePopup();
}

} // namespace zelvo::wizard
