#include "fx/particle/generators/TrailStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr f32 kTrailNormalizeMin = 1.1920929e-7f;
constexpr u32 kFlipV = 1u << 26;
constexpr u32 kMirrorU = 1u << 27;
constexpr u32 kTurn = 1u << 28;

u32 alphaOf(u32 c) { return c >> 24; }
u32 withAlpha(u32 c, u32 alpha) { return (c & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }
// A factor past 1 (an age window the ramps were not drawn for) keeps the alpha.
u32 scaledAlpha(u32 c, f32 q) {
    const f32 a = std::min(f32(alphaOf(c)) * q, f32(alphaOf(c)));
    return withAlpha(c, a > 0.0f ? u32(a) : 0u);
}

f32 distance(const cTrailStripPoint& a, const cTrailStripPoint& b) {
    const f32 x = a.mPosition[0] - b.mPosition[0], y = a.mPosition[1] - b.mPosition[1],
              z = a.mPosition[2] - b.mPosition[2];
    return std::sqrt(x * x + y * y + z * z);
}

// trunc(x) held inside [lo, hi]; a value that is no number reads 0. The
// width and the positions come from the list and may be any float.
s32 truncHeld(f32 x, s32 lo, s32 hi) {
    if (x != x) return 0;
    if (x <= f32(lo)) return lo;
    if (x >= f32(hi)) return hi;
    return s32(x);
}

// Points of m whose age share (part of span) lies in the older end.
u32 shareOf(u32 m, u32 part, u32 span) { return span <= part ? m : part * m / span; }

void softEnds(cTrailStripPoint* points, u32 m) {
    if (m < 2) return;
    cTrailStripPoint& last = points[m - 1];
    if (alphaOf(last.mColor) != 0) {
        last.mColor = withAlpha(last.mColor, 0);
        points[m - 2].mColor = withAlpha(points[m - 2].mColor, alphaOf(points[m - 2].mColor) / 2);
    }
    if (alphaOf(points[0].mColor) != 0) {
        points[1].mColor = withAlpha(points[1].mColor, alphaOf(points[1].mColor) / 2);
        points[0].mColor = withAlpha(points[0].mColor, 0);
    }
}

}  // namespace

void trailFillColors(cTrailStripPoint* points, u32 m, u32 c, u32 offset, u32 span, u32 s, const cTrailAges& t) {
    for (u32 k = 0; k < m; ++k) points[k].mColor = c;
    if (t.mTiming) {
        const f32 p = f32(t.mInterval) / f32(s + 1);
        u32 o = offset;
        const u32 since = t.mAge - t.mLastSampleAge;
        if (!t.mRecording) {
            const u32 life = u32(t.mEndAge) - t.mRecordEnd;
            if (!t.mWholeFade) {
                o += since;
            } else if (life != 0) {
                const u32 a = alphaOf(c);
                c = withAlpha(c, a - std::min(a, u32(u64(a) * since / life)));
            }
        }
        const u32 E = t.mEndAge, F = t.mFadeStart, R = t.mRecordEnd;
        u32 T = o + span, k = 0;
        const auto take = [&](u32 count, auto&& colour) {
            for (const u32 end = std::min(m, k + count); k < end; ++k) points[k].mColor = colour();
        };
        if (E < T) {
            take(shareOf(m, T - E, span), [&] { return withAlpha(c, 0); });
            T = E;
        }
        if (F < T && o < T) {
            const u32 rest = m - k;
            const u32 r = T - o > T - F ? u32(u64(rest) * (T - F) / (T - o)) : rest;
            f32 q = 1.0f - f32(T - F) / f32(E - F);
            const f32 step = p / f32(E - F);
            take(r, [&] {
                const u32 out = scaledAlpha(c, q);
                q += step;
                return out;
            });
            T = F;
        }
        if (R < T && o < T) {
            const u32 rest = m - k;
            take(T - o > T - R ? u32(u64(rest) * (T - R) / (T - o)) : rest, [&] { return c; });
            T = R;
        }
        if (k < m && o < T) {
            // The young end fades in over R frames, at least one point step.
            const f32 ramp = std::max(f32(R), p);
            f32 q = f32(T - o) / ramp;
            take(m - k, [&] {
                const u32 out = scaledAlpha(c, q);
                q -= p / ramp;
                return out;
            });
        }
    }
    softEnds(points, m);
}

