#pragma once
// Dialogs that show nothing and answer "no": a benchmark measures the pages, not a person.
#include "wizard/kit/dialogs.h"

#include <QString>

namespace zelvo::wizard::bench {

class NoDialogs final : public Dialogs {
public:
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void information(const QString&, const QString&) override {}
    bool okCancel(const QString&, const QString&, Consequence) override { return false; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace zelvo::wizard::bench
