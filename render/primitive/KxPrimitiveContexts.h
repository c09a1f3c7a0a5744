#pragma once
// Least form of primitive recording around a draw pass: opening and closing
// are counted, with the number of per-thread contexts of the last call, so
// tests can see that every pass closes what it opened.
#include "platform/types.h"

class cDraw;

struct KxPrimitiveCounters {
    u32 mBegins = 0;
    u32 mEnds = 0;
    u32 mLastBeginContexts = 0;
    u32 mLastEndContexts = 0;
};

// Opens recording for `context` alone (count 0) or with `count` per-thread contexts.
void primitiveBeginContexts(cDraw& context, cDraw* threadContexts, u32 count);
// Closes recording for the same set of contexts.
void primitiveEndContexts(cDraw& context, cDraw* threadContexts, u32 count);

KxPrimitiveCounters& primitiveCounters();
