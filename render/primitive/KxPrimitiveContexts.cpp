#include "render/primitive/KxPrimitiveContexts.h"

#include "render/primitive/sPrimitive.h"

KxPrimitiveCounters& primitiveCounters() {
    static KxPrimitiveCounters counters;
    return counters;
}

u32 primitiveBeginContexts(cDraw& context, cDraw* threadContexts, u32 count, u8 tag) {
    sPrimitive* primitive = sPrimitive::getInstance();
    const u32 result = primitive != nullptr ? primitive->beginContexts(context, threadContexts, count, tag) : 0;
    KxPrimitiveCounters& counters = primitiveCounters();
    ++counters.mBegins;
    counters.mLastBeginContexts = count;
    counters.mLastBeginResult = result;
    return result;
}

u32 primitiveEndContexts(cDraw& context, cDraw* threadContexts, u32 count) {
    sPrimitive* primitive = sPrimitive::getInstance();
    const u32 result = primitive != nullptr ? primitive->endContexts(context, threadContexts, count) : 0;
    KxPrimitiveCounters& counters = primitiveCounters();
    ++counters.mEnds;
    counters.mLastEndContexts = count;
    counters.mLastEndResult = result;
    return result;
}
