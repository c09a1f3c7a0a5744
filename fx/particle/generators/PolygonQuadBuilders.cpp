// The polygon quad builders: every drawn particle becomes one quad in a
// plane of its own matrix (placed in the camera's frame when the mode word
// asks), or a grid of quads while it is nearer than the subdivision
// distance, written as primitive entries of classes 3 or 19.
#include <cmath>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectLanes.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/particle/ParticleOrientation.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/ParticleQuadTarget.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kPolygonKindValueAt = 12;
constexpr u32 kPolygonLitFlag = 1u << 7;
constexpr u32 kPolygonFrameOrder = 1u << 16;
constexpr u32 kPolygonPerParticleFrame = 1u << 17;

// p + (c - p) f in x, y and z (w 0), four lanes at once.
KxVector3 blend3(const KxVector3& p, const KxVector3& c, f32 f) {
    const EffectLanes from = effectLanesOf(p);
    return effectLanesPoint(from + (effectLanesOf(c) - from) * effectLanesSplat(f));
}

// What a walk looks up once per draw: the quad params and their corner
// frame in the generator's plane, the view frame, the camera position and
// the stamp's per-draw part.
struct cPolygonWalk {
    cParticleQuadParams mParams;
    u32 mPlaneAxis;
    cPolygonQuadFrame mCorners;
    const rEffectAnim* mpAnim;
    KxMatrix44 mView;
    KxVector3 mUp{};
    KxVector4 mCamera{};
    u32 mViewAxis = 0;
    u32 mSubdivisions = 0;
    s32 mKindValue;
    bool mLit;

    // Without a draw context (a quad written outside the renderer) no view
    // frame and no subdivision.
    cPolygonWalk(const cParticleGeneratorPolygon& g, const cDraw* draw, bool lite, bool faded)
        : mParams(g.quadParams()),
          mPlaneAxis(g.planeAxis()),
          mpAnim(static_cast<const rEffectAnim*>(particleEntryResource(g.mpEntry, rEffectList::SLOT_ANIMATION))),
          mView(KxMatrix44::identity()),
          mKindValue(g.mDrawParam.s32At(kPolygonKindValueAt)),
          mLit((g.mFrameFlags & kPolygonLitFlag) != 0) {
        // The light-weight kind draws one quad in the particle's own matrix.
        if (lite || draw == nullptr) mParams.mMode &= 0xF0u;
        mCorners = particleQuadFrame(mParams, mPlaneAxis);
        mViewAxis = mParams.viewAxisType();
        mSubdivisions = mParams.subdivisionCount();
        if (mViewAxis != 0) {
            copyCameraMatrix(mView, *draw);
            const KxVector4 up{mView.m[1][0], mView.m[1][1], mView.m[1][2], mView.m[1][3]};
            const f32 length = up.length();
            mUp = {up.x, up.y, up.z, 0.0f};
            if (length >= kPolygonMinLength) mUp = mUp * (1.0f / length);
            particleAlignFrameAxis(mView, mViewAxis);
        }
        if (mSubdivisions != 0 && !faded) copyCameraPosition(mCamera, *draw);
    }

    // The particle matrix Mp made the final matrix at P, in place: a copy
    // read whole right after its element stores would stall on them.
    void place(KxMatrix44& m, const KxVector3& position) {
        if (mViewAxis != 0) alignToView(m, position);
        // One whole store: the corners read the row whole next.
        effectLanesStoreRow(m, 3, effectLanesTranslation(position));
    }
    // Out of line: most polygons have no view axis.
    [[gnu::noinline]] void alignToView(KxMatrix44& m, const KxVector3& position) {
        if ((mParams.mMode & kPolygonPerParticleFrame) != 0) {
            particleOrientFrame(mView, position, mUp, mViewAxis);
            m = m * mView;
        } else if ((mParams.mMode & kPolygonFrameOrder) != 0) {
            m = mView * m;
        } else {
            m = m * mView;
        }
    }

    // One quad unless it is subdivided at this distance.
    bool subdivided(f32 distance) const {
        return particlePolygonSubdivided(mSubdivisions, mParams.mSubdivDistance, distance);
    }
};

// Built in place: a returned copy costs a clear and a 64-byte move a quad.
template <bool Axis>
void polygonParticleMatrix(KxMatrix44& m, const cParticleGeneratorPolygon& g, const cPolygonRecord& p, u32 q, u32 c,
                           f32 f) {
    const KxVector3 rotation = blend3(p.mRotation[q], p.mRotation[c], f);
    const KxVector3 direction = blend3(p.direction(q), p.direction(c), f);
    if constexpr (Axis) {
        const auto& a = static_cast<const cAxisPolygonRecord&>(p);
        const KxVector3 size = particleInterpolateAxisSize(p.mGrowth[q], a.mAxis[q], p.mGrowth[c], a.mAxis[c], f);
        g.buildParticleMatrixScaled(m, p.mFlags & 0xFFFFu, rotation, direction, size);
    } else {
        g.buildParticleMatrix(m, p.mFlags & 0xFFFFu, rotation, direction, p.mGrowth[q] + (p.mGrowth[c] - p.mGrowth[q]) * f);
    }
}

