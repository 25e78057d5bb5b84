#pragma once
// What the apply page reads from the other pages, and hands them from a restore, wired once by
// the main window.
#include "wizard/pages/apply/page6.h"

namespace zelvo::wizard {

class Page1;
class Page2;
class Page3;
class Page4;
class Page5;

// The controllers page's row edits; without that page, the rows an untouched
// controllers page would fill from the controller list.
settings::RowEdits controllerRows(WizardContext& ctx, Page3* page3);

// `page2` may be a stand-in without clock choices: the clock record's own are used then.
ApplySources applySources(WizardContext& ctx, Page* page2, Page3* page3, Page4* page4,
                          Page5* page5);

// The counterpart of applySources: each page takes its part of a restore. `page1` and `page2`
// may be stand-ins, which take nothing.
ApplySinks applySinks(Page* page1, Page* page2, Page3* page3, Page4* page4, Page5* page5);

} // namespace zelvo::wizard
