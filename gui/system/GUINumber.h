#pragma once
// Float to integer truncation toward zero that stays defined for every
// input: NaN gives 0 and values beyond the 32-bit range saturate.
#include "platform/types.h"

namespace nGUI {

inline s32 truncateToS32(f32 value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return 0x7FFFFFFF;
    if (value <= -2147483648.0f) return static_cast<s32>(0x80000000u);
    return static_cast<s32>(value);
}

}  // namespace nGUI
