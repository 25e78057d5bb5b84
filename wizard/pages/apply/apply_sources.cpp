// The apply page's view of the other pages.
#include "wizard/pages/apply/apply_sources.h"

#include "wizard/pages/plant/page1.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/modbus/page5.h"

namespace zelvo::wizard {

// Connects the apply page to the other pages through lambdas: sources read a page's values when
// called, and sinks pass it its part of a restore. The lambdas hold plain page pointers, and two
// sources also refer to the context, so these must outlive the returned structs.
settings::RowEdits controllerRows(WizardContext& ctx, Page3* page3) {
    if (!page3)
        return settings::rowsFromList(ctx.link->snapshot().Jcmd11Full);
    return page3->rowEdits();
}

ApplySources applySources(WizardContext& ctx, Page* page2, Page3* page3, Page4* page4,
                          Page5* page5) {
    ApplySources s;
    s.rows = [&ctx, page3] { return controllerRows(ctx, page3); };
    s.modbus = [page5]() -> std::optional<settings::ModbusSettings> {
        // No value means there are no Modbus settings to apply: the page is absent or its present
        // is not 1.
        if (!page5 || page5->present != 1)
            return std::nullopt;
        return page5->modbusSettings();
    };
    s.modbusRecord = [page5] { return page5 ? page5->gatewayRecord() : ojson(); };
    s.clock = [&ctx, page2] {
        // The cast runs on each call, and the fallback reads the snapshot as it is then, not as it
        // was at wiring.
        if (auto* clockPage = dynamic_cast<Page2*>(page2))
            return clockPage->clockChoice();
        return settings::clockFromRecord(ctx.link->snapshot().Jcmd13);
    };
    s.network = [page4] { return page4->networkSettings(); };
    return s;
}

ApplySinks applySinks(Page* page1, Page* page2, Page3* page3, Page4* page4, Page5* page5) {
    ApplySinks s;
    // Here the cast runs once, at wiring. If it fails the sink stays empty, and calling an empty
    // std::function throws, so callers test it first.
    if (auto* plantPage = dynamic_cast<Page1*>(page1))
        s.plant = [plantPage](const settings::PlantIdentity& plant,
                              const settings::CloudSettings& cloud) {
            plantPage->takePlant(plant, cloud);
        };
    if (auto* clockPage = dynamic_cast<Page2*>(page2))
        s.clock = [clockPage](const settings::ClockChoice& clock) { clockPage->takeClock(clock); };
    if (page3)
        s.rows = [page3](const settings::RowEdits& rows) { page3->takeRows(rows); };
    if (page4)
        s.network = [page4](const settings::NetworkSettings& net) { page4->takeNetwork(net); };
    if (page5)
        s.modbus = [page5](const settings::ModbusSettings& modbus, const ojson& record) {
            page5->takeModbus(modbus, record);
        };
    return s;
}

} // namespace zelvo::wizard
