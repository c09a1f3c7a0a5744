// The untextured sphere (kind 2) and the walk every sphere kind shares:
// ring points from the sine table, the band loop over two swapping rows,
// the colour ramp from pole to pole, soft borders and the view-angle fade.
#include "fx/particle/generators/PrimSphere.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxEaseCurve.h"
#include "core/math/KxSinTable.h"
#include "fx/effect/EffectLanes.h"

namespace {

constexpr u32 kSphereViewFadeBits = 0xF0000000u;
constexpr u32 kSphereSignedCosine = 1u << 29;
constexpr u32 kSphereInvertFade = 1u << 30;
constexpr u32 kSphereSoftEdges = 1u << 19;
constexpr f32 kSphereMinLength = 1.1920929e-7f;

f32 sinAt(u32 i) { return kxSinTable[i & 4095]; }
f32 cosAt(u32 i) { return kxSinTable[(i + 1024) & 4095]; }

// The pole value p, cosine value c and sine value n in local x, y, z.
KxVector3 sphereLocal(u32 axis, f32 p, f32 c, f32 n) {
    switch (axis) {
        case 0: return {p, c, n, 0.0f};
        case 1: return {n, p, c, 0.0f};
        default: return {c, n, p, 0.0f};
    }
}

// The latitude index of ring j: j 2048 / N rounded to even, low 12 bits.
u32 latitudeIndex(s32 j, f32 inverse) {
    const f32 x = f32(j) * 2048.0f * inverse;
    const f32 sum = x + 12582912.0f;
    u32 bits;
    std::memcpy(&bits, &sum, 4);
    return bits & 4095u;
}

// The view-angle factor 0..256 of a point seen from `view` along `normal`.
s32 viewFactor(const cEffectBlock& k, u32 flags, const KxVector3& view, const KxVector3& point, KxVector3 normal) {
    const auto unit = [](KxVector3 v) {
        const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length >= kSphereMinLength ? v * (1.0f / length) : v;
    };
    normal = unit(normal);
    const KxVector3 v = unit(view - point);
    f32 d = v.x * normal.x + v.y * normal.y + v.z * normal.z;
    d = d >= -1.0f ? std::min(d, 1.0f) : -1.0f;  // a NaN is taken as -1
    if ((flags & kSphereSignedCosine) == 0) d = std::fabs(d);
    return primAngleFadeAlpha(k, std::acos(d), (flags & kSphereInvertFade) != 0);
}

// One side of a band's faces: its ring points and view factors (null
// without the fade), `mStep` 1 along a row, 0 for a pole.
struct cRowSide {
    const KxVector3* mpPoints;
    const s32* mpFactors;
    s32 mStep;
};

// One call's walk over the sphere.
class cSphereWalk {
public:
    explicit cSphereWalk(const cPrimSphereJob& job)
        : mJob(job), mK(job.mpGenerator->mDrawParam), mWriter(*job.mpTarget, job.mStamp) {}

    void run();

private:
    bool setup();
    void computeRing(s32 j, u32 row);
    cPrimSpherePoint pole(f32 p) const;
    cPrimSpherePoint rowPoint(u32 row, s32 i) const;
    void drawBand(s32 t, u32 upper, u32 lower);
    u32 ringColor(s32 j) const { return primEdgeColor(*mJob.mpState, mMode, j, mR.mBands, mGradientBand); }
    static u32 faded(u32 color, s32 factor, bool fade) {
        if (!fade) return color;
        return (color & 0xFFFFFFu) | (u32(s32(color >> 24) * factor >> 8) & 0xFFu) << 24;
    }

