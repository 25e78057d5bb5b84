#pragma once
// What pages 1 to 5 hold, gathered into one apply plan for the apply page and the unwritten
// edits alike; and where a restore's values go.
#include "settings/sequences/apply.h"
#include "wizard/pages/apply/page6.h"

#include <array>

namespace zelvo::wizard {

class Page1;
class Page2;
class Page3;
class Page4;
class Page5;

// Pages 1 to 5 as the main window built them. A page that is not there, or a stand-in for the
// plant or clock page, is null: it holds nothing and takes nothing.
struct PlanPages {
    Page1* p1 = nullptr;
    Page2* p2 = nullptr;
    Page3* p3 = nullptr;
    Page4* p4 = nullptr;
    Page5* p5 = nullptr;
};

// Which of pages 1 to 5 count, by page number (nothing at 0).
using CountedPages = std::array<bool, 6>;

// `base` with the part of each counted page replaced by what the page holds: plant and cloud
// (page 1), the clock choice (2), the controller row edits (3), the network settings (4) and
// the Modbus settings to write (5; none when the page could not read the gateway's).
settings::ApplyPlan planFromPages(settings::ApplyPlan base, const PlanPages& pages,
                                  const CountedPages& counted);

// The gateway's Modbus record as the Modbus page read it; none when it could not be read.
std::optional<ojson> modbusRecordRead(const PlanPages& pages);

// The apply page's view of pages 2 to 5. The plant page's plant and cloud are not in it: that
// page writes them itself, and cannot be left with changes unsaved.
ApplySources applySources(const PlanPages& pages);

// Each page takes its part of a restore.
ApplySinks applySinks(const PlanPages& pages);

} // namespace zelvo::wizard
