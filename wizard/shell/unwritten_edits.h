#pragma once
// What pages 1 to 5 hold that the gateway does not: named in the close question, kept as a
// settings file when a fatal fault ends the tool.
#include "settings/documents/recovery.h"
#include "settings/sequences/apply.h"
#include "wizard/kit/page.h"
#include "wizard/shell/page_plan.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zelvo::wizard {

// Pages 1 to 5 and the device selection page, as the main window built them. Pages 1 and 2 may
// be stand-ins: what they hold then counts as untouched.
struct EditedPages {
    Page* s = nullptr;
    std::array<Page*, 6> numbered{}; // pages 1 to 5 by their number; none at 0
    PlanPages held;                  // what they hold
};

class UnwrittenEdits : public QObject {
public:
    // `serialPath`: the serial port the window was told to open (empty: it looked for the
    // gateway's); the restore command names the same one.
    UnwrittenEdits(PageServices& ctx, EditedPages pages, QString serialPath);

    // What an apply sequence has written in full: the gateway holds it from now on.
    void noteWritten(const settings::ApplyPlan& plan);
    // The pages took a restore's values: each counts from now on, shown or not.
    void noteTaken();

    // The settings document of the edits not yet written; an empty object when there are none.
    // A page counts once it was shown since the last visit to the device selection page; until
    // then it holds nothing of this gateway's.
    ojson document() const;
    // The pages the document has edits on, by their titles ("4. IP Address").
    static QStringList pageTitles(const ojson& document);
    // The titles of the pages holding edits not yet written now.
    QStringList unwrittenPages() const { return pageTitles(document()); }

    // The close question with a line naming the pages with unwritten edits, if any.
    static QString closeQuestion(const QStringList& pages);
    // The question before going back to the device list drops the edits on `pages`.
    static QString leaveQuestion(const QStringList& pages);
    // Keeps `document` as a file and says where and how to restore it, or that it could not
    // be kept.
    QString keep(const ojson& document) const;
    // The command that restores the file at `path` over the connection the window uses.
    QString restoreCommand(const QString& path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    settings::ApplyPlan written(const std::optional<ojson>& modbus) const;

    PageServices& m_ctx;
    EditedPages m_pages;
    QString m_serialPath;
    CountedPages m_shown{}; // by page number, 1 to 5
    std::optional<settings::ApplyPlan> m_written;
};

} // namespace zelvo::wizard