    const cPrimSphereJob& mJob;
    const cEffectBlock& mK;
    cPrimFaceWriter mWriter;
    cParticleGeneratorPrimModel::cMeshRange mR{};
    cPrimSphereRows mRows{};
    u32 mFlags = 0, mAxis = 0, mMode = 0;
    s32 mGradientBand = 0;
    f32 mInverse = 0.0f;
    f32 mRadius = 0.0f, mHalfAxis = 0.0f, mOffset = 0.0f;
    KxVector3 mNormalRows[3];
    bool mOpen = false, mSoft = false;
};

bool cSphereWalk::setup() {
    if (!mJob.mpGenerator->meshRange(mR) || mR.mBands < 2) return false;
    mFlags = mK.u32At(PRIM_KIND_FLAGS);
    mAxis = mFlags >> 4 & 0xFu;
    mMode = mJob.mpParticle->mGradientMode;
    mGradientBand = mJob.mpParticle->mGradientBand;
    mInverse = 1.0f / f32(mR.mBands);
    const PrimDrawState& s = *mJob.mpState;
    mRadius = s.mShape[0], mHalfAxis = s.mShape[2], mOffset = s.mShape[3];
    const s32 points = mR.mLast - mR.mFirst + 2;
    auto* at = reinterpret_cast<KxVector3*>(mJob.mpScratch);
    mRows.mPoints[0] = at, mRows.mPoints[1] = at + points;
    u8* next = reinterpret_cast<u8*>(at + 2 * points);
    if (mJob.mpTexture != nullptr && mJob.mpTexture->wantsPairs()) {
        auto* pairs = reinterpret_cast<f32*>(next);
        mRows.mPairs[0] = pairs, mRows.mPairs[1] = pairs + 2 * points;
        next = reinterpret_cast<u8*>(pairs + 4 * points);
    }
    if (mJob.mpView != nullptr) {
        auto* factors = reinterpret_cast<s32*>(next);
        mRows.mFactors[0] = factors, mRows.mFactors[1] = factors + points;
        const KxMatrix44& m = *mJob.mpMatrix;
        for (u32 r = 0; r < 3; ++r) {
            const f32 length = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2] +
                                         m.m[r][3] * m.m[r][3]);
            if (length >= 0.01f) {
                const f32 scale = 1.0f / (length * length);
                mNormalRows[r] = {m.m[r][0] * scale, m.m[r][1] * scale, m.m[r][2] * scale, 0.0f};
            } else {
                mNormalRows[r] = {0.0f, 0.0f, 0.0f, 0.0f};
                (&mNormalRows[r].x)[r] = 100.0f;
            }
        }
    }
    mOpen = mR.mFirst != 0 || mR.mLast < mR.mCount - 1;
    mSoft = (mJob.mpGenerator->mDrawFlags & kSphereSoftEdges) != 0;
    return true;
}

void cSphereWalk::computeRing(s32 j, u32 row) {
    const u32 latitude = latitudeIndex(j, mInverse);
    const f32 sinPhi = sinAt(latitude), cosPhi = cosAt(latitude);
    const s32 K = mR.mCount, s0 = mR.mFirst, points = mR.mLast - s0 + 2;
    const f32 p = mHalfAxis * cosPhi + mOffset, ring = mRadius * sinPhi;
    // The matrix rows are taken once: the row stores below could alias them.
    // Lane-wise the sums round as primTransform's.
    const KxMatrix44& matrix = *mJob.mpMatrix;
    const EffectLanes r0 = effectLanesOfRow(matrix, 0), r1 = effectLanesOfRow(matrix, 1);
    const EffectLanes r2 = effectLanesOfRow(matrix, 2), r3 = effectLanesOfRow(matrix, 3);
    KxVector3* out = mRows.mPoints[row];
    f32* pairs = mRows.mPairs[row];
    s32* factors = mRows.mFactors[row];
    for (s32 k = 0; k < points; ++k) {
        const s32 m = k == K ? 0 : k;
        const u32 longitude = u32((m + s0 - (K >> 1)) * 4096 / K);
        const f32 sinTheta = sinAt(longitude), cosTheta = cosAt(longitude);
        const KxVector3 local = sphereLocal(mAxis, p, ring * cosTheta, ring * sinTheta);
        const EffectLanes sum = effectLanesSplat(local.x) * r0 + effectLanesSplat(local.y) * r1 +
                                effectLanesSplat(local.z) * r2 + r3;
        const KxVector3 world = effectLanesPoint(sum);
        out[k] = world;
        if (pairs != nullptr) {
            pairs[2 * k] = (sinPhi * sinTheta + 1.0f) * 0.5f;
            pairs[2 * k + 1] = (sinPhi * cosTheta + 1.0f) * 0.5f;
        }
        if (factors != nullptr) {
            const KxVector3 normal = mNormalRows[0] * local.x + mNormalRows[1] * local.y + mNormalRows[2] * local.z;
            factors[k] = viewFactor(mK, mFlags, *mJob.mpView, world, normal);
        }
    }
}

cPrimSpherePoint cSphereWalk::pole(f32 p) const {
    const KxVector3 local = sphereLocal(mAxis, p, 0.0f, 0.0f);
    cPrimSpherePoint out{primTransform(*mJob.mpMatrix, local.x, local.y, local.z), 256, 0.5f, 0.5f};
    if (mJob.mpView != nullptr) {
        const KxVector3 normal = mNormalRows[0] * local.x + mNormalRows[1] * local.y + mNormalRows[2] * local.z;
        out.mFactor = viewFactor(mK, mFlags, *mJob.mpView, out.mPosition, normal);
    }
    return out;
}

