// The trail's strip: colours by age with the soft ends, widths by growth,
// texture coordinates by distance and their seams, and the vertex pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/particle/generators/TrailStrip.h"

namespace {

// m points along x at `xs`, colour and width unset.
std::vector<cTrailStripPoint> strip(const std::vector<f32>& xs, u32 room = 0) {
    std::vector<cTrailStripPoint> points(xs.size() + room);
    for (u32 k = 0; k < xs.size(); ++k) points[k] = cTrailStripPoint{{xs[k], 0.0f, 0.0f}, 0, 0, 0, 0, 0, 0, {}};
    return points;
}

cTrailAges timed(u16 r, u16 f, u16 e, u32 interval) {
    cTrailAges t;
    t.mTiming = true;
    t.mRecordEnd = r, t.mFadeStart = f, t.mEndAge = e;
    t.mInterval = interval;
    return t;
}

}  // namespace

TEST(TrailStrip, ColoursFollowTheAgesAndTheSoftEnds) {
    struct Case {
        const char* name;
        u32 m, offset, span;
        cTrailAges ages;
        std::vector<u32> alpha;
    };
    cTrailAges stopped = timed(4, 8, 16, 4);
    stopped.mRecording = false, stopped.mAge = 7, stopped.mLastSampleAge = 4;
    cTrailAges wholeFade = stopped;
    wholeFade.mWholeFade = true;
    const Case cases[] = {
        {"two points: nothing visible", 2, 0, 4, cTrailAges{}, {0, 0}},
        {"three points: a quarter in the middle", 3, 0, 8, cTrailAges{}, {0, 63, 0}},
        {"faded in, full, cut past E", 4, 0, 12, timed(4, 8, 10, 4), {0, 127, 255, 0}},
        {"stopped: the trail ages", 4, 0, 12, stopped, {0, 79, 127, 0}},
        {"stopped, whole-trail fade", 4, 0, 12, wholeFade, {0, 96, 192, 0}},
    };
    for (const Case& c : cases) {
        std::vector<cTrailStripPoint> points = strip(std::vector<f32>(c.m, 0.0f));
        trailFillColors(points.data(), c.m, 0xFF102030u, c.offset, c.span, 0, c.ages);
        for (u32 k = 0; k < c.m; ++k) {
            EXPECT_EQ(points[k].mColor >> 24, c.alpha[k]) << c.name << " point " << k;
            EXPECT_EQ(points[k].mColor & 0xFFFFFFu, 0x102030u) << c.name;
        }
    }
}

