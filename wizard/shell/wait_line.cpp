// The waiting line: armed as a blocking call starts, shown when it outlasts its delay.
#include "wizard/shell/wait_line.h"

#include "settings/sequences/action.h"
#include "wizard/kit/looks.h"

namespace zelvo::wizard {

WaitLine::WaitLine(std::chrono::milliseconds after, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("waitLine"));
    applyLook(this, Look::FieldLabel);
    setWordWrap(true);
    hide();
    m_timer.setSingleShot(true);
    m_timer.setInterval(after);
    // The blocking call's wait runs timers, so the line shows while the window takes no input.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        setText(m_pending);
        show();
    });
}

void WaitLine::follow(bool busy, const LinkWait& wait) {
    m_timer.stop();
    hide();
    m_pending = busy ? settings::waitingText(wait) : QString();
    if (!m_pending.isEmpty())
        m_timer.start();
}

} // namespace zelvo::wizard