cPrimSpherePoint cSphereWalk::rowPoint(u32 row, s32 i) const {
    cPrimSpherePoint out{mRows.mPoints[row][i], 256, 0.0f, 0.0f};
    if (mRows.mFactors[row] != nullptr) out.mFactor = mRows.mFactors[row][i];
    if (mRows.mPairs[row] != nullptr) out.mU = mRows.mPairs[row][2 * i], out.mV = mRows.mPairs[row][2 * i + 1];
    return out;
}

void cSphereWalk::drawBand(s32 t, u32 upper, u32 lower) {
    const s32 N = mR.mBands, s0 = mR.mFirst, s1 = mR.mLast, b0 = mR.mFirstBand, b1 = mR.mLastBand;
    const bool top = t == 0, bottom = !top && t == N - 1;
    const bool fade = mJob.mpView != nullptr;
    const u32 upperColor = ringColor(t), lowerColor = ringColor(t + 1);
    cPrimSpherePoint topPole{}, bottomPole{};
    if (top) topPole = pole(mOffset + mHalfAxis);
    if (bottom) bottomPole = pole(mOffset - mHalfAxis);
    // Each side's points and factors: a pole band reads its pole for every
    // corner of that side (a step of 0), so the face loop has no branch on it.
    const cRowSide sides[2] = {top ? cRowSide{&topPole.mPosition, &topPole.mFactor, 0}
                                   : cRowSide{mRows.mPoints[upper], mRows.mFactors[upper], 1},
                               bottom ? cRowSide{&bottomPole.mPosition, &bottomPole.mFactor, 0}
                                      : cRowSide{mRows.mPoints[lower], mRows.mFactors[lower], 1}};
    const u32 colors[2] = {upperColor, lowerColor};
    const bool textured = mJob.mpTexture != nullptr;
    if (textured) mJob.mpTexture->beginBand(t);
    cPrimSphereFacePairs pairs{};
    for (s32 g = s0; g <= s1; ++g) {
        const s32 i = g - s0;
        // Upper start, upper end, lower start, lower end.
        const KxVector3* position[4];
        u32 color[4];
        for (u32 k = 0; k < 4; ++k) {
            const cRowSide& side = sides[k >> 1];
            const s32 at = (i + s32(k & 1u)) * side.mStep;
            position[k] = side.mpPoints + at;
            color[k] = fade ? faded(colors[k >> 1], side.mpFactors[at], true) : colors[k >> 1];
        }
        if (textured) {
            cPrimSpherePoint corners[4];
            corners[0] = top ? topPole : rowPoint(upper, i);
            corners[1] = top ? topPole : rowPoint(upper, i + 1);
            corners[2] = bottom ? bottomPole : rowPoint(lower, i);
            corners[3] = bottom ? bottomPole : rowPoint(lower, i + 1);
            const cPrimSphereFace face{t, g, {&corners[0], &corners[1], &corners[2], &corners[3]}};
            mJob.mpTexture->facePairs(face, pairs);
        }
        // The pole corner keeps its colour: soft borders never fade a pole.
        const u32 topColor = color[0], bottomColor = color[2];
        // Soft borders: the open sides, then the first band's upper ring or
        // the last band's lower ring.
        if (mSoft) primSoftenColors(color, mOpen && g == s0, mOpen && g == s1, !top && t == b0, !top && !bottom && t == b1);
        // Written in order: corner k of the mesh, or pair 4 or 5 for a pole.
        cPrimFaceCorners out;
        const auto put = [&](u32 slot, u32 k, u32 pair, u32 c) {
            out.mpPosition[slot] = position[k];
            out.mColor[slot] = c;
            out.mU[slot] = pairs.mU[pair], out.mV[slot] = pairs.mV[pair];
        };
        if (top) {
            put(0, 2, 2, color[2]), put(1, 0, 4, topColor), put(2, 3, 3, color[3]);
            mWriter.triangle(out);
        } else if (bottom) {
            put(0, 0, 0, color[0]), put(1, 1, 1, color[1]), put(2, 2, 5, bottomColor);
            mWriter.triangle(out);
        } else {
            // A soft corner quad is written c1 c3 c0 c2.
            const bool turned = mSoft && ((g == s0 && t == b1) || (g == s1 && t == b0));
            static constexpr u32 kOrder[2][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}};
            for (u32 slot = 0; slot < 4; ++slot) {
                const u32 k = kOrder[turned][slot];
                put(slot, k, k, color[k]);
            }
            mWriter.quad(out);
        }
    }
}

