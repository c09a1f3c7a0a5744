#pragma once
// Slot writes the scene's lookups share: resets to a slot's own default,
// clears, and blocks sized by the slot's constant-block descriptor.
#include "platform/types.h"

class cDraw;

namespace nSceneSlots {

// The descriptor's size of a constant-block slot in words; 0 for a slot
// that is not a constant block.
u32 describedWords(u32 slot);
// The shader system's default of the slot, with the bare slot number as
// identity word.
void resetToDefault(cDraw& context, u32 slot);
// The default of `source` into `slot` with the given identity word.
void bindVariant(cDraw& context, u32 slot, u32 source, u32 word);
// Null (identity 0) when the slot holds something.
void clearIfSet(cDraw& context, u32 slot);
// The first `words` words of the slot's default block (no more than the
// descriptor has); the rest of `out` is left alone.
void copyDefaults(const cDraw& context, u32 slot, f32* out, u32 words);
// The first `words` words of the block the slot holds now; a default block
// gives no more than its descriptor's words.
void copyBlock(const cDraw& context, u32 slot, f32* out, u32 words);
// A new block of frame memory (at least the descriptor's size) holding
// `words` words, bound with identity 0.
void bindBlock(cDraw& context, u32 slot, const void* words, u32 count);

}  // namespace nSceneSlots
