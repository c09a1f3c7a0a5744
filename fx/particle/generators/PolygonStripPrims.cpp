#include "fx/particle/generators/PolygonStripPrims.h"

#include <algorithm>

#include "fx/effect/rEffectAnim.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/primitive/cPrim.h"

u64 polygonStripStateWord(u64 drawWord, u32 recordIndex) {
    const u64 cleared = drawWord & ~(nPrim::STATE_TYPE_MASK | nPrim::STATE_RECORD_MASK << nPrim::STATE_RECORD_SHIFT);
    return cleared | polygonStripTopology(drawWord) |
           (u64(recordIndex) & nPrim::STATE_RECORD_MASK) << nPrim::STATE_RECORD_SHIFT;
}

void cPolygonStripPrimSink::quad(const cPolygonStripCorner (&corners)[4]) {
    if (mFrame.mSplit == 0) {
        emit(corners, 4);
        return;
    }
    const u32 count = polygonStripSplitQuad(corners, mFrame.mSplit, mpRecords);
    if (count != 0) emit(mpRecords, count);
}

void cPolygonStripPrimSink::emit(const cPolygonStripCorner* corners, u32 count) {
    s32 depth = mFrame.mDepth;
    if (depth == 32767) {
        const cPolygonStripCorner& c = corners[0];
        depth = primitiveDepthKey(mPrim, {c.mPosition[0], c.mPosition[1], c.mPosition[2], 0.0f});
    }
    if (depth < 0) return;
    depth = std::min(depth, 32766);
    const u32 bytes = count * u32(sizeof(cPolygonStripVertex));
    u8* out = primitiveBufferAlloc(*mPrim.mpBuffer, bytes);
    if (out == nullptr) return;
    auto* vertices = reinterpret_cast<cPolygonStripVertex*>(out);
    for (u32 i = 0; i < count; ++i) {
        polygonStripPackVertex(vertices[i], corners[i], mFrame.mVertexWord, mFrame.mFactor, mFrame.mPattern);
    }
    mPrim.mpBuffer->commit();
    const u64 word = polygonStripStateWord(mFrame.mDrawWord, mPrim.mRecordIndex);
    if (primitiveAddTag(mPrim, word, primitiveSortKey(mPrim, depth), out, count,
                        polygonStripElements(mFrame.mDrawWord, count)) == 0) {
        ++mEmitted;
    }
}

cPolygonStripTexRect polygonStripPatternRect(const rEffectAnim* anim, const cParticlePatternState& state,
                                             f32 previous, f32 current, f32 f) {
    rEffectAnim::Frame frame;
    if (anim == nullptr || !anim->getFrame(state.mPattern, particlePatternFrameForDraw(state, previous, current, f), frame)) {
        return {};
    }
    return {frame.mLeft, frame.mRight, frame.mTop, frame.mBottom};
}