TEST(TrailStrip, WidthsGrowAtTheOldEndPastTheGrowthStart) {
    cTrailAges t = timed(0, 0xFFF0, 0xFFF0, 4);
    t.mGrowthStart = 2;
    struct Case {
        const char* name;
        cTrailAges ages;
        f32 rate;
        f32 want[3];
    };
    const Case cases[] = {
        {"two of three points grown", t, 0.5f, {4.0f, 2.0f, 1.0f}},
        {"no rate", t, 0.0f, {1.0f, 1.0f, 1.0f}},
        {"no timing", cTrailAges{}, 0.5f, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::vector<cTrailStripPoint> points = strip({0, 1, 2});
        trailFillWidths(points.data(), 3, 1.0f, c.rate, 0, 8, 0, c.ages);
        for (u32 k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(points[k].mWidth, c.want[k]) << c.name << " " << k;
    }
}

TEST(TrailStrip, TextureCoordinatesRunByDistanceAndRestartAtSeams) {
    EXPECT_EQ(trailEncodeTexCoord(1.5f), -32383);
    EXPECT_EQ(trailEncodeTexCoord(0.0f), -32767);
    // Past the 16 bits: held at the ends (a scroll or a scale from the list
    // can make any value).
    EXPECT_EQ(trailEncodeTexCoord(300.0f), 32767);
    EXPECT_EQ(trailEncodeTexCoord(-5.0f), -32768);
    EXPECT_EQ(trailEncodeTexCoord(NAN), -32767);
    std::vector<cTrailStripPoint> points = strip({0, 1, 3});
    trailFillTexCoords(points.data(), 3, 2.25f, 0.75f, 2.0f, 0x1234);
    const f32 u[3] = {0.25f, 2.25f, 6.25f};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(points[k].mU, u[k]) << k;
        EXPECT_EQ(points[k].mV, 0.75f);
        EXPECT_EQ(points[k].mFactor, 0x1234u);
    }

    // A trail 300 units long, a point every 10; U runs to 300 (du 1) or 600 (du 2).
    std::vector<f32> xs;
    for (u32 k = 0; k <= 30; ++k) xs.push_back(f32(10 * k));
    struct Case {
        const char* name;
        f32 du;
        u32 a, m;
        std::vector<u32> seams;  // where the inserted points lie
        f32 lastU;
    };
    const Case cases[] = {
        {"no room: held at 255 past it", 1.0f, 0, 31, {}, 255.0f},
        {"one seam", 1.0f, 2, 32, {26}, 50.0f},
        {"two seams", 2.0f, 2, 33, {13, 26}, 120.0f},
        {"room for one: held after it", 2.0f, 1, 32, {13}, 255.0f},
    };
    for (const Case& c : cases) {
        std::vector<cTrailStripPoint> p = strip(xs, 2);
        trailFillTexCoords(p.data(), 31, 0.0f, 0.0f, c.du, 0);
        const u32 m = trailSplitTexCoords(p.data(), 31, c.a);
        ASSERT_EQ(m, c.m) << c.name;
        EXPECT_FLOAT_EQ(p[m - 1].mU, c.lastU) << c.name;
        for (u32 k = 0; k < m; ++k) EXPECT_LE(p[k].mU, 255.0f) << c.name << " " << k;
        for (u32 at : c.seams) {
            EXPECT_EQ(p[at].mPosition[0], p[at - 1].mPosition[0]) << c.name << ": the seam copies its neighbour";
            EXPECT_EQ(p[at].mU, 0.0f) << c.name;
            EXPECT_GT(p[at + 1].mU, 0.0f) << c.name;
        }
        if (c.a == 0) EXPECT_FLOAT_EQ(p[25].mU, 250.0f) << c.name;
    }
    // A step longer than a texture run, and a U that is no number.
    std::vector<cTrailStripPoint> far = strip({0, 1, 700}, 2);
    trailFillTexCoords(far.data(), 3, 0.0f, 0.0f, 1.0f, 0);
    EXPECT_EQ(trailSplitTexCoords(far.data(), 3, 2), 3u);
    EXPECT_FLOAT_EQ(far[2].mU, 700.0f - 510.0f);
    far[0].mU = NAN, far[2].mU = NAN;
    EXPECT_EQ(trailSplitTexCoords(far.data(), 3, 2), 3u);
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(far[k].mU, 255.0f) << k;
}

TEST(TrailStrip, VertexPairsCarryEdgesFlipsAndTangents) {
    std::vector<cTrailStripPoint> points = strip({0, 2, 2});
    points[2].mPosition[1] = 2.0f;
    for (u32 k = 0; k < 3; ++k) {
        points[k].mColor = 0x80FFFFFFu;
        points[k].mWidth = 0.5f;
        points[k].mFactor = 0x100;
        points[k].mU = f32(k);
        points[k].mV = 1.0f;
    }
    struct Case {
        const char* name;
        u32 flips;
        s16 aU, aV, bU, bV;  // point 0, encoded
    };
    const s16 u0 = trailEncodeTexCoord(0.0f), u2 = trailEncodeTexCoord(2.0f);
    const s16 v = trailEncodeTexCoord(1.0f), top = trailEncodeTexCoord(0.25f);
    const Case cases[] = {
        {"plain", 0, u0, v, u0, top},
        {"V flipped", 1u << 26, u0, top, u0, v},
        {"U mirrored", 1u << 27, u2, v, u2, top},
        {"turned", 1u << 28, top, u0, v, u0},
    };
    for (const Case& c : cases) {
        cTrailVertex out[6];
        cTrailVertexFrame frame;
        frame.mVertexWord = 32771;
        frame.mPattern = 130;
        frame.mFlips = c.flips;
        frame.mTop = 0.25f;
        trailPackVertices(out, points.data(), 3, frame);
        EXPECT_EQ(out[0].mU, c.aU) << c.name;
        EXPECT_EQ(out[0].mV, c.aV) << c.name;
        EXPECT_EQ(out[1].mU, c.bU) << c.name;
        EXPECT_EQ(out[1].mV, c.bV) << c.name;
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_EQ(out[i].mWord, 32771u);
            EXPECT_EQ(out[i].mFactor, 0x100u);
            EXPECT_EQ(out[i].mPattern, 2);
            EXPECT_EQ(out[i].mColor, 0x80FFFFFFu);
            EXPECT_EQ(out[i].mSide, i % 2 == 0 ? -8 : 8) << "trunc(-+16 x width)";
            EXPECT_EQ(out[i].mPosition[0], points[i / 2].mPosition[0]);
        }
    }
    cTrailVertex out[6];
    // A width past the 16 bits is held at their ends.
    points[1].mWidth = 1e23f;
    trailPackVertices(out, points.data(), 3, cTrailVertexFrame{});
    EXPECT_EQ(out[2].mSide, -32768);
    EXPECT_EQ(out[3].mSide, 32767);
    // Point 0 toward point 1 (+x), the middle from 0 to 2 (both axes), the
    // last from 1 to 2 (+y), each times 127.5 truncated.
    const s8 tangents[3][3] = {{127, 0, 0}, {90, 90, 0}, {0, 127, 0}};
    for (u32 k = 0; k < 3; ++k) {
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(out[2 * k].mTangent[i], tangents[k][i]) << k << " " << i;
    }
}
