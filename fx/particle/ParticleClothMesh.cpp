#include "fx/particle/ParticleClothMesh.h"

#include <utility>

#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/ParticleQuadTarget.h"
#include "fx/particle/generators/PolygonQuads.h"

namespace {

constexpr u32 kFlipU = 1u << 8;
constexpr u32 kFlipV = 1u << 9;
constexpr u32 kQuarterTurn = 1u << 12;

KxVector3 cross3(const KxVector3& a, const KxVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Grid coordinates: the end value exactly at the last step, else a running sum.
void clothRamp(f32* out, u32 count, f32 from, f32 to) {
    const f32 step = (to - from) / f32(count - 1);
    f32 at = from;
    for (u32 k = 0; k + 1 < count; ++k, at += step) out[k] = at;
    out[count - 1] = to;
}

struct cClothGrid {
    const KxVector3* mpPoints;
    const KxVector3* mpNormals;
    u32 mM, mN;
    const KxVector3& at(u32 i, u32 j) const { return mpPoints[i * mN + j]; }
    const KxVector3& normal(u32 i, u32 j) const { return mpNormals[i * mN + j]; }
};

// The fields all four vertices of the particle's quads share.
struct cClothStamp {
    u32 mColor;
    u16 mKindValue;
    u16 mFactor;
    u8 mHandedness;
    s8 mPattern;
    bool mLit;
};

void packUnit(s8 (&out)[3], const KxVector3& v) {
    out[0] = polygonPackUnit(v.x);
    out[1] = polygonPackUnit(v.y);
    out[2] = polygonPackUnit(v.z);
}

void writeClothVertex(cPolygonVertex& o, const KxVector3& position, f32 u, f32 v, const KxVector3& normal,
                      const KxVector3& tangent, const cClothStamp& stamp) {
    o.mPosition[0] = position.x;
    o.mPosition[1] = position.y;
    o.mPosition[2] = position.z;
    o.mColor = stamp.mColor;
    o.mU = polygonPackTexCoord(u);
    o.mV = polygonPackTexCoord(v);
    o.mKindValue = stamp.mKindValue;
    o.mFactor = stamp.mFactor;
    if (stamp.mLit) {
        packUnit(o.mNormal, normal);
        o.mHandedness = stamp.mHandedness;
        packUnit(o.mTangent, tangent);
    }
    o.mPattern = stamp.mPattern;
}

}  // namespace

void particleClothNormals(const KxVector3* points, KxVector3* vertexNormals, KxVector3* faceNormals, u32 m, u32 n) {
    if (m < 2 || n < 2) return;
    const cClothGrid grid{points, nullptr, m, n};
    for (u32 i = 0; i + 1 < m; ++i) {
        for (u32 j = 0; j + 1 < n; ++j) {
            const KxVector3 &a = grid.at(i, j), &b = grid.at(i, j + 1), &c = grid.at(i + 1, j),
                            &d = grid.at(i + 1, j + 1);
            KxVector3* fn = faceNormals + 2 * (i * (n - 1) + j);
            fn[0] = polygonUnitOrAsIs(cross3(b - a, c - a));
            fn[1] = polygonUnitOrAsIs(cross3(c - b, b - d));
        }
    }
    // A point takes the sum of the normals of the triangles it is a corner
    // of: (A, B, C) of its own cell, both of the cell before it on its
    // strand and of the cell on the strand before, (B, D, C) of the cell
    // before on both.
    auto face = [&](u32 i, u32 j, u32 k) { return faceNormals[2 * (i * (n - 1) + j) + k]; };
    for (u32 i = 0; i < m; ++i) {
        for (u32 j = 0; j < n; ++j) {
            KxVector3 sum{};
            const bool cellHere = i + 1 < m && j + 1 < n;
            if (cellHere) sum = sum + face(i, j, 0);
            if (i + 1 < m && j > 0) sum = sum + face(i, j - 1, 0) + face(i, j - 1, 1);
            if (i > 0 && j + 1 < n) sum = sum + face(i - 1, j, 0) + face(i - 1, j, 1);
            if (i > 0 && j > 0) sum = sum + face(i - 1, j - 1, 1);
            vertexNormals[i * n + j] = polygonUnitOrAsIs(sum);
        }
    }
}

void particleClothBuildMesh(const cClothRecord& p, cPrim& prim, u8* scratch, const cParticlePatternFrameRecord* frame,
                            const cClothDrawParams& params) {
    const u32 m = p.clothStrands(), n = p.clothPoints();
    if (scratch == nullptr || m < 2 || n < 2) return;
    auto* points = reinterpret_cast<KxVector3*>(scratch);
    KxVector3* normals = points + m * n;
    particleClothNormals(points, normals, normals + m * n, m, n);
    const cClothGrid grid{points, normals, m, n};

    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const cClothStamp stamp{params.mColor,
                            billboardPackKindValue(params.mKindValue),
                            u16(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), params.mBlendFixed)),
                            p.mFlipV,
                            billboardPackPattern(billboardPatternNumber(p)),
                            params.mLit};
    f32 left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    if (frame != nullptr) left = frame->mLeftU, top = frame->mTopV, right = frame->mRightU, bottom = frame->mBottomV;
    const u32 flags = p.mPattern.mFlags;
    if ((flags & kFlipU) != 0) std::swap(left, right);
    if ((flags & kFlipV) != 0) std::swap(top, bottom);
    const bool turned = (flags & kQuarterTurn) != 0;
    // Across the strands (index i) and along them (index j).
    f32 across[256], along[256];
    if (!turned) {
        clothRamp(across, m, left, right);
        clothRamp(along, n, top, bottom);
    } else {
        clothRamp(across, m, top, bottom);
        clothRamp(along, n, right, left);
    }

    cParticleQuadTarget target(prim, params.mDepthKey);
    const u64 stateWord = polygonQuadStateWord(billboardDrawFlags(p), billboardGeneratorFlags(p), prim.mRecordIndex);
    for (u32 i = 0; i + 1 < m; ++i) {
        for (u32 j = 1; j < n; ++j) {
            const u32 is[4] = {i, i + 1, i, i + 1};
            const u32 js[4] = {j - 1, j - 1, j, j};
            s32 depth = 0;
            u8* out = target.reserveKeyed(grid.at(i, j - 1), depth);
            if (out == nullptr) continue;
            auto* v = reinterpret_cast<cPolygonVertex*>(out);
            for (u32 k = 0; k < 4; ++k) {
                const u32 s = is[k], t = js[k];
                const KxVector3 tangent =
                    turned ? polygonUnitOrAsIs(grid.at(s, j - 1) - grid.at(s, j)) * p.mFlipSign
                           : polygonUnitOrAsIs(grid.at(i + 1, t) - grid.at(i, t)) * p.mFlipSign;
                const f32 u = turned ? along[t] : across[s];
                const f32 tv = turned ? across[s] : along[t];
                writeClothVertex(v[k], grid.at(s, t), u, tv, grid.normal(s, t), tangent, stamp);
            }
            target.commit(out, stateWord, depth, polygonQuadIndexCount(stateWord));
        }
    }
}

void particleUvScrollOffset(const f32* record, f32 (&out)[2], u32 slot, f32 blend, const f32 (&base)[2]) {
    const f32* current = record + 2 * (slot & 1u);
    const f32* previous = record + 2 * ((slot & 1u) ^ 1u);
    for (u32 k = 0; k < 2; ++k) out[k] = particleWrapScroll(previous[k] + (current[k] - previous[k]) * blend + base[k]);
}
