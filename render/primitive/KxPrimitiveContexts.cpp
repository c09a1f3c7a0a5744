#include "render/primitive/KxPrimitiveContexts.h"

KxPrimitiveCounters& primitiveCounters() {
    static KxPrimitiveCounters counters;
    return counters;
}

void primitiveBeginContexts(cDraw&, cDraw*, u32 count) {
    KxPrimitiveCounters& counters = primitiveCounters();
    ++counters.mBegins;
    counters.mLastBeginContexts = count;
}

void primitiveEndContexts(cDraw&, cDraw*, u32 count) {
    KxPrimitiveCounters& counters = primitiveCounters();
    ++counters.mEnds;
    counters.mLastEndContexts = count;
}
