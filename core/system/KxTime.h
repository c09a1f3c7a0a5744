#pragma once
// A point in time as whole seconds since 1970-01-01 00:00 UTC.
#include <compare>

#include "platform/types.h"

struct KxTime {
    s64 seconds = 0;
    friend constexpr auto operator<=>(const KxTime&, const KxTime&) = default;
};

static_assert(sizeof(KxTime) == 8);
