#pragma once
// The costume variants of the QK set's characters: a variant has a
// character id of its own (138-146, 169-173) next to its base id. The
// costume selection of the extras' changing room and the QK scenario's
// status word choose which one a character wears.
#include "platform/types.h"

// The base id of a variant id; any other id unchanged.
s32 dressBaseCharacterId(u32 id);
// For an id of the table, the variant when its selection bit is set, or
// when `followStory` and its status bit are set; else the base id. Any
// other id unchanged.
s32 dressVariantCharacterId(u32 id, bool followStory);
bool isDressVariantId(u32 id);
