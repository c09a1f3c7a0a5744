#pragma once
// What the primitive-model mesh writers share: the common builder steps
// (fade, batch, level of detail, the particle's draw matrix and state), the
// corner record of one quad and its emission as a primitive entry.
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleOrientation.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/ParticleQuadTarget.h"
#include "fx/particle/generators/cParticleGeneratorPrimModel.h"
#include "render/primitive/sPrimitive.h"

// One corner of a quad.
struct cPrimCorner {
    KxVector3 mPosition;
    u32 mColor;
    f32 mU = 0.0f;
    f32 mV = 0.0f;
};

// What every quad of one particle carries besides its corners.
struct cPrimQuadStamp {
    u64 mStateWord = 0;
    u32 mIndexCount = 6;          // of a quad
    u32 mTriangleIndexCount = 6;  // of a sphere's pole triangle
    s32 mVertexParam = 0;
    s32 mFactor = 0;
    u32 mPattern = 0;
    bool mTextured = false;
    bool mLit = false;          // bytes 24-30 written
    s8 mLight[7] = {};          // three values, a byte, three values
};

// A face's corners in the order they are written: positions by pointer,
// colours and texture pairs by value (the pairs are read only when the
// stamp is textured).
struct cPrimFaceCorners {
    const KxVector3* mpPosition[4];
    u32 mColor[4];
    f32 mU[4], mV[4];
};

// Writes a particle's faces with what all their vertices share packed
// once. Each vertex goes out in two whole 16-byte stores: a record built
// field by field on the stack and copied out would stall on its own stores.
// Inline: the sphere writes every face through one.
class cPrimFaceWriter {
public:
    cPrimFaceWriter(cParticleQuadTarget& target, const cPrimQuadStamp& stamp);

    // Corners c0 (start, start), c1 (end, start), c2 (start, end), c3 (end,
    // end), written c0 c1 c2 c3, or c1 c3 c0 c2 when `turned`. Dropped
    // (false) on a negative depth key or without vertex memory.
    bool quad(const cPrimCorner (&c)[4], bool turned) {
        const cPrimCorner* straight[4] = {&c[0], &c[1], &c[2], &c[3]};
        const cPrimCorner* swapped[4] = {&c[1], &c[3], &c[0], &c[2]};
        return face(turned ? swapped : straight, 4, mStamp.mIndexCount);
    }
    // A triangle written a b c, dropped as a quad is.
    bool triangle(const cPrimCorner& a, const cPrimCorner& b, const cPrimCorner& c) {
        const cPrimCorner* corners[3] = {&a, &b, &c};
        return face(corners, 3, mStamp.mTriangleIndexCount);
    }
    // The same from corners already in their written order.
    bool quad(const cPrimFaceCorners& c) { return face(c, 4, mStamp.mIndexCount); }
    bool triangle(const cPrimFaceCorners& c) { return face(c, 3, mStamp.mTriangleIndexCount); }

private:
    bool face(const cPrimCorner* const* corners, u32 count, u32 indexCount) {
        s32 depth = 0;
        u8* out = mTarget.reserveKeyed(corners[0]->mPosition, depth, count * cParticleQuadTarget::VERTEX_BYTES);
        if (out == nullptr) return false;
        for (u32 k = 0; k < count; ++k) {
            const cPrimCorner& c = *corners[k];
            writeVertex(out + k * cParticleQuadTarget::VERTEX_BYTES, c.mPosition, c.mColor, c.mU, c.mV);
        }
        mTarget.commit(out, mStamp.mStateWord, depth, indexCount, count);
        return true;
    }
    bool face(const cPrimFaceCorners& c, u32 count, u32 indexCount) {
        s32 depth = 0;
        u8* out = mTarget.reserveKeyed(*c.mpPosition[0], depth, count * cParticleQuadTarget::VERTEX_BYTES);
        if (out == nullptr) return false;
        for (u32 k = 0; k < count; ++k) {
            writeVertex(out + k * cParticleQuadTarget::VERTEX_BYTES, *c.mpPosition[k], c.mColor[k], c.mU[k], c.mV[k]);
        }
        mTarget.commit(out, mStamp.mStateWord, depth, indexCount, count);
        return true;
    }
    void writeVertex(u8* out, const KxVector3& position, u32 color, f32 u, f32 v) const {
        using Words = u32 __attribute__((vector_size(16)));
        using Pairs = u64 __attribute__((vector_size(16)));
        // The position's bits with the colour in place of w.
        Words head;
        std::memcpy(&head, &position, sizeof head);
        head[3] = color;
        std::memcpy(out, &head, sizeof head);
        u64 pair = 0;
        if (mStamp.mTextured) pair = u64(u16(polygonPackTexCoord(u))) | u64(u16(polygonPackTexCoord(v))) << 16;
        const Pairs tail{pair | mKindFactor, mLight};
        std::memcpy(out + 16, &tail, sizeof tail);
    }

