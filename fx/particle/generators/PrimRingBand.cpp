// The ring band: the surface between two coaxial rings (radius r1 at height
// h1, radius r2 at height h2) cut into segments around the axis and bands
// between the rings, with a colour ramp across the bands, soft borders and
// a fade by the angle at which the surface is seen.
#include <algorithm>
#include <cmath>

#include "core/math/KxEaseCurve.h"
#include "core/math/KxSinTable.h"
#include "fx/particle/generators/PrimModelMesh.h"

namespace {

constexpr u32 kRingViewFadeBits = 0xF0000000u;
constexpr u32 kRingSignedCosine = 1u << 29;
constexpr u32 kRingInvertFade = 1u << 30;
constexpr u32 kRingSoftEdges = 1u << 19;
constexpr f32 kRingMinLength = 1.1920929e-7f;

// The local point of radius r and height h at the angle by the axis field.
KxVector3 ringLocal(u32 axis, f32 r, f32 h, f32 sine, f32 cosine) {
    switch (axis) {
        case 0: return {h, r * cosine, r * sine, 0.0f};
        case 1: return {r * sine, h, r * cosine, 0.0f};
        default: return {r * cosine, r * sine, h, 0.0f};
    }
}

KxVector3 unitOrAsIs(KxVector3 v) {
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length >= kRingMinLength ? v * (1.0f / length) : v;
}

// The view-angle factor 0..256 of a point with normal n.
s32 ringViewFactor(const cEffectBlock& k, u32 flags, const KxVector3& view, const KxVector3& point,
                   const KxVector3& n) {
    KxVector3 v = unitOrAsIs(view - point);
    v.w = 0.0f;
    f32 c = std::clamp(v.x * n.x + v.y * n.y + v.z * n.z, -1.0f, 1.0f);
    if ((flags & kRingSignedCosine) == 0) c = std::fabs(c);
    const f32 a = std::acos(c);
    const f32 start = k.f32At(PRIM_KIND_ANGLE_FADE_START), end = k.f32At(PRIM_KIND_ANGLE_FADE_END);
    f32 f;
    if (a <= start) f = 1.0f;
    else if (a >= end) f = 0.0f;
    else {
        const KxEaseCurve curve{k.f32At(PRIM_KIND_ANGLE_FADE_CURVE), k.f32At(PRIM_KIND_ANGLE_FADE_CURVE + 4)};
        f = curve.evaluate((end - a) / (end - start));
    }
    if ((flags & kRingInvertFade) != 0) f = 1.0f - f;
    // The ease curve is not clamped: a factor outside 0..1 (or not a
    // number) from the list's control values is held to the alpha's range.
    if (!(f > 0.0f)) return 0;
    return f < 1.0f ? s32(f * 256.0f) : 256;
}

// The surface normal in ring coordinates (radial, axial).
void ringNormal(const f32 (&s)[4], f32& nr, f32& na) {
    const f32 j = std::fabs(s[1] - s[0]), k = std::fabs(s[3] - s[2]);
    if (j < 0.01f) {
        nr = 1.0f, na = 0.0f;
    } else if (k < 0.01f) {
        nr = 0.0f, na = 1.0f;
    } else {
        nr = j;
        na = j * j / k;
        if (s[0] > s[1]) na = -na;
        if (s[2] < s[3]) na = -na;
    }
}

}  // namespace

