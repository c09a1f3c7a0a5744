#pragma once
// The scenario's move entries as the move screen and the detective menu read
// them: 8 in set nVX, 12 in set nQK, none at the collection level. An index
// outside the set's block (or any index without a scenario) is an entry not
// in use, with no place, messages or marks.
#include "platform/types.h"

namespace nMoveEntries {

// 8, 12, or 0 outside the episode sets or without a scenario.
u32 limit();
// The set's "no place" id: 32 in set nVX, 61 otherwise.
s32 noPlace();
bool inUse(s32 entry);
bool enabled(s32 entry);
bool current(s32 entry);
bool visited(s32 entry);
s32 placeId(s32 entry);
s32 content(s32 entry);
s32 support(s32 entry);
// The first entry in use (limit() when none) and the last (0 when none).
s32 first();
s32 last();
// Destinations the scenario offers (0 at the collection level).
u32 count();
// Entries in use before `entry`.
u32 countBefore(s32 entry);
// Some entry in use leads away from the current place (the detective
// menu's test for its move panel).
bool hasDestination();

// Seconds of this frame: the main system's delta over its frame rate.
f32 frameSeconds();

}  // namespace nMoveEntries
