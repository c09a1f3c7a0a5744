#pragma once
// jobThreadSlotOf: the calling thread's slot among the 41 per-thread entries
// of the collision structures: 0-15 the parallel-job workers (the game
// thread is 0), 16 + n the delay-job thread n, 24-39 the threads registered
// here by id (at most 16), 40 any other thread. The box tree's queries look
// their slot up through it once the collision manager has installed it.
#include "platform/types.h"

u32 jobThreadSlotOf();

namespace nCollision {

// The slot 24 + its table index, or 40 when the table is full (or the id is
// known already: its slot is kept).
u32 registerThreadSlot(u32 threadId);
void unregisterThreadSlot(u32 threadId);

}  // namespace nCollision
