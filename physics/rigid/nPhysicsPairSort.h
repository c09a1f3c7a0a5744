#pragma once
// The record sort on the system's workers: each worker sorts its share of the
// keys, then pairs of workers merge two runs from both ends, pass by pass, with
// the barrier between passes. The order never depends on the worker count.
#include "platform/types.h"

namespace nPhysics {

class System;

inline constexpr u32 PAIR_SORT_SINGLE_JOB_MAX = 100;

// Sorts 32-byte records in place by their last word. The array must hold count
// rounded up to 32 times the workers used; the padding gets the key
// 0xFFFFFFFF. Buffers come from the system's arena. Runs on the physics thread.
void sortRecords(System& system, void* records, u32 count, const char* label);

// The record steps both sorts share: the keys of records count .. padded - 1
// set to the end key, every record's key copied out, and the records put in
// the order of the indices in `order` (through `copy`, padded records).
void padRecordKeys(void* records, u32 count, u32 padded);
void copyRecordKeys(const void* records, u32 padded, u32* keys);
void reorderRecords(void* records, const u32* order, u32 padded, void* copy);

}  // namespace nPhysics
