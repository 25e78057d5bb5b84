#pragma once
// A button's action on a page: its exchanges go through one run that stops at the first one
// without a usable reply, and the installer is told once, as the action ends, which action
// failed and why.
#include "zelvo/settings/action.h"
#include "zelvo/wizard/page.h"

#include <QString>
#include <utility>

namespace zelvo::wizard {

class PageAction {
public:
    // `name` is the action as the installer knows it, usually its button's text.
    PageAction(WizardContext& ctx, QString name)
        : m_ctx(ctx), m_name(std::move(name)), m_run(*ctx.link) {}
    // Shows the warning of a stopped action, unless it was said already.
    ~PageAction() { report(); }
    PageAction(const PageAction&) = delete;
    PageAction& operator=(const PageAction&) = delete;

    settings::ActionRun& run() { return m_run; }
    bool stopped() const { return m_run.stopped(); }
    // Says now, rather than at the end, why the action stopped (once; nothing when it did not,
    // or when the link's fatal fault is ending the tool with its own message).
    void report();

private:
    WizardContext& m_ctx;
    QString m_name;
    settings::ActionRun m_run;
    bool m_reported = false;
};

} // namespace zelvo::wizard
