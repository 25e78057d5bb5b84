#pragma once
// Names in the order people read them: a run of digits counts by its value, so GW-2 comes
// before GW-10.
#include <QString>

namespace zelvo {

// True when `a` comes before `b`. Letters compare without regard to case, digit runs by value;
// names equal that way fall back to a plain comparison, so the order is total.
bool naturalLess(const QString& a, const QString& b);

} // namespace zelvo
