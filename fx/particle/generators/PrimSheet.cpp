// The flat sheet: a plane trapezoid between two parallel edges (widths s0
// and s1 at positions s2 and s3), cut into columns across its width and
// bands between the edges, with the ring band's colour ramp and soft
// borders.
#include "fx/particle/generators/PrimSheet.h"

namespace {

constexpr u32 kSheetSoftEdges = 1u << 19;

void buildSheets(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    cPrimBuild how;
    how.mFaded = faded;
    how.mFixedOrient = !faded;
    primBuildParticles(g, draw, alpha, scratch, how,
                       [&g](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                            const PrimDrawState& state, const KxVector3&) { g.drawSheet(t, p, s, m, state); });
}

}  // namespace

bool primSheetEdges(const cParticleGeneratorPrimModel& g, u8* scratch, const KxMatrix44& m, const PrimDrawState& state,
                    cParticleGeneratorPrimModel::cMeshRange& r) {
    if (!g.meshRange(r)) return false;
    const u32 axis = g.mDrawParam.u32At(PRIM_KIND_FLAGS) >> 4 & 0xFu;
    const s32 n = r.mLast - r.mFirst + 2, half = r.mCount >> 1;
    const f32 w = 1.0f / f32(r.mCount);
    auto* points = reinterpret_cast<KxVector3*>(scratch);
    const auto place = [&](f32 a, f32 b) {
        switch (axis) {
            case 0: return primTransform(m, b, 0.0f, a);
            case 1: return primTransform(m, a, b, 0.0f);
            default: return primTransform(m, 0.0f, a, b);
        }
    };
    for (s32 k = 0; k < n; ++k) {
        const f32 h = f32(r.mFirst + k - half) * w;
        points[k] = place(h * state.mShape[0], state.mShape[2]);
        points[n + k] = place(h * state.mShape[1], state.mShape[3]);
    }
    return true;
}

void primSheetQuads(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target, const cPrimModelRecord& p,
                    const u8* scratch, const PrimDrawState& state, const cParticleGeneratorPrimModel::cMeshRange& r,
                    const cPrimQuadStamp& stamp, const cPrimSheetTexture* texture) {
    const s32 n = r.mLast - r.mFirst + 2;
    const auto* edge1 = reinterpret_cast<const KxVector3*>(scratch);
    const KxVector3* edge2 = edge1 + n;
    const u32 mode = p.mGradientMode;
    const s32 d = r.mBands, m = p.mGradientBand;
    const f32 bw = 1.0f / f32(d);
    const bool soft = (g.mDrawFlags & kSheetSoftEdges) != 0;
    for (s32 l = r.mFirst; l <= r.mLast; ++l) {
        const s32 k = l - r.mFirst;
        for (s32 j = r.mFirstBand; j <= r.mLastBand; ++j) {
            const f32 o = f32(j) * bw, e = f32(j + 1) * bw;
            cPrimCorner c[4];
            primBandCorners(c, edge1[k], edge1[k + 1], edge2[k], edge2[k + 1], o, e, primEdgeColor(state, mode, j, d, m),
                            primEdgeColor(state, mode, j + 1, d, m));
            if (texture != nullptr) texture->place(c, l, j);
            if (soft) primSoftenCorners(c, l == r.mFirst, l == r.mLast, j == r.mFirstBand, j == r.mLastBand);
            const bool corner = (l == r.mFirst && j == r.mFirstBand) || (l == r.mLast && j == r.mLastBand);
            primEmitQuad(target, c, soft && corner, stamp);
        }
    }
}

void cParticleGeneratorPrimModel::drawSheet(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch,
                                            const KxMatrix44& m, const PrimDrawState& state) const {
    cMeshRange r;
    if (!primSheetEdges(*this, scratch, m, state, r)) return;
    primSheetQuads(*this, target, p, scratch, state, r, primQuadStamp(*this, p, state, false, 0), nullptr);
}

void cParticleGeneratorPrimModel::drawSheets(cDraw& draw, s32 alpha, u8* scratch) {
    buildSheets(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawSheetsUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildSheets(*this, draw, alpha, scratch, false);
}
