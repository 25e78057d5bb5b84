#pragma once
// A button's action on a page: its exchanges go through one run that stops at the first one
// without a usable reply, and the installer is told once, when the action finishes, which
// action failed and why.
#include "settings/sequences/action.h"
#include "wizard/kit/page.h"

#include <QString>
#include <type_traits>
#include <utility>

namespace zelvo::wizard {

// Before a write to the gateway: keeps its settings as found, the first time this run, and says
// in one warning when they could not be kept. The write goes ahead either way.
void keepAsFound(PageServices& ctx);

class PageAction {
public:
    // `name` is the action as the installer knows it, usually its button's text.
    PageAction(PageServices& ctx, QString name)
        : m_ctx(ctx), m_name(std::move(name)), m_run(*ctx.link) {
        m_run.setBeforeFirstWrite([&ctx] { keepAsFound(ctx); });
    }
    PageAction(const PageAction&) = delete;
    PageAction& operator=(const PageAction&) = delete;

    settings::ActionRun& run() { return m_run; }
    bool stopped() const { return m_run.stopped(); }
    // Says now, rather than at the end, why the action stopped (once; nothing when it did not,
    // or when the link's fatal fault is ending the tool with its own message).
    void report();
    // The action's end: says why it stopped, unless it was said already.
    void finish() { report(); }

private:
    PageServices& m_ctx;
    QString m_name;
    settings::ActionRun m_run;
    bool m_reported = false;
};

// Runs `body` as the action `name` and then finishes it: a box, if one is due, opens after the
// body, never from a destructor. Gives what `body` gives.
template <class Body> auto runPageAction(PageServices& ctx, QString name, Body&& body) {
    PageAction action(ctx, std::move(name));
    if constexpr (std::is_void_v<std::invoke_result_t<Body&, PageAction&>>) {
        body(action);
        action.finish();
    } else {
        auto result = body(action);
        action.finish();
        return result;
    }
}

} // namespace zelvo::wizard