// A particle's quad at the draw instant before its corners are placed: the
// input (pointing into its own frame record and scroll offset), the final
// matrix and the stamp.
struct cPolygonQuadSource {
    cParticleQuadInput mInput;
    cParticlePatternFrameRecord mFrame;
    f32 mScroll[2];
    KxMatrix44 mMatrix;
    cPolygonQuadStamp mStamp;
    KxVector3 mPosition;  // the blended place
    u32 mColor;           // the blended colour with its alpha scaled
    u32 mDrawFlags;
    u32 mGeneratorFlags;

    // The state word takes the batch's record index when the quad is made.
    void stampRecord(u32 recordIndex) {
        mStamp.mStateWord = polygonQuadStateWord(mDrawFlags, mGeneratorFlags, recordIndex);
    }

    // The walk's params carry the colour of the quad being built.
    void corners(cParticleQuadCorners& out, cPolygonWalk& walk) const {
        walk.mParams.mColor = mColor;
        particleBuildQuadCorners(out, mInput, mMatrix, walk.mParams);
    }
};

// The quad source of a particle at `position` (its blended place) and the
// alpha scale (the view factor, or the fade with it); false for one that
// draws nothing: alpha 0, or a pattern frame outside the image.
template <bool Axis>
[[gnu::always_inline]] inline bool polygonParticleSource(const cParticleGeneratorPolygon& g, cPolygonWalk& walk,
                                                        const cPolygonRecord& p, const KxVector3& position,
                                                        s32 alphaScale, cPolygonQuadSource& src) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 f = g.mSubFrame;
    const s32 k = s32(g.mSubFrame256);
    src.mColor = billboardBlendColor(p.mColor[q], p.mColor[c], k, alphaScale);
    if ((src.mColor >> 24) == 0) return false;
    src.mPosition = position;
    cParticleQuadInput& in = src.mInput;
    bool framed = false;
    // No pattern image (most polygons) looks nothing up.
    if (walk.mpAnim != nullptr && !particlePatternEntryForDraw(walk.mpAnim, p.mPattern, p.mPatternFrame[q],
                                                               p.mPatternFrame[c], f, src.mFrame, framed)) {
        return false;
    }
    polygonParticleMatrix<Axis>(src.mMatrix, g, p, q, c, f);
    walk.place(src.mMatrix, position);
    // Every field of the input is set: it is reused from particle to particle.
    in.mpScroll = nullptr;
    if (const f32* area = p.scrollArea()) {
        particlePolygonUvScroll(src.mScroll, area, c, f);
        in.mpScroll = src.mScroll;
    }
    in.mpFrame = framed ? &src.mFrame : nullptr;
    in.mWidth = p.mWidth[q] + (p.mWidth[c] - p.mWidth[q]) * f;
    in.mHeight = p.mHeight[q] + (p.mHeight[c] - p.mHeight[q]) * f;
    in.mFactor = u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), k));
    in.mPlaneAxis = walk.mPlaneAxis;
    in.mPatternFlags = p.mPattern.mFlags;
    in.mFlipSign = p.mFlipSign;
    in.mFlipV = p.mFlipV;
    in.mLit = walk.mLit;
    cPolygonQuadStamp& stamp = src.mStamp;
    src.mDrawFlags = billboardDrawFlags(p);
    src.mGeneratorFlags = billboardGeneratorFlags(p);
    stamp.mKindValue = walk.mKindValue;
    stamp.mPatternNumber = billboardPatternNumber(p);
    stamp.mLit = walk.mLit;
    return true;
}

// The quads of a particle whose source is built; inlined into the walk,
// which passes every drawn particle through it.
[[gnu::always_inline]] inline void polygonEmitSource(cParticleQuadTarget& target, cPolygonWalk& walk,
                                                    cPolygonQuadSource& src, const cBillboardFade& fade, cPrim& prim,
                                                    bool faded) {
    const KxVector3& position = src.mPosition;
    src.stampRecord(prim.mRecordIndex);
    if (faded && fade.mRecord) billboardFadeRecord(prim, fade, position);
    // M's position is the particle's in both forms. Without subdivisions
    // (most polygons) no distance is needed.
    const auto viewDistance = [&] {
        const KxVector3 from = faded ? fade.mView : KxVector3{walk.mCamera.x, walk.mCamera.y, walk.mCamera.z, 0.0f};
        return (from - position).length();
    };
    if (walk.mSubdivisions == 0 || !walk.subdivided(viewDistance())) {
        particleEmitPolygonQuad(target, src.mInput, src.mMatrix, walk.mCorners, src.mColor, src.mStamp);
        return;
    }
    cParticleQuadCorners corners;
    src.corners(corners, walk);
    particleWriteSubdividedQuad(target, corners, src.mStamp, walk.mSubdivisions);
}

