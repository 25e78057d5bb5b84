#pragma once
// Message boxes and file choosers, behind an interface so tests can answer them.
#include <QString>

namespace zelvo::wizard {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An empty title means a box with no title.
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;
    // OK/Cancel question; true on OK.
    virtual bool okCancel(const QString& title, const QString& text) = 0;
    // Empty result: the user cancelled.
    virtual QString openFile(const QString& title, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& proposedName,
                             const QString& filter) = 0;
};

// The real boxes (QMessageBox, QFileDialog), parented to `parent`.
class WidgetDialogs;

} // namespace zelvo::wizard
