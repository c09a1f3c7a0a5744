// The draw layer's side of the unit manager's draw pass
// (app/unit/KxUnitDrawHooks.h): the thread contexts, a context's view, the
// fork and join of the parallel draw and the primitive tag groups around a
// pass. Filled while the library is loaded.
#include "app/unit/KxUnitDrawHooks.h"
#include "app/unit/sUnit.h"
#include "render/device/cDraw.h"
#include "render/primitive/KxPrimitiveContexts.h"

struct KxUnitDrawContexts {
    cDraw mContexts[sUnit::DRAW_CONTEXT_COUNT];
};

namespace {

KxUnitDrawContexts* createContexts() { return new KxUnitDrawContexts; }

void destroyContexts(KxUnitDrawContexts* contexts) { delete contexts; }

cDraw& contextAt(KxUnitDrawContexts* contexts, u32 index) { return contexts->mContexts[index]; }

KxUnitDrawView viewOf(const cDraw& context) {
    return KxUnitDrawView{context.getViewportNumber(), context.getPassMask(), context.mModeFilter};
}

cDraw* threadContexts(KxUnitDrawContexts* threads) { return threads != nullptr ? threads->mContexts : nullptr; }

void beginPass(cDraw& context, KxUnitDrawContexts* threads, u32 count) {
    if (count != 0) cDraw::forkContexts(context, threadContexts(threads), count);
    primitiveBeginContexts(context, threadContexts(threads), count);
}

void endPass(cDraw& context, KxUnitDrawContexts* threads, u32 count) {
    primitiveEndContexts(context, threadContexts(threads), count);
    if (count != 0) cDraw::joinContexts(context, threadContexts(threads), count);
}

const bool kHooksFilled = (kxUnitDrawHooks = KxUnitDrawHooks{&createContexts, &destroyContexts, &contextAt, &viewOf,
                                                             &beginPass, &endPass},
                           true);

}  // namespace
