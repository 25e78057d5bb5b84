#pragma once
// The two pop-ups of a controller row: the delayed status tooltip and the erase-memory
// pop-up.
#include "wizard/kit/page.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QWidget;

namespace zelvo::wizard {

// A tooltip that opens `waittime` after the pointer entered `widget`, showing the text
// `text` points to; leaving the widget or pressing a mouse button on it cancels or closes
// it. While it is open, `update` shows the text's current value.
class CreateToolTip : public QObject {
public:
    CreateToolTip(QWidget* widget, const QString* text,
                  std::chrono::milliseconds waittime = std::chrono::milliseconds(500));
    ~CreateToolTip() override;

    void enter();
    void leave();
    void schedule();
    void unschedule();
    void showtip();
    void hidetip();
    // Shows the bound text's current value, when the tooltip is open.
    void update();

    bool pending() const { return m_delay.isActive(); }
    QLabel* window() const { return m_tip.data(); } // the open tooltip, or null

    static constexpr int wraplength = 180;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    const QString* m_text;
    QTimer m_delay;
    QPointer<QLabel> m_tip;
};

// The erase-memory pop-up of one controller row, opened by a left click on `widget` (the
// row's address link). At most one is open over all rows (`mutex` of the context).
//
// The row is identified by its port group and position: the erase goes to the controller
// the row shows in the controller list of the moment, so a list that changed order since
// the row was made cannot turn it toward another controller. A pop-up whose row is dropped
// closes with it and sends nothing.
//
// Where the compositor places windows itself (Wayland), the pop-up is a Qt pop-up child of
// `widget`, placed relative to it: a click outside closes it, and it closes before the
// erase question is asked. Elsewhere it is a free tool window that stays open under the
// question.
class CreateEraserWin : public QObject {
public:
    CreateEraserWin(PageServices& ctx, QWidget* widget, int group, int position, QLineEdit* name);
    ~CreateEraserWin() override;

    void showtip(); // opens the pop-up unless one is open already
    void Erase();   // "Erase"
    void hidetip(); // "Close": closes the pop-up and clears `mutex`

    // The index in the controller list of the controller the row shows now, or -1.
    int controllerIndex() const;
    int section() const { return m_section; } // 0 none, 11 or 13

    struct Section {
        const char* text;
        int value;
    };
    static constexpr Section mem[] = {{QT_TRANSLATE_NOOP("controller_popups", "Device configuration"), 11},
                                         {QT_TRANSLATE_NOOP("controller_popups", "Device data recording"), 13}};

    QWidget* window() const { return m_window.data(); } // the open pop-up, or null
    QPushButton* closeButton() const { return m_close; }
    QPushButton* eraseButton() const { return m_erase; }
    QWidget* sectionButton(int value) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forget(); // the pop-up is closing: no pop-up open, `mutex` clear

    PageServices& m_ctx;
    QPointer<QWidget> m_widget;
    int m_group;
    int m_position;
    QPointer<QLineEdit> m_name;
    int m_section = 0;
    QPointer<QWidget> m_window;
    QPushButton* m_close = nullptr;
    QPushButton* m_erase = nullptr;
    QButtonGroup* m_sections = nullptr;
};

} // namespace zelvo::wizard