// The particles are taken a few at a time: their sources first, each a
// long chain of dependent steps (sines, rotation, matrix products) that the
// processor runs side by side when no quad writing stands between them, then
// their quads in the same order. Building a source touches neither the
// batch nor the fade, and each quad takes the batch's record index as it is
// made, so the batch sees the same calls as one particle at a time.
constexpr u32 kPolygonSourceRun = 16;

template <bool Axis>
void polygonDrawWalk(cParticleGeneratorPolygon& g, cDraw& draw, s32 viewFactor, bool faded, bool lite) {
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(g, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    cPolygonWalk walk(g, &draw, lite, faded);
    cParticleQuadTarget target(*prim, key);
    const f32 f = g.mSubFrame;
    cPolygonQuadSource sources[kPolygonSourceRun];
    const cParticleNodeBase* node = g.mpLiveHead;
    while (node != nullptr) {
        u32 built = 0;
        for (; node != nullptr && built < kPolygonSourceRun; node = node->mpNext) {
            if (!billboardSlotDrawn(node->mIndex, level)) continue;
            const auto& p = *static_cast<const cPolygonRecord*>(node);
            const KxVector3 position = blend3(p.mPos[billboardPreviousSlot(p)], p.mPos[billboardCurrentSlot(p)], f);
            const s32 alphaScale = faded ? billboardParticleFade(g, fade, p, position, viewFactor) : viewFactor;
            if (alphaScale == 0) continue;
            if (polygonParticleSource<Axis>(g, walk, p, position, alphaScale, sources[built])) {
                ++built;
            }
        }
        for (u32 i = 0; i < built; ++i) polygonEmitSource(target, walk, sources[i], fade, *prim, faded);
    }
}

}  // namespace

void polygonAttachOwnerLight(cParticleGenerator& g, cDraw& draw) {
    if (!g.ownerHasLight() || (g.mFrameFlags & kPolygonOwnerLightFlag) == 0) return;
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, g.mPrimitiveKind, g.mpEffect) : nullptr;
    if (prim != nullptr) g.attachOwnerLightPolygon(*prim);
}

bool cParticleGeneratorPolygon::writeParticleQuad(u8* out, const cParticleNodeBase& node, s32 viewFactor) const {
    cPolygonWalk walk(*this, nullptr, true, false);
    cPolygonQuadSource src;
    const auto& p = static_cast<const cPolygonRecord&>(node);
    const KxVector3 position = blend3(p.mPos[billboardPreviousSlot(p)], p.mPos[billboardCurrentSlot(p)], mSubFrame);
    const bool drawn = isKindOf(&cParticleGeneratorAxisPolygon::DTI)
                           ? polygonParticleSource<true>(*this, walk, p, position, viewFactor, src)
                           : polygonParticleSource<false>(*this, walk, p, position, viewFactor, src);
    if (!drawn) return false;
    cParticleQuadCorners corners;
    src.corners(corners, walk);
    particleWriteQuadVertices(reinterpret_cast<cPolygonVertex*>(out), corners, src.mStamp.mKindValue,
                              src.mStamp.mPatternNumber, src.mStamp.mLit);
    return true;
}

void cParticleGeneratorPolygon::draw(cDraw& draw) {
    polygonAttachOwnerLight(*this, draw);
    const s32 viewFactor = billboardViewFactor(*this);
    switch (mDrawType) {
        case POLYGON_DRAW_QUADS: buildVertices(draw, viewFactor); break;
        case POLYGON_DRAW_QUADS_FADED: buildFadeVertices(draw, viewFactor); break;
        default: break;
    }
}

void cParticleGeneratorPolygon::buildVertices(cDraw& draw, s32 viewFactor) {
    polygonDrawWalk<false>(*this, draw, viewFactor, false, false);
}

void cParticleGeneratorPolygon::buildFadeVertices(cDraw& draw, s32 viewFactor) {
    polygonDrawWalk<false>(*this, draw, viewFactor, true, false);
}

void cParticleGeneratorLitePolygon::draw(cDraw& draw) {
    polygonDrawWalk<false>(*this, draw, billboardViewFactor(*this), false, true);
}

void cParticleGeneratorAxisPolygon::draw(cDraw& draw) {
    polygonAttachOwnerLight(*this, draw);
    const s32 viewFactor = billboardViewFactor(*this);
    switch (mDrawType) {
        case POLYGON_DRAW_AXIS_QUADS: buildVertices(draw, viewFactor); break;
        case POLYGON_DRAW_AXIS_QUADS_FADED: buildFadeVertices(draw, viewFactor); break;
        default: break;
    }
}

void cParticleGeneratorAxisPolygon::buildVertices(cDraw& draw, s32 viewFactor) {
    polygonDrawWalk<true>(*this, draw, viewFactor, false, false);
}

void cParticleGeneratorAxisPolygon::buildFadeVertices(cDraw& draw, s32 viewFactor) {
    polygonDrawWalk<true>(*this, draw, viewFactor, true, false);
}
