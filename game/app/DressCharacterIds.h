#pragma once
// The costume maps of the QK set's characters: some characters have a
// second costume with a character id of its own (138-146, 169-173) beside
// the base id. The costume worn follows the changing room's costume-change
// flag word in the flag store (bits 0-2, kept with the system save data) or, when the caller follows the story, the
// story's costume bits of the QK scenario manager's status word A (bits 5,
// 7 and 9). Both words are read afresh on every call.
#include "platform/types.h"

// The base id of a variant id; any other id unchanged.
s32 dressBaseCharacterId(u32 id);
// For a base or variant id of the table: the variant when its costume is
// selected, or (with followStory) when the story wears it; else the base.
// Any other id unchanged.
s32 dressVariantCharacterId(u32 id, bool followStory);
// The ids the stage treats as costume variants: 138-146, 168, 169, 170, 172
// and 173 (171 is not among them, 168 is).
bool isDressVariantId(u32 id);
