// Test timings: every wait of the tool divided alike.
#include "zelvo/link/timing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>

namespace zelvo {

namespace {

// `Timing` is read as the row of waits it is, so a new wait is shrunk without being named
// here. Both checks fail the build when a member of another kind joins it: a different size,
// or padding beside a smaller member.
using Waits = std::array<milliseconds, sizeof(Timing) / sizeof(milliseconds)>;
static_assert(sizeof(Waits) == sizeof(Timing), "Timing holds waits only");
static_assert(std::has_unique_object_representations_v<Timing>, "Timing holds waits only");

} // namespace

Timing Timing::shrunk(int factor) {
    const Timing real;
    if (factor <= 1) {
        return real;
    }
    Waits waits = std::bit_cast<Waits>(real);
    for (milliseconds& wait : waits) {
        wait = std::max(milliseconds{1}, wait / factor);
    }
    return std::bit_cast<Timing>(waits);
}

} // namespace zelvo
