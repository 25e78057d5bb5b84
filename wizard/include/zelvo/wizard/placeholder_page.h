#pragma once
// A page whose content is still to come: it shows its title, keeps the page contract and
// lets tests choose the outcomes the finished page will compute.
#include "zelvo/wizard/page.h"

#include <QString>
#include <QStringList>

class QLabel;

namespace zelvo::wizard {

class PlaceholderPage : public Page {
    Q_OBJECT
public:
    // `name` identifies the page in the call log ("S", "Login", "3", ...); `note` says what
    // is still to come.
    PlaceholderPage(WizardContext& ctx, QWidget* pageArea, const QString& title,
                    const QString& name,
                    const QString& note = QStringLiteral("Not available yet."));

    QLabel* titleLabel() const { return m_title; }
    const QString& name() const { return m_name; }

    // When set, every contract call is appended as "<name>.<call>" (e.g. "3.hide").
    QStringList* callLog = nullptr;

protected:
    void logCall(const char* call);
    void showFrame();
    void hideFrame();

private:
    QLabel* m_title = nullptr;
    QString m_name;
};

} // namespace zelvo::wizard
