// The start-up notice: one line of text in a small window of its own.
#include "wizard/shell/startup_notice.h"

#include <QCoreApplication>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zelvo::wizard {

namespace {
constexpr int kWidth = 320;
constexpr int kMargin = 16;
} // namespace

StartupNotice::StartupNotice()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // No close button: start-up cannot be cut short here, and the notice goes by itself.
    setObjectName(QStringLiteral("startupNotice"));
    setWindowTitle(QStringLiteral("ZELVO V1091R06"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#startupNotice { background: white; }"
                                 "QLabel { font-family: \"Helvetica\"; font-size: 11pt; }"));
    setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin / 2);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    // Moves while the window waits for the gateway, so it is plainly not stuck.
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(8);
    layout->addWidget(bar);
    setFixedWidth(kWidth);
}

void StartupNotice::say(const QString& text) {
    m_label->setText(text);
    if (!isVisible()) {
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        show();
    } else {
        adjustSize();
    }
    // The caller blocks next, in a wait that keeps painting but would show the old text first.
    repaint();
}

QString StartupNotice::text() const {
    return m_label->text();
}

QString StartupNotice::opening(const QString& port) {
    return QCoreApplication::translate("startup_notice", "Opening the gateway's port %1…").arg(port);
}

QString StartupNotice::reading() {
    return QCoreApplication::translate("startup_notice", "Reading the gateway's settings…\nOver USB this takes a few seconds.");
}

} // namespace zelvo::wizard
