#pragma once
// The window's line that says what a button's exchange waits for once it has taken a while.
#include "zelvo/link/link.h"

#include <QLabel>
#include <QTimer>
#include <chrono>

namespace zelvo::wizard {

// Hidden until a blocking call that asks the gateway something has run for `after`; hidden
// again as it ends, unless a further try of the same read follows at once. It takes no room
// while hidden, so the pages stay where they are.
class WaitLine final : public QLabel {
    Q_OBJECT
public:
    WaitLine(std::chrono::milliseconds after, QWidget* parent);

    // What the link's busy hook hears: a blocking call starts (true) or ends (false).
    void follow(bool busy, const LinkWait& wait);

private:
    QTimer m_timer;
    QString m_pending;
};

} // namespace zelvo::wizard
