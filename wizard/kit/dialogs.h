#pragma once
// Message boxes and file choosers, behind an interface so tests can answer them.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace zelvo::wizard {

// What pressing OK in an OK/Cancel question does. OK of a Destructive question deletes or
// overwrites something (on the gateway, or the installer's edits not yet written): Cancel is
// its default button, so a stray Enter loses nothing. Escape cancels every question.
enum class Consequence { Harmless, Destructive };
// The button Enter presses in a question of that consequence.
QMessageBox::StandardButton defaultButtonOf(Consequence consequence);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An empty title means a box with no title.
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;
    // The same boxes with a detail beneath the text (where in a workbook a fault lies);
    // without their own, the text alone.
    virtual void detailedWarning(const QString& title, const QString& text, const QString& detail) {
        (void)detail;
        warning(title, text);
    }
    virtual void detailedError(const QString& title, const QString& text, const QString& detail) {
        (void)detail;
        error(title, text);
    }
    // OK/Cancel question; true on OK.
    virtual bool okCancel(const QString& title, const QString& text, Consequence consequence) = 0;
    // Empty result: the user cancelled.
    virtual QString openFile(const QString& title, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& proposedName,
                             const QString& filter) = 0;
};

// Handles what waited while the window took no input (an exchange with the gateway), but
// drops the clicks and keys among it: made while the installer waited, they were meant for
// what the window showed then. A request to close the window still comes through.
void dropHeldInput();

// Where a box of `box` size (with its frame) goes: centred over `over`, then moved as little
// as needed to lie inside `screen` (its top left corner in sight when it is larger).
QPoint boxPosition(const QRect& over, const QSize& box, const QRect& screen);

// Makes `window` (a window of its own, not yet shown) a transient of the window `anchor` lies
// in: the window system keeps it over that window, and a compositor that places every window
// itself (Wayland) puts it there rather than anywhere on the screen. Nothing without an anchor
// or while the anchor's window has not been made.
void keepOver(QWidget* window, const QWidget* anchor);

// The box WidgetDialogs shows (with an OK button only), not yet shown: pictures of a box are
// taken of this very box. As it is shown it places itself by boxPosition, over `anchor` when
// that is visible (and is kept over the anchor's window), else in the middle of its screen.
std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QWidget* anchor = nullptr);

// The real boxes (QMessageBox, QFileDialog), application-modal; message boxes are placed over
// `anchor` and inside the screen.
// They are not children of the window, so the window's named looks do not restyle them.
class WidgetDialogs final : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* anchor = nullptr) : m_anchor(anchor) {}
    void setAnchor(QWidget* anchor) { m_anchor = anchor; }

    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    void detailedWarning(const QString& title, const QString& text, const QString& detail) override;
    void detailedError(const QString& title, const QString& text, const QString& detail) override;
    bool okCancel(const QString& title, const QString& text, Consequence consequence) override;
    QString openFile(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& proposedName,
                     const QString& filter) override;

private:
    QPointer<QWidget> m_anchor;
};

} // namespace zelvo::wizard
