#include "fx/particle/generators/PolygonStripVertices.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/generators/BillboardVertices.h"

namespace {

using Point = f32[4];

f32 squaredDistance(const Point& a, const Point& b) {
    const f32 x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

f32 distance3(const Point& a, const Point& b) { return std::sqrt(squaredDistance(a, b)); }

// Lagrange basis through the parameters 0, 1, 2, 3, as coefficients of
// 1, x, x^2, x^3 for Q0..Q3.
constexpr f32 kCubicRows[4][4] = {
    {1.0f, -11.0f / 6.0f, 1.0f, -1.0f / 6.0f},
    {0.0f, 3.0f, -2.5f, 0.5f},
    {0.0f, -1.5f, 2.0f, -0.5f},
    {0.0f, 1.0f / 3.0f, -0.5f, 1.0f / 6.0f},
};

void cubicAt(const Point* q, f32 x, Point& out) {
    const f32 powers[4] = {1.0f, x, x * x, x * x * x};
    for (u32 c = 0; c < 4; ++c) out[c] = 0.0f;
    for (u32 i = 0; i < 4; ++i) {
        f32 w = 0.0f;
        for (u32 p = 0; p < 4; ++p) w += kCubicRows[i][p] * powers[p];
        for (u32 c = 0; c < 3; ++c) out[c] += w * q[i][c];
    }
}

void copyPoint(const Point& in, Point& out) {
    for (u32 c = 0; c < 4; ++c) out[c] = in[c];
}

void extrapolate(const Point& from, const Point& away, Point& out) {
    for (u32 c = 0; c < 3; ++c) out[c] = 2.0f * from[c] - away[c];
    out[3] = 0.0f;
}

// The m + 1 tessellated points of segment j of an edge of n points.
void tessellateEdge(const Point* p, u32 n, u32 j, u32 m, Point* out) {
    Point q[4];
    if (j == 0) {
        extrapolate(p[0], p[1], q[0]);
        copyPoint(p[0], q[1]), copyPoint(p[1], q[2]), copyPoint(p[2], q[3]);
    } else if (j == n - 2) {
        copyPoint(p[n - 3], q[0]), copyPoint(p[n - 2], q[1]), copyPoint(p[n - 1], q[2]);
        extrapolate(p[n - 1], p[n - 2], q[3]);
    } else {
        for (u32 i = 0; i < 4; ++i) copyPoint(p[j - 1 + i], q[i]);
    }
    copyPoint(p[j], out[0]);
    for (u32 k = 1; k < m; ++k) cubicAt(q, 1.0f + f32(k) / f32(m), out[k]);
    copyPoint(p[j + 1], out[m]);
}

cPolygonStripCorner corner(const Point& p, u32 color, f32 u, f32 v) {
    return {{p[0], p[1], p[2]}, color, u, v};
}

// The corners at strip fraction phi on an edge (near index 0 for the left
// edge, 2 for the right): the along coordinate runs from near to far, the
// across one is the same at both.
void texAt(const cPolygonStripTexCorners& tex, u32 near, f32 phi, f32& u, f32& v) {
    u = tex.mU[near] + (tex.mU[near + 1] - tex.mU[near]) * phi;
    v = tex.mV[near] + (tex.mV[near + 1] - tex.mV[near]) * phi;
}

void emitQuad(const Point& ln, const Point& lf, const Point& rn, const Point& rf, f32 a, f32 b, u32 head, u32 tail,
              const cPolygonStripTexCorners& tex, cPolygonStripQuadSink& sink) {
    const u32 ca = polygonStripColorAt(head, tail, a), cb = polygonStripColorAt(head, tail, b);
    f32 u[4], v[4];
    texAt(tex, 0, a, u[0], v[0]), texAt(tex, 0, b, u[1], v[1]);
    texAt(tex, 2, a, u[2], v[2]), texAt(tex, 2, b, u[3], v[3]);
    const cPolygonStripCorner quad[4] = {corner(ln, ca, u[0], v[0]), corner(lf, cb, u[1], v[1]),
                                         corner(rn, ca, u[2], v[2]), corner(rf, cb, u[3], v[3])};
    sink.quad(quad);
}

// Three points become four (the middle one leaves the curve); a local copy
// so that an area of three entries per edge is not written past.
void expandThree(const Point* p, Point (&out)[4]) {
    copyPoint(p[0], out[0]);
    copyPoint(p[2], out[3]);
    for (u32 c = 0; c < 4; ++c) {
        out[1][c] = (2.0f * p[0][c] + p[1][c]) / 3.0f;
        out[2][c] = (2.0f * p[1][c] + p[2][c]) / 3.0f;
    }
}

}  // namespace

cPolygonStripArea polygonStripArea(u8* base, u32 n, u32 m) {
    cPolygonStripArea a{};
    a.mWork = reinterpret_cast<Point*>(base);
    a.mLeft = a.mWork + 2 * (m + 1);
    a.mRight = a.mLeft + n;
    a.mLengths = reinterpret_cast<f32*>(a.mRight + n);
    a.mFractions = a.mLengths + n;
    a.mRecords = base + polygonStripRecordsOffset(n, m);
    a.mCapacity = n;
    a.mSteps = m;
    return a;
}

u32 polygonStripColorAt(u32 head, u32 tail, f32 phi) {
    return billboardBlendColor(head, tail, particleTruncate(256.0f * phi), 256);
}

cPolygonStripTexCorners polygonStripTexCorners(cPolygonStripTexRect r, u32 patternFlags) {
    if (patternFlags & 1u << 8) std::swap(r.mULeft, r.mURight);
    if (patternFlags & 1u << 9) std::swap(r.mVTop, r.mVBottom);
    if (patternFlags & 1u << 12) return {{r.mURight, r.mURight, r.mULeft, r.mULeft}, {r.mVTop, r.mVBottom, r.mVTop, r.mVBottom}};
    return {{r.mULeft, r.mURight, r.mULeft, r.mURight}, {r.mVTop, r.mVTop, r.mVBottom, r.mVBottom}};
}

u32 polygonStripWalk(const cPolygonStripArea& area, u32 n, u32 head, u32 tail, const cPolygonStripTexCorners& tex,
                     cPolygonStripQuadSink& sink) {
    if (n < 2 || n > area.mCapacity) return 0;
    if (n == 2) {
        emitQuad(area.mLeft[0], area.mLeft[1], area.mRight[0], area.mRight[1], 0.0f, 1.0f, head, tail, tex, sink);
        return 1;
    }
    Point left3[4], right3[4];
    const Point* left = area.mLeft;
    const Point* right = area.mRight;
    if (n == 3) {
        expandThree(area.mLeft, left3), expandThree(area.mRight, right3);
        left = left3, right = right3, n = 4;
    }
    const u32 segments = n - 1;
    f32 total = 0.0f;
    for (u32 j = 0; j < segments; ++j) {
        area.mLengths[j] = (distance3(left[j], left[j + 1]) + distance3(right[j], right[j + 1])) * 0.5f;
        total += area.mLengths[j];
    }
    const u32 m = area.mSteps;
    if (!(total > 0.0f) || m == 0) return 0;
    for (u32 j = 0; j < segments; ++j) area.mFractions[j] = area.mLengths[j] / total;
    Point* workLeft = area.mWork;
    Point* workRight = area.mWork + (m + 1);
    u32 quads = 0;
    f32 start = 0.0f;
    for (u32 j = 0; j < segments; ++j) {
        tessellateEdge(left, n, j, m, workLeft);
        tessellateEdge(right, n, j, m, workRight);
        const f32 step = area.mFractions[j] / f32(m);
        for (u32 k = 1; k <= m; ++k, ++quads) {
            emitQuad(workLeft[k - 1], workLeft[k], workRight[k - 1], workRight[k], start + f32(k - 1) * step,
                     start + f32(k) * step, head, tail, tex, sink);
        }
        start += area.mFractions[j];
    }
    return quads;
}

namespace {

// Entry n - 1 slid toward entry n - 2 by t.
void slideOldest(const f32 (*points)[4], u32 n, f32 t, Point& out) {
    for (u32 c = 0; c < 4; ++c) out[c] = points[n - 1][c] + (points[n - 2][c] - points[n - 1][c]) * t;
}

}  // namespace

u32 polygonStripGather(const cPolygonStripHistory& h, f32 t, bool thinning, f32 scale, const cPolygonStripArea& area) {
    if (h.mFill < 2 || h.mCapacity < 2) return 0;
    const u32 n = std::min(std::min(h.mCapacity, h.mFill), area.mCapacity);
    if (n < 2) return 0;
    const bool full = h.mFill >= h.mCapacity;
    copyPoint(h.mLeft[0], area.mLeft[0]);
    copyPoint(h.mRight[0], area.mRight[0]);
    if (!thinning) {
        for (u32 i = 1; i + 1 < n; ++i) copyPoint(h.mLeft[i], area.mLeft[i]), copyPoint(h.mRight[i], area.mRight[i]);
        if (full) {
            slideOldest(h.mLeft, n, t, area.mLeft[n - 1]);
            slideOldest(h.mRight, n, t, area.mRight[n - 1]);
        } else {
            copyPoint(h.mLeft[n - 1], area.mLeft[n - 1]);
            copyPoint(h.mRight[n - 1], area.mRight[n - 1]);
        }
        return n;
    }
    const f32 limit = 0.1f * scale * scale;
    u32 kept = 1;
    for (u32 i = 1; i < n; ++i) {
        Point left, right;
        if (i == n - 1 && !full) {
            slideOldest(h.mLeft, n, t, left);
            slideOldest(h.mRight, n, t, right);
        } else {
            copyPoint(h.mLeft[i], left);
            copyPoint(h.mRight[i], right);
        }
        if (squaredDistance(left, area.mLeft[kept - 1]) > limit || squaredDistance(right, area.mRight[kept - 1]) > limit) {
            copyPoint(left, area.mLeft[kept]);
            copyPoint(right, area.mRight[kept]);
            ++kept;
        }
    }
    return kept;
}

u32 polygonStripSplitQuad(const cPolygonStripCorner (&c)[4], u32 s, cPolygonStripCorner* out) {
    if (s > 3) return 0;
    u32 k = 0;
    out[k++] = c[0], out[k++] = c[1];
    for (u32 i = 1; i <= s; ++i) {
        const f32 a = f32(i) / f32(s + 1);
        for (u32 side = 0; side < 2; ++side) {  // near, far
            const cPolygonStripCorner& l = c[side];
            const cPolygonStripCorner& r = c[2 + side];
            cPolygonStripCorner& o = out[k++];
            for (u32 e = 0; e < 3; ++e) o.mPosition[e] = l.mPosition[e] + (r.mPosition[e] - l.mPosition[e]) * a;
            o.mU = l.mU + (r.mU - l.mU) * a;
            o.mV = l.mV + (r.mV - l.mV) * a;
            o.mColor = l.mColor;
        }
    }
    out[k++] = c[2], out[k++] = c[3];
    return k;
}

void polygonStripPackVertex(cPolygonStripVertex& out, const cPolygonStripCorner& c, u32 vertexWord, u32 factor,
                            u32 pattern) {
    for (u32 e = 0; e < 3; ++e) out.mPosition[e] = c.mPosition[e];
    out.mColor = c.mColor;
    out.mU = s16(particleTruncate(c.mU * 4096.0f));
    out.mV = s16(particleTruncate(c.mV * 4096.0f));
    out.mWord = billboardPackKindValue(s32(vertexWord));
    out.mFactor = u16(factor);
    out.mNormal[0] = out.mNormal[1] = out.mNormal[2] = 0;
    out.mByte27 = 0;
    out.mTangent[0] = out.mTangent[1] = out.mTangent[2] = 0;
    out.mPattern = billboardPackPattern(pattern);
}
