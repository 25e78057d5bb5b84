#pragma once
// The small window that says what start-up is doing while the gateway's port is opened and its
// settings are read over USB: that takes seconds by design, and no other window shows yet.
#include <QString>
#include <QWidget>

class QLabel;

namespace zelvo::wizard {

class StartupNotice final : public QWidget {
    Q_OBJECT
public:
    StartupNotice();

    // Shows the window with `text`, and lets it paint before the caller blocks.
    void say(const QString& text);
    QString text() const;

    // What start-up says, step by step.
    static QString opening(const QString& port);
    static QString reading();

private:
    QLabel* m_label = nullptr;
};

} // namespace zelvo::wizard
