#pragma once
// A tour of every view the window can show, against the simulated gateway: each page as first
// shown and in each of its variants (menu choices, pop-ups, the transfer window).
#include "wizard/kit/dialogs.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace zelvo::wizard::tour {

// Answers every box with Cancel and chooses no file: the tour never leaves the window.
class SilentDialogs final : public Dialogs {
public:
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void information(const QString&, const QString&) override {}
    bool okCancel(const QString&, const QString&, Consequence) override { return false; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// One view: its name ("page 4 dynamic") and the windows to look at: the main window, with any
// pop-up in front of it; the transfer window alone.
struct View {
    QString name;
    std::vector<const QWidget*> windows;
};
using Visitor = std::function<void(const View&)>;

// Drives a window through the network road (device selection, login) and then another through
// the USB road (pages 1 to 6 and their variants, the transfer window), calling `visit` once per
// view while it is on show. A step that does not arrive fails the running test.
void everyView(const Visitor& visit);

// The windows of `view` and every widget in them that is on show, windows first.
std::vector<const QWidget*> shownWidgets(const View& view);

} // namespace zelvo::wizard::tour