    cParticleQuadTarget& mTarget;
    const cPrimQuadStamp& mStamp;
    u64 mKindFactor;  // bytes 16-23 but the texture pair
    u64 mLight;       // bytes 24-31
};

// One face through a writer of its own.
bool primEmitQuad(cParticleQuadTarget& target, const cPrimCorner (&c)[4], bool turned, const cPrimQuadStamp& stamp);
bool primEmitTriangle(cParticleQuadTarget& target, const cPrimCorner& a, const cPrimCorner& b, const cPrimCorner& c,
                      const cPrimQuadStamp& stamp);

// The corner's point between the edge points p and q at fraction e.
inline KxVector3 primLerpPoint(const KxVector3& p, const KxVector3& q, f32 e) {
    return {p.x + e * (q.x - p.x), p.y + e * (q.y - p.y), p.z + e * (q.z - p.z), 0.0f};
}

// The colour of band edge x: colour A without a gradient, else the ramp.
inline u32 primEdgeColor(const PrimDrawState& state, u32 mode, s32 x, s32 bands, s32 band) {
    return mode == 0 ? state.mColorA
                     : primGradientColor(state.mColorA, state.mColorB, primGradientWeight(mode, x, bands, band));
}

// The corners of one quad between band edges j and j + 1 of the edge points
// p0, p1 (the first edge) and q0, q1 (the second) at the edge fractions.
inline void primBandCorners(cPrimCorner (&c)[4], const KxVector3& p0, const KxVector3& p1, const KxVector3& q0,
                            const KxVector3& q1, f32 e0, f32 e1, u32 colorStart, u32 colorEnd) {
    c[0] = {primLerpPoint(p0, q0, e0), colorStart};
    c[1] = {primLerpPoint(p1, q1, e0), colorStart};
    c[2] = {primLerpPoint(p0, q0, e1), colorEnd};
    c[3] = {primLerpPoint(p1, q1, e1), colorEnd};
}

// Soft borders: alpha 0 on the quad's start side (c0, c2) or else its end
// side (c1, c3), then on its first band edge (c0, c1) or else its last (c2, c3).
inline void primSoftenColors(u32 (&color)[4], bool startSide, bool endSide, bool firstEdge, bool lastEdge) {
    const auto clear = [&color](u32 a, u32 b) { color[a] &= 0xFFFFFFu, color[b] &= 0xFFFFFFu; };
    if (startSide) clear(0, 2);
    else if (endSide) clear(1, 3);
    if (firstEdge) clear(0, 1);
    else if (lastEdge) clear(2, 3);
}
inline void primSoftenCorners(cPrimCorner (&c)[4], bool startSide, bool endSide, bool firstEdge, bool lastEdge) {
    u32 color[4] = {c[0].mColor, c[1].mColor, c[2].mColor, c[3].mColor};
    primSoftenColors(color, startSide, endSide, firstEdge, lastEdge);
    for (u32 k = 0; k < 4; ++k) c[k].mColor = color[k];
}

// x row0 + y row1 + z row2 + row3.
inline KxVector3 primTransform(const KxMatrix44& m, f32 x, f32 y, f32 z) {
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2], 0.0f};
}

// The stamp of a particle's faces: an untextured kind draws class 3 from
// 6 indices without a record; a textured one class 19 (6 indices a quad, 3
// a triangle) when render flags bits 11 and 27 are both set, else 3 (4
// indices either way).
cPrimQuadStamp primQuadStamp(const cParticleGeneratorPrimModel& g, const cPrimModelRecord& p,
                             const PrimDrawState& state, bool textured, u32 recordIndex);

// The view-angle fade 0..256 of a face seen at `angle` radians from its
// normal: full up to the kind's fade start, none from its end, the kind's
// ease curve between; `invert` turns it round.
s32 primAngleFadeAlpha(const cEffectBlock& k, f32 angle, bool invert);

// How a builder runs.
struct cPrimBuild {
    bool mFaded = false;
    bool mTextured = false;      // the batch's material set up
    bool mFixedOrient = false;   // bit 21 of the orientation word not tested
    bool mViewPosition = false;  // the writer takes the view position
};

