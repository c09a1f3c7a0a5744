#pragma once
// The batch's side of a quad walk, taken once: the view-projection matrix
// of the depth test, the depth and sort keys' per-draw part and the runs
// of the walk's vertices and tags. The billboard and polygon walks write
// their 128-byte quads through it.
#include <algorithm>

#include "fx/particle/cParticleGenerator.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"

struct cParticleQuadTarget {
    static constexpr u32 QUAD_BYTES = 128;
    static constexpr u32 VERTEX_BYTES = 32;

    cPrim* mpPrim;
    const f32* mpViewProjection;  // null without a draw context: nothing passes the depth test
    cPrimKeys mKeys;
    s32 mKey;
    cPrimBufferRun mVertices;
    cPrimTagRun mTags;

    cParticleQuadTarget(cPrim& prim, s32 key)
        : mpPrim(&prim),
          mpViewProjection(prim.currentDraw() != nullptr ? prim.currentDraw()->getViewProjectionMatrix() : nullptr),
          mKeys(prim),
          mKey(key),
          mVertices(*prim.mpBuffer),
          mTags(prim) {}

    // Room for a quad at `position` after the projected depth test (the
    // billboards'), or null.
    u8* reserve(const KxVector3& position, s32& depth) {
        if (mpViewProjection == nullptr || cParticleGenerator::projectDepthWith(mpViewProjection, position)) {
            return nullptr;
        }
        return reserveKeyed(position, depth);
    }

    // Room for a face of `bytes` (a quad unless told) keyed by `position`
    // (the batch's key unless it asks for one per face), or null when the
    // key is negative or no vertex memory is left. Keys stop at 32766.
    u8* reserveKeyed(const KxVector3& position, s32& depth, u32 bytes = QUAD_BYTES) {
        depth = mKey == 32767 ? mKeys.depthKey(position) : mKey;
        if (depth < 0) return nullptr;
        depth = std::min(depth, 32766);
        return mVertices.alloc(bytes);
    }

    // The tag list refuses a face when full, or when the parameter copy it
    // needs cannot be had: the face is then dropped unreported.
    void commit(const u8* face, u64 stateWord, s32 depth, u32 indexCount, u32 vertexCount = 4) {
        mVertices.commit(vertexCount * VERTEX_BYTES);
        mTags.add(stateWord, mKeys.sortKey(depth), face, vertexCount, indexCount);
    }
};
