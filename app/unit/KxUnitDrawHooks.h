#pragma once
// The hooks through which the unit manager's draw pass and its draw-command
// caches reach the libraries above the shell. The draw layer fills the draw
// hooks and the model library the cache hooks, each when it is loaded. The
// manager keeps the passes themselves (which lines and units, in what order,
// as which jobs); the hooks do only what needs a draw context or a model.
#include "platform/types.h"

class cDraw;
class cUnit;
class KxDTI;

// What a draw context lets through: units whose draw mode meets the pass
// mask, whose mode bits under the filter's low half equal its high half, and
// whose view mask holds the viewport's bit.
struct KxUnitDrawView {
    u32 mViewportNumber;
    u32 mPassMask;
    u32 mModeFilter;
};

struct KxUnitDrawHooks {
    // Builds sUnit::DRAW_CONTEXT_COUNT thread contexts in a manager's
    // storage (sUnit::DRAW_CONTEXT_BYTES), and destroys them.
    void (*constructContexts)(void* storage);
    void (*destroyContexts)(void* storage);
    cDraw& (*contextAt)(void* storage, u32 index);
    KxUnitDrawView (*viewOf)(const cDraw& context);
    // Opens the primitive tag groups of a pass over `context` alone (no
    // thread contexts, count 0) or forks it into the first `count` thread
    // contexts first; endPass closes the groups and joins the contexts back.
    void (*beginPass)(cDraw& context, void* threads, u32 count);
    void (*endPass)(cDraw& context, void* threads, u32 count);

    bool isInstalled() const {
        return constructContexts != nullptr && destroyContexts != nullptr && contextAt != nullptr &&
               viewOf != nullptr && beginPass != nullptr && endPass != nullptr;
    }
};

struct KxUnitCacheHooks {
    // The units with a draw-command cache: those of this class that claim
    // these class group bits.
    const KxDTI* mpModelClass;
    u64 mModelClassGroup;
    void (*rebuild)(cUnit* model);
    void (*flush)(cUnit* model);

    bool isInstalled() const { return mpModelClass != nullptr && rebuild != nullptr && flush != nullptr; }
};

extern KxUnitDrawHooks kxUnitDrawHooks;
extern KxUnitCacheHooks kxUnitCacheHooks;
