// The draw layer's side of the unit manager's draw pass
// (app/unit/KxUnitDrawHooks.h): the thread contexts, a context's view, the
// fork and join of the parallel draw and the primitive tag groups around a
// pass. Filled while the library is loaded.
#include <new>

#include "app/unit/KxUnitDrawHooks.h"
#include "app/unit/sUnit.h"
#include "render/device/cDraw.h"
#include "render/primitive/KxPrimitiveContexts.h"

namespace {

struct ThreadContexts {
    cDraw mContexts[sUnit::DRAW_CONTEXT_COUNT];
};

static_assert(sizeof(ThreadContexts) <= sUnit::DRAW_CONTEXT_BYTES && alignof(ThreadContexts) <= sUnit::DRAW_CONTEXT_ALIGN,
              "the unit manager's room for its thread contexts is too small");

ThreadContexts* contextsIn(void* storage) { return std::launder(static_cast<ThreadContexts*>(storage)); }

void constructContexts(void* storage) { ::new (storage) ThreadContexts; }

void destroyContexts(void* storage) { contextsIn(storage)->~ThreadContexts(); }

cDraw& contextAt(void* storage, u32 index) { return contextsIn(storage)->mContexts[index]; }

KxUnitDrawView viewOf(const cDraw& context) {
    return KxUnitDrawView{context.getViewportNumber(), context.getPassMask(), context.mModeFilter};
}

cDraw* threadContexts(void* threads) { return threads != nullptr ? contextsIn(threads)->mContexts : nullptr; }

void beginPass(cDraw& context, void* threads, u32 count) {
    if (count != 0) cDraw::forkContexts(context, threadContexts(threads), count);
    primitiveBeginContexts(context, threadContexts(threads), count);
}

void endPass(cDraw& context, void* threads, u32 count) {
    primitiveEndContexts(context, threadContexts(threads), count);
    if (count != 0) cDraw::joinContexts(context, threadContexts(threads), count);
}

const bool kHooksFilled = (kxUnitDrawHooks = KxUnitDrawHooks{&constructContexts, &destroyContexts, &contextAt, &viewOf,
                                                             &beginPass, &endPass},
                           true);

}  // namespace