// The common builder steps; `write` (target, particle, scratch, M, state,
// view) draws each particle that reaches the last step.
template <class Write>
void primBuildParticles(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, const cPrimBuild& how,
                        const Write& write) {
    if (scratch == nullptr) return;
    cBillboardFade fade;
    if (how.mFaded && !billboardBeginFade(g, fade)) return;
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, g.mPrimitiveKind, g.mpEffect) : nullptr;
    if (prim == nullptr) return;
    PrimDrawState state{};
    state.mSortKey = g.setupDrawState(draw, *prim);
    const u32 level = g.getLodLevel(draw);
    if (how.mTextured) g.setupDrawMaterial(*prim);
    const u32 axisType = g.mDrawParam.u8At(PRIM_KIND_ORIENT_AXIS) & 0xFu;
    state.mVertexParam = g.mDrawParam.s32At(12);
    KxVector3 view{};
    if (how.mFaded) {
        billboardFadeAfterSetup(g, draw, alpha, fade);
        if (!fade.mPerParticle && fade.mGenerator == 0) return;
        view = fade.mView;
    } else if (how.mViewPosition) {
        copyViewPosition(view, draw);
    }
    KxMatrix44 frame = KxMatrix44::identity();
    KxVector3 up{};
    u32 orient = 0;
    if (axisType != 0) {
        copyCameraMatrix(frame, draw);
        const KxVector4 row{frame.m[1][0], frame.m[1][1], frame.m[1][2], frame.m[1][3]};
        const f32 length = row.length();
        up = {row.x, row.y, row.z, 0.0f};
        if (length >= kPolygonMinLength) up = up * (1.0f / length);
        particleAlignFrameAxis(frame, axisType);
        orient = g.mDrawParam.u32At(PRIM_KIND_ORIENT);
    }
    cParticleQuadTarget target(*prim, state.mSortKey);
    const f32 x = g.mSubFrame;
    const s32 ix = s32(g.mSubFrame256);
    for (cParticleNodeBase* node = g.mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cPrimModelRecord*>(node);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        KxVector3 pos = p.mPos[q] + (p.mPos[c] - p.mPos[q]) * x;
        pos.w = 0.0f;
        const s32 a = how.mFaded ? billboardParticleFade(g, fade, p, pos, alpha) : alpha;
        if (a == 0 || !g.lerpParticleState(p, state, x, ix, a)) continue;
        if (how.mFaded && fade.mRecord) billboardFadeRecord(*prim, fade, pos);
        KxVector3 rotation = p.mRotation[q] + (p.mRotation[c] - p.mRotation[q]) * x;
        KxVector3 direction = p.direction(q) + (p.direction(c) - p.direction(q)) * x;
        rotation.w = direction.w = 0.0f;
        KxMatrix44 m;
        g.buildModelParticleMatrix(m, p.mFlags & 0xFFFFu, rotation, direction, g.lerpParticleScale(p, x));
        if (axisType != 0) {
            if (!how.mFixedOrient && (orient & 1u << 21) != 0) {
                particleOrientFrame(frame, pos, up, axisType);
                m = m * frame;
            } else if ((orient & 1u << 20) != 0) {
                m = frame * m;
            } else {
                m = m * frame;
            }
        }
        m.m[3][0] = pos.x, m.m[3][1] = pos.y, m.m[3][2] = pos.z, m.m[3][3] = 1.0f;
        write(target, p, scratch, m, state, view);
    }
}

// The texture tiling kinds 1 and 3 share: a rectangle (corner pairs c0 to
// c3) spread whole over each face, or once over every `repeat` + 1
// segments (the segment coordinate) and bands (the band coordinate),
// counted from segment and band 0. The segment coordinate is u, or v for a
// quarter-turned rectangle.
struct cPrimTiling {
    f32 mRect[8];
    bool mQuarterTurn = false;
    u16 mSegmentRepeat = 0, mBandRepeat = 0;
    f32 mSegmentStep = 0.0f, mBandStep = 0.0f;  // 1 / (repeat + 1)

    void setRepeats(u16 segmentRepeat, u16 bandRepeat);
    // Corner pairs c0..c3 of segment `segment` and band `band`.
    void place(f32 (&u)[4], f32 (&v)[4], s32 segment, s32 band) const;
};

// The ring band's quads of one particle (kinds 0 and 1): `tiling` null for
// the untextured band; `view` null without the view-angle fade.
void primWriteRingBand(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target, const cPrimModelRecord& p,
                       u8* scratch, const KxMatrix44& m, const PrimDrawState& state, const KxVector3* view,
                       const cPrimTiling* tiling, const cPrimQuadStamp& stamp);
