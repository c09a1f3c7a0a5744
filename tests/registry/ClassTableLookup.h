#pragma once
#include <cstring>

#include "registry/KxClassTable.h"

// The entry of a class in kxClassTable, or -1.
inline s32 classEntry(const char* name, KxClassSet set = KxClassSet::None) {
    for (u32 i = 0; i < kxClassTableCount; ++i) {
        if (std::strcmp(kxClassTable[i].mpName, name) == 0 && kxClassTable[i].mSet == set) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}