void primWriteRingBand(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target, const cPrimModelRecord& p,
                       u8* scratch, const KxMatrix44& m, const PrimDrawState& state, const KxVector3* view,
                       const cPrimTiling* tiling, const cPrimQuadStamp& stamp) {
    cParticleGeneratorPrimModel::cMeshRange r;
    if (!g.meshRange(r)) return;
    const cEffectBlock& k = g.mDrawParam;
    const u32 flags = k.u32At(PRIM_KIND_FLAGS), axis = flags >> 4 & 0xFu;
    const s32 S = r.mCount, s0 = r.mFirst, s1 = r.mLast, half = S / 2;
    const s32 n = s1 - s0 + 2;
    auto* first = reinterpret_cast<KxVector3*>(scratch);
    KxVector3* second = first + n;
    auto* factors1 = reinterpret_cast<s32*>(second + n);
    s32* factors2 = factors1 + n;
    f32 nr = 0.0f, na = 0.0f;
    if (view != nullptr) ringNormal(state.mShape, nr, na);
    for (s32 i = 0; i < n; ++i) {
        const s32 at = i == S ? 0 : i;
        const s32 idx = (at - half + s0) * 4096 / S;
        const f32 sine = kxSinTable[u32(idx) & 4095], cosine = kxSinTable[u32(idx + 1024) & 4095];
        const KxVector3 a = ringLocal(axis, state.mShape[0], state.mShape[2], sine, cosine);
        const KxVector3 b = ringLocal(axis, state.mShape[1], state.mShape[3], sine, cosine);
        first[i] = primTransform(m, a.x, a.y, a.z);
        second[i] = primTransform(m, b.x, b.y, b.z);
        if (view == nullptr) continue;
        const KxVector3 l = ringLocal(axis, nr, na, sine, cosine);
        KxVector3 normal{l.x * m.m[0][0] + l.y * m.m[1][0] + l.z * m.m[2][0],
                         l.x * m.m[0][1] + l.y * m.m[1][1] + l.z * m.m[2][1],
                         l.x * m.m[0][2] + l.y * m.m[1][2] + l.z * m.m[2][2], 0.0f};
        normal = unitOrAsIs(normal);
        factors1[i] = ringViewFactor(k, flags, *view, first[i], normal);
        factors2[i] = ringViewFactor(k, flags, *view, second[i], normal);
    }
    const u32 mode = p.mGradientMode;
    const s32 nb = r.mBands, g0 = p.mGradientBand;
    const f32 inv = 1.0f / f32(nb);
    const bool open = !(s0 == 0 && s1 >= S - 1);
    const bool soft = (g.mDrawFlags & kRingSoftEdges) != 0;
    for (s32 i = s0; i <= s1; ++i) {
        const s32 at = i - s0;
        for (s32 j = r.mFirstBand; j <= r.mLastBand; ++j) {
            const f32 e0 = f32(j) * inv, e1 = f32(j + 1) * inv;
            cPrimCorner c[4];
            primBandCorners(c, first[at], first[at + 1], second[at], second[at + 1], e0, e1,
                            primEdgeColor(state, mode, j, nb, g0), primEdgeColor(state, mode, j + 1, nb, g0));
            if (view != nullptr) {
                const s32 q0 = s32(e0 * 256.0f), q1 = s32(e1 * 256.0f);
                const s32 fades[4] = {factors1[at] + (((factors2[at] - factors1[at]) * q0) >> 8),
                                      factors1[at + 1] + (((factors2[at + 1] - factors1[at + 1]) * q0) >> 8),
                                      factors1[at] + (((factors2[at] - factors1[at]) * q1) >> 8),
                                      factors1[at + 1] + (((factors2[at + 1] - factors1[at + 1]) * q1) >> 8)};
                for (u32 v = 0; v < 4; ++v) {
                    const u32 alpha = u32(s32(c[v].mColor >> 24) * fades[v] >> 8) & 0xFFu;
                    c[v].mColor = (c[v].mColor & 0xFFFFFFu) | alpha << 24;
                }
            }
            if (tiling != nullptr) {
                f32 u[4], v[4];
                tiling->place(u, v, i, j);
                for (u32 k = 0; k < 4; ++k) c[k].mU = u[k], c[k].mV = v[k];
            }
            if (soft) primSoftenCorners(c, open && i == s0, open && i == s1, j == r.mFirstBand, j == r.mLastBand);
            const bool corner = (i == s0 && j == r.mFirstBand) || (i == s1 && j == r.mLastBand);
            primEmitQuad(target, c, soft && corner, stamp);
        }
    }
}

void cParticleGeneratorPrimModel::writeRing(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch,
                                            const KxMatrix44& m, const PrimDrawState& state) const {
    primWriteRingBand(*this, target, p, scratch, m, state, nullptr, nullptr, primQuadStamp(*this, p, state, false, 0));
}

void cParticleGeneratorPrimModel::writeRingViewFaded(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                     u8* scratch, const KxMatrix44& m, const PrimDrawState& state,
                                                     const KxVector3& view) const {
    primWriteRingBand(*this, target, p, scratch, m, state, &view, nullptr, primQuadStamp(*this, p, state, false, 0));
}

namespace {

void buildRings(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    const bool viewFaded = (g.mDrawParam.u32At(PRIM_KIND_FLAGS) & kRingViewFadeBits) != 0;
    cPrimBuild how;
    how.mFaded = faded;
    how.mViewPosition = viewFaded;
    // The writer is chosen once per draw.
    if (viewFaded) {
        primBuildParticles(g, draw, alpha, scratch, how,
                           [&g](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                                const PrimDrawState& state, const KxVector3& view) {
                               g.writeRingViewFaded(t, p, s, m, state, view);
                           });
    } else {
        primBuildParticles(g, draw, alpha, scratch, how,
                           [&g](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                                const PrimDrawState& state, const KxVector3&) { g.writeRing(t, p, s, m, state); });
    }
}

}  // namespace

void cParticleGeneratorPrimModel::drawRing(cDraw& draw, s32 alpha, u8* scratch) {
    buildRings(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawRingUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildRings(*this, draw, alpha, scratch, false);
}
