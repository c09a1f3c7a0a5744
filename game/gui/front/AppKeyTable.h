#pragma once
// The keyboard keys the game offers for its key configuration, as virtual
// keys. Least form: the table only; the key configuration screen that shows
// it comes later.
#include "platform/types.h"

namespace nAppKeyTable {

inline constexpr u32 KEY_NUM = 69;
extern const u8 kKeys[KEY_NUM];

}  // namespace nAppKeyTable
