// The textured sheet: the flat sheet with the particle's texture rectangle
// (its pattern frame or scrolled unit square) over it, whole or repeated
// over groups of columns and bands.
#include <cmath>

#include "fx/particle/generators/PrimSheet.h"

namespace {

constexpr u32 kSheetLightBit = 1u << 7;

f32 lerp(f32 a, f32 b, f32 s) { return a + (b - a) * s; }

// Bytes 24-30 of a lit sheet: its plane normal, handedness 1 and the width
// axis as tangent, from the matrix rows of the axis mode.
void sheetLightBytes(cPrimQuadStamp& stamp, const KxMatrix44& m, u32 axis) {
    const u32 normalRow = axis == 0 ? 1 : axis == 1 ? 2 : 0;
    const u32 tangentRow = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    const KxVector3 normal = polygonUnitOrAsIs({m.m[normalRow][0], m.m[normalRow][1], m.m[normalRow][2], 0.0f});
    const KxVector3 tangent = polygonUnitOrAsIs({m.m[tangentRow][0], m.m[tangentRow][1], m.m[tangentRow][2], 0.0f});
    for (u32 i = 0; i < 3; ++i) {
        stamp.mLight[i] = polygonPackUnit((&normal.x)[i]);
        stamp.mLight[4 + i] = polygonPackUnit((&tangent.x)[i]);
    }
    stamp.mLight[3] = 1;
}

void buildTexturedSheets(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    cPrimBuild how;
    how.mFaded = faded;
    how.mTextured = true;
    primBuildParticles(g, draw, alpha, scratch, how,
                       [&g](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                            const PrimDrawState& state, const KxVector3&) { g.drawTexturedSheet(t, p, s, m, state); });
}

}  // namespace

void cPrimSheetTexture::place(cPrimCorner (&c)[4], s32 l, s32 j) const {
    const f32* R = mRect;
    for (u32 k = 0; k < 4; ++k) c[k].mU = R[2 * k], c[k].mV = R[2 * k + 1];
    // Without the quarter turn the columns move u and the bands v.
    const u32 across = mQuarterTurn ? 1 : 0, along = mQuarterTurn ? 0 : 1;
    const auto coordinate = [](cPrimCorner& corner, u32 which) -> f32& { return which == 0 ? corner.mU : corner.mV; };
    if (mSegmentRepeat != 0) {
        const s32 r = mSegmentRepeat + 1, k = l % r;
        const f32 s0 = f32(k) / f32(r), s1 = f32(k + 1) / f32(r);
        coordinate(c[0], across) = lerp(R[across], R[2 + across], s0);
        coordinate(c[1], across) = lerp(R[across], R[2 + across], s1);
        coordinate(c[2], across) = lerp(R[4 + across], R[6 + across], s0);
        coordinate(c[3], across) = lerp(R[4 + across], R[6 + across], s1);
    }
    if (mBandRepeat != 0) {
        const s32 r = mBandRepeat + 1, k = j % r;
        const f32 t0 = f32(k) / f32(r), t1 = f32(k + 1) / f32(r);
        coordinate(c[0], along) = lerp(R[along], R[4 + along], t0);
        coordinate(c[1], along) = lerp(R[2 + along], R[6 + along], t0);
        coordinate(c[2], along) = lerp(R[along], R[4 + along], t1);
        coordinate(c[3], along) = lerp(R[2 + along], R[6 + along], t1);
    }
}

void cParticleGeneratorPrimModel::drawTexturedSheet(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                    u8* scratch, const KxMatrix44& m,
                                                    const PrimDrawState& state) const {
    cPrimSheetTexture texture;
    bool drawn = true;
    texture.mQuarterTurn = getParticleUvRect(p, texture.mRect, drawn);
    if (!drawn) return;
    texture.mSegmentRepeat = mDrawParam.u16At(PRIM_KIND_SEGMENT_REPEAT);
    texture.mBandRepeat = mDrawParam.u16At(PRIM_KIND_BAND_REPEAT);
    cMeshRange r;
    if (!primSheetEdges(*this, scratch, m, state, r)) return;
    cPrimQuadStamp stamp = primQuadStamp(*this, p, state, true, target.mpPrim->mRecordIndex);
    if ((billboardGeneratorFlags(p) & kSheetLightBit) != 0) {
        sheetLightBytes(stamp, m, mDrawParam.u32At(PRIM_KIND_FLAGS) >> 4 & 0xFu);
    }
    primSheetQuads(*this, target, p, scratch, state, r, stamp, &texture);
}

void cParticleGeneratorPrimModel::drawTexturedSheets(cDraw& draw, s32 alpha, u8* scratch) {
    buildTexturedSheets(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawTexturedSheetsUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildTexturedSheets(*this, draw, alpha, scratch, false);
}
