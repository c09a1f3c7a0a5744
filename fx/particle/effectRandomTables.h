#pragma once
// The two shared random tables of the effect code: 4096 distinct unsigned
// integers spread over the whole range and 4096 floats strictly between 0
// and 1 with six decimals. Every user keeps its own counter, increments it
// and reads entry (counter & 0xFFF) of the table it needs, so a restart from
// the same seed repeats the same draws. Constant data, the same on every run.
#include "platform/types.h"

struct cEffectRandomTables {
    static constexpr u32 SIZE = 4096;
    static constexpr u32 MASK = SIZE - 1;
    u32 mInteger[SIZE];
    f32 mFloat[SIZE];
};

extern const cEffectRandomTables effectRandomTables;

// One draw: the counter advances, then the entry it names is read.
inline u32 effectRandomInteger(u32& counter) { return effectRandomTables.mInteger[++counter & cEffectRandomTables::MASK]; }
inline f32 effectRandomFloat(u32& counter) { return effectRandomTables.mFloat[++counter & cEffectRandomTables::MASK]; }
