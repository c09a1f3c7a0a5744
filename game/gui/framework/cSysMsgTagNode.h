#pragma once
// cSysMsgTagNode: the tag node of a system dialog's text, carried by an
// application node and handed to the dialog when typing reaches it.
#include "platform/types.h"

struct cSysMsgTagNode {
    static constexpr u32 TEXT_SIZE = 32;
    // Argument characters kept; the rest of a longer argument is dropped.
    static constexpr u32 TEXT_KEPT = 30;
    u32 code;
    char text[TEXT_SIZE];
};
static_assert(sizeof(cSysMsgTagNode) == 36);
