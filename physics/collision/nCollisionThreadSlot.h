#pragma once
// jobThreadSlotOf: the calling thread's slot among the 41 per-thread entries
// of the collision structures: 0-15 the parallel-job workers (the game
// thread is 0), 16 + n the delay-job thread n, 24 + p the thread at position
// p (0-15) of the main system's registered-thread table, 40 any other
// thread. The box tree's queries look their slot up through it once the
// collision manager has installed it.
#include "platform/types.h"

u32 jobThreadSlotOf();

namespace nCollision {

// Registers the id in the main system's table: its slot, or 40 when its
// position is past the sixteen that have slots of their own.
u32 registerThreadSlot(u32 threadId);
void unregisterThreadSlot(u32 threadId);

}  // namespace nCollision
