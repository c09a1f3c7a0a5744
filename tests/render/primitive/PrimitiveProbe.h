#pragma once
// Test helpers for the primitive system: a system whose share drawing
// records what it is given; the job threads run over the shell tests' main system.
#include <mutex>
#include <vector>

#include "app/support/TestedMain.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

// One share as drawTags saw it: who drew it and the keys and emitters
// (carried in the index count) of its tags.
struct SharedTags {
    const cDraw* mpDraw;
    u32 mIndex;
    u8 mTag;
    std::vector<u32> mKeys;
    std::vector<u32> mEmitters;
};

class sProbePrimitive : public sPrimitive {
public:
    using sPrimitive::sPrimitive;

    void drawTags(cDraw& draw, const Share& share) override {
        SharedTags seen{&draw, share.mIndex, share.mTag, {}, {}};
        for (u32 i = 0; i < share.mCount; ++i) {
            seen.mKeys.push_back(share.mpItems[i].mKey);
            seen.mEmitters.push_back(share.mpItems[i].mpEntry->mIndexCount);
        }
        std::lock_guard<std::mutex> lock(mMutex);
        mShares.push_back(seen);
    }
    // The shares in index order.
    std::vector<SharedTags> sortedShares() {
        std::vector<SharedTags> shares = mShares;
        std::sort(shares.begin(), shares.end(), [](const SharedTags& a, const SharedTags& b) { return a.mIndex < b.mIndex; });
        return shares;
    }

    std::mutex mMutex;
    std::vector<SharedTags> mShares;
};

// Adds one single-vertex tag with `key` to the context of `draw`; the
// emitter goes into the index count.
inline u32 emitKey(sPrimitive& system, cDraw& draw, u32 key, u32 emitter) {
    cPrim* prim = system.beginPrimitive(draw, 3, nullptr);
    if (prim == nullptr) return ~0u;
    u8* vertices = primitiveBufferAlloc(*prim->mpBuffer, nPrim::VERTEX_BYTES);
    if (vertices == nullptr) return ~0u;
    prim->mpBuffer->commit();
    return primitiveAddTag(*prim, primitiveStateWord(*prim, 1, 1, 0), key, vertices, 1, emitter);
}