void trailFillWidths(cTrailStripPoint* points, u32 m, f32 w0, f32 rate, u32 offset, u32 span, u32 s,
                     const cTrailAges& t) {
    u32 grown = 0;
    if (t.mTiming) {
        u32 o = offset;
        if (!t.mRecording && !t.mWidthFixed) o += t.mAge - t.mLastSampleAge;
        const u32 T = o + span, G = t.mGrowthStart;
        if (rate > 0.0f && G < T) {
            grown = std::min(m, shareOf(m, T - G, span));
            const f32 p = f32(t.mInterval) / f32(s + 1);
            for (u32 k = 0; k < grown; ++k) points[k].mWidth = f32(T - G) * rate + w0 - f32(k) * p * rate;
        }
    }
    for (u32 k = grown; k < m; ++k) points[k].mWidth = w0;
}

void trailFillTexCoords(cTrailStripPoint* points, u32 m, f32 u0, f32 v, f32 du, u16 factor) {
    for (u32 k = 0; k < m; ++k) {
        points[k].mV = v;
        points[k].mFactor = factor;
        points[k].mU = k == 0 ? u0 - std::trunc(u0) : points[k - 1].mU + distance(points[k], points[k - 1]) * du;
    }
}

u32 trailSplitTexCoords(cTrailStripPoint* points, u32 m, u32 a) {
    if (m == 0 || points[m - 1].mU <= 255.0f) return m;
    const u32 room = m + a;
    f32 shift = 0.0f, limit = 255.0f;
    u32 held = ~0u;  // where the strip is held at 255, if anywhere
    for (u32 k = 0; k < m; ++k) {
        const f32 u = points[k].mU;
        if (u <= limit) {
            points[k].mU = u - shift;
            continue;
        }
        // Point 0 lies in 0..1 unless its U is not a number: hold it all.
        f32 d = k > 0 ? u - (shift + points[k - 1].mU) : NAN;
        if (!std::isfinite(d)) {
            held = k;
            break;
        }
        if (d > 255.0f) {
            // One step longer than a texture run: no seam helps.
            const f32 runs = std::ceil((d - 255.0f) / 255.0f);
            d -= 255.0f * runs;
            shift += 255.0f * runs;
            limit = shift + 255.0f;
            points[k].mU = u - shift;
            continue;
        }
        if (m >= room) {
            held = k;
            break;
        }
        std::memmove(&points[k + 1], &points[k], (m - k) * sizeof(cTrailStripPoint));
        ++m;
        cTrailStripPoint& seam = points[k];
        seam = points[k - 1];
        seam.mTessellation[0][3] = seam.mTessellation[1][3] = 0.0f;
        seam.mU = seam.mU - std::trunc(seam.mU);
        shift += std::trunc(points[k - 1].mU);
        limit = shift + 255.0f;
        // The moved point is taken next.
        continue;
    }
    // No room left (or no number to go by): the rest of the strip holds at 255.
    for (u32 k = held; k < m; ++k) points[k].mU = 255.0f;
    return m;
}

void trailPackVertices(cTrailVertex* out, const cTrailStripPoint* points, u32 m, const cTrailVertexFrame& frame) {
    const s16 top = trailEncodeTexCoord(frame.mTop);
    for (u32 k = 0; k < m; ++k) {
        const cTrailStripPoint& pt = points[k];
        const cTrailStripPoint& next = points[k + 1 < m ? k + 1 : k];
        const cTrailStripPoint& prev = points[k > 0 ? k - 1 : 0];
        f32 t[3] = {next.mPosition[0] - prev.mPosition[0], next.mPosition[1] - prev.mPosition[1],
                    next.mPosition[2] - prev.mPosition[2]};
        const f32 length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (length >= kTrailNormalizeMin) {
            for (f32& x : t) x /= length;
        }
        s16 va = trailEncodeTexCoord(pt.mV), vb = top;
        if ((frame.mFlips & kFlipV) != 0) std::swap(va, vb);
        const s16 u = trailEncodeTexCoord((frame.mFlips & kMirrorU) != 0 ? points[m - 1 - k].mU : pt.mU);
        const bool turn = (frame.mFlips & kTurn) != 0;
        for (u32 e = 0; e < 2; ++e) {
            cTrailVertex& v = out[2 * k + e];
            std::memcpy(v.mPosition, pt.mPosition, sizeof(v.mPosition));
            v.mColor = pt.mColor;
            if (turn) {
                v.mU = e == 0 ? vb : va;
                v.mV = u;
            } else {
                v.mU = u;
                v.mV = e == 0 ? va : vb;
            }
            v.mWord = u16(frame.mVertexWord);
            v.mFactor = pt.mFactor;
            v.mSide = s16(truncHeld(e == 0 ? -16.0f * pt.mWidth : 16.0f * pt.mWidth, -32768, 32767));
            for (u32 i = 0; i < 3; ++i) v.mTangent[i] = s8(truncHeld(t[i] * 127.5f, -128, 127));
            v.mPattern = s8(s32(frame.mPattern) - 128);
        }
    }
}
