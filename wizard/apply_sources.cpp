// The apply page's view of the other pages.
#include "zelvo/wizard/apply_sources.h"

#include "zelvo/wizard/page2.h"
#include "zelvo/wizard/page3.h"
#include "zelvo/wizard/page4.h"
#include "zelvo/wizard/page5.h"

namespace zelvo::wizard {

// Hands the apply page a set of callbacks that fetch rows, Modbus, clock and network settings when
// called, so edits made after applySources() are included. They capture the context by reference
// and the pages by pointer, so both must outlive the result.
settings::RowEdits controllerRows(WizardContext& ctx, Page3*) {
    return settings::rowsFromList(ctx.link->snapshot().Jcmd11Full);
}

ApplySources applySources(WizardContext& ctx, Page* page2, Page3* page3, Page4* page4,
                          Page5* page5) {
    ApplySources s;
    s.rows = [&ctx, page3] { return controllerRows(ctx, page3); };
    s.modbus = [page5]() -> std::optional<settings::ModbusSettings> {
        // Without a successful Modbus read there is nothing valid to send, so the result is empty.
        if (!page5 || page5->present != 1)
            return std::nullopt;
        return page5->modbusSettings();
    };
    s.modbusRecord = [page5] { return page5 ? page5->gatewayRecord() : ojson(); };
    s.clock = [&ctx, page2] {
        // The cast gives null for a null page or another page type; the clock then comes from the
        // gateway's last record.
        if (auto* clockPage = dynamic_cast<Page2*>(page2))
            return clockPage->clockChoice();
        return settings::clockFromRecord(ctx.link->snapshot().Jcmd13);
    };
    s.network = [page4] { return page4->networkSettings(); };
    return s;
}

} // namespace zelvo::wizard
