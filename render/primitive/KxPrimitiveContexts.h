#pragma once
// Primitive recording around a draw pass: the forwarders to the primitive
// system's tag groups, which also count their calls with the number of
// per-thread contexts and the result of the last ones, so tests can see
// that every pass closes what it opened.
#include "platform/types.h"

class cDraw;

struct KxPrimitiveCounters {
    u32 mBegins = 0;
    u32 mEnds = 0;
    u32 mLastBeginContexts = 0;
    u32 mLastEndContexts = 0;
    u32 mLastBeginResult = 0;
    u32 mLastEndResult = 0;
};

// Opens a tag group for `context` alone (count 0) or with `count` per-thread
// contexts: sPrimitive::beginContexts, or 0 without a primitive system.
u32 primitiveBeginContexts(cDraw& context, cDraw* threadContexts, u32 count, u8 tag = 1);
// Closes the group: sPrimitive::endContexts, or 0 without a primitive system.
u32 primitiveEndContexts(cDraw& context, cDraw* threadContexts, u32 count);

KxPrimitiveCounters& primitiveCounters();
