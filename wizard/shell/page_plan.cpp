// What the pages hold as one apply plan, and the restore's values handed back to them.
#include "wizard/shell/page_plan.h"

#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/network/page4.h"
#include "wizard/pages/plant/page1.h"

namespace zelvo::wizard {

// Gathers what the pages hold into an apply plan, and hands a restore's values back to them. A
// part of `base` is replaced only when its page is both counted and present; the rest passes
// through. The callbacks made for the apply page keep plain page pointers, so the pages must
// outlive them.
settings::ApplyPlan planFromPages(settings::ApplyPlan base, const PlanPages& pages,
                                  const CountedPages& counted) {
    if (counted[1] && pages.p1) {
        base.plant = pages.p1->plantOnPage();
        base.cloud = pages.p1->cloudOnPage();
    }
    if (counted[2] && pages.p2)
        base.clock = pages.p2->clockChoice();
    if (counted[3] && pages.p3)
        base.rows = pages.p3->rowEdits();
    if (counted[4] && pages.p4)
        base.network = pages.p4->networkSettings();
    if (counted[5] && pages.p5) {
        // When the page has not read the gateway's settings, a Modbus value already in `base` is
        // cleared, not kept.
        base.modbus = pages.p5->modbusRead()
                          ? std::optional<settings::ModbusSettings>(pages.p5->modbusSettings())
                          : std::nullopt;
        base.modbusUnread = pages.p5->modbusUnread();
    }
    return base;
}

std::optional<ojson> modbusRecordRead(const PlanPages& pages) {
    if (pages.p5 && pages.p5->modbusRead())
        return pages.p5->gatewayRecord();
    return std::nullopt;
}

ApplySources applySources(const PlanPages& pages) {
    ApplySources s;
    s.pages = [pages](settings::ApplyPlan gateway) {
        // Runs at each call, so it takes what the pages hold then; index 1 is false, so `gateway`
        // keeps its own plant and cloud.
        return planFromPages(std::move(gateway), pages, {false, false, true, true, true, true});
    };
    // Unlike modbusRecordRead, this does not check modbusRead() first.
    s.modbusRecord = [p5 = pages.p5] { return p5 ? p5->gatewayRecord() : ojson(); };
    return s;
}

ApplySinks applySinks(const PlanPages& pages) {
    ApplySinks s;
    // Each callback copies the pointer, because the `pages` reference may be gone when it runs; a
    // null page leaves its sink unset.
    if (Page1* p1 = pages.p1)
        s.plant = [p1](const settings::PlantIdentity& plant, const settings::CloudSettings& cloud) {
            p1->takePlant(plant, cloud);
        };
    if (Page2* p2 = pages.p2)
        s.clock = [p2](const settings::ClockChoice& clock) { p2->takeClock(clock); };
    if (Page3* p3 = pages.p3)
        s.rows = [p3](const settings::RowEdits& rows) { p3->takeRows(rows); };
    if (Page4* p4 = pages.p4)
        s.network = [p4](const settings::NetworkSettings& net) { p4->takeNetwork(net); };
    if (Page5* p5 = pages.p5)
        s.modbus = [p5](const settings::ModbusSettings& modbus, const ojson& record) {
            p5->takeModbus(modbus, record);
        };
    return s;
}

} // namespace zelvo::wizard