void cSphereWalk::run() {
    if (!setup()) return;
    const s32 N = mR.mBands, b0 = mR.mFirstBand, b1 = mR.mLastBand;
    // Row 1 holds the upper ring of the first band, row 0 its lower ring.
    u32 upper = 1, lower = 0;
    if (b0 != 0) computeRing(b0, upper);
    for (s32 t = b0; t <= b1; ++t) {
        if (t < N - 1) computeRing(t + 1, lower);
        drawBand(t, upper, lower);
        std::swap(upper, lower);
    }
}

}  // namespace

void primWriteSphere(const cPrimSphereJob& job) { cSphereWalk(job).run(); }

void cPrimTiling::setRepeats(u16 segmentRepeat, u16 bandRepeat) {
    mSegmentRepeat = segmentRepeat, mBandRepeat = bandRepeat;
    mSegmentStep = segmentRepeat != 0 ? 1.0f / f32(segmentRepeat + 1) : 0.0f;
    mBandStep = bandRepeat != 0 ? 1.0f / f32(bandRepeat + 1) : 0.0f;
}

void cPrimTiling::place(f32 (&u)[4], f32 (&v)[4], s32 segment, s32 band) const {
    const f32* c = mRect;
    for (u32 k = 0; k < 4; ++k) u[k] = c[2 * k], v[k] = c[2 * k + 1];
    const auto lerp = [](f32 a, f32 b, f32 s) { return a + (b - a) * s; };
    // Component 0 is u, 1 is v.
    const u32 across = mQuarterTurn ? 1 : 0, along = mQuarterTurn ? 0 : 1;
    f32* out[2] = {u, v};
    if (mSegmentRepeat != 0) {
        const s32 n = segment % (s32(mSegmentRepeat) + 1);
        const f32 t0 = f32(n) * mSegmentStep, t1 = f32(n + 1) * mSegmentStep;
        out[across][0] = lerp(c[across], c[2 + across], t0);
        out[across][1] = lerp(c[across], c[2 + across], t1);
        out[across][2] = lerp(c[4 + across], c[6 + across], t0);
        out[across][3] = lerp(c[4 + across], c[6 + across], t1);
    }
    if (mBandRepeat != 0) {
        const s32 n = band % (s32(mBandRepeat) + 1);
        const f32 s0 = f32(n) * mBandStep, s1 = f32(n + 1) * mBandStep;
        out[along][0] = lerp(c[along], c[4 + along], s0);
        out[along][1] = lerp(c[2 + along], c[6 + along], s0);
        out[along][2] = lerp(c[along], c[4 + along], s1);
        out[along][3] = lerp(c[2 + along], c[6 + along], s1);
    }
}

namespace {

void buildSpheres(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    cPrimBuild how;
    how.mFaded = faded;
    // The writer is chosen once per draw.
    const bool viewFaded = (g.mDrawParam.u32At(PRIM_KIND_FLAGS) & kSphereViewFadeBits) != 0;
    how.mViewPosition = viewFaded;
    primBuildParticles(g, draw, alpha, scratch, how,
                       [&g, viewFaded](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                                       const PrimDrawState& state, const KxVector3& view) {
                           if (viewFaded) g.drawSphereAngleFade(t, p, s, m, state, view);
                           else g.drawSphere(t, p, s, m, state);
                       });
}

}  // namespace

void cParticleGeneratorPrimModel::drawSphere(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch,
                                             const KxMatrix44& m, const PrimDrawState& state) const {
    primWriteSphere({this, &target, &p, scratch, &m, &state, nullptr, nullptr, primQuadStamp(*this, p, state, false, 0)});
}

void cParticleGeneratorPrimModel::drawSphereAngleFade(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                      u8* scratch, const KxMatrix44& m, const PrimDrawState& state,
                                                      const KxVector3& view) const {
    primWriteSphere({this, &target, &p, scratch, &m, &state, &view, nullptr, primQuadStamp(*this, p, state, false, 0)});
}

void cParticleGeneratorPrimModel::drawSpheres(cDraw& draw, s32 alpha, u8* scratch) {
    buildSpheres(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawSpheresUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildSpheres(*this, draw, alpha, scratch, false);
}
