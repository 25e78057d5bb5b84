// The waiting line: armed as a blocking call starts, shown when it outlasts its delay.
#include "wizard/shell/wait_line.h"

#include "settings/sequences/action.h"
#include "wizard/kit/looks.h"

#include <QRegularExpression>

namespace zelvo::wizard {

namespace {

// A number stays with the word after it ("10 s"): a line broken between them reads as two
// unrelated halves.
QString keptTogether(QString text) {
    static const QRegularExpression numberThenSpace(QStringLiteral("(\\d) "));
    return text.replace(numberThenSpace, QStringLiteral("\\1\u00a0"));
}

} // namespace

WaitLine::WaitLine(std::chrono::milliseconds after, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("waitLine"));
    applyLook(this, Look::FieldLabel);
    setWordWrap(true);
    // Off the window's edges like the pages' fields, and as high as its wrapped lines need.
    setContentsMargins(2 * colpadx, colpadx, 2 * colpadx, colpadx);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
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
    const bool wasShown = isVisible();
    m_timer.stop();
    hide();
    m_pending = busy ? keptTogether(settings::waitingText(wait)) : QString();
    if (m_pending.isEmpty())
        return;
    // A further try of a read whose last try was already said to take long goes on being
    // said: the wait has not ended for the installer.
    if (wasShown && wait.attempt > 1) {
        setText(m_pending);
        show();
        return;
    }
    m_timer.start();
}

} // namespace zelvo::wizard
