#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fx/particle/generators/PolygonStripVertices.h"

namespace {

struct QuadLog final : cPolygonStripQuadSink {
    struct Quad {
        cPolygonStripCorner c[4];
    };
    std::vector<Quad> quads;
    void quad(const cPolygonStripCorner (&corners)[4]) override {
        Quad q;
        std::memcpy(q.c, corners, sizeof(q.c));
        quads.push_back(q);
    }
};

// A strip area of N entries, m steps, filled with points (x, y, 0) on the
// left edge and (x, y, 1) on the right.
struct StripArea {
    alignas(16) u8 bytes[4096] = {};
    cPolygonStripArea area;
    StripArea(u32 n, u32 m, const std::vector<std::pair<f32, f32>>& points) : area(polygonStripArea(bytes, n, m)) {
        for (u32 i = 0; i < points.size(); ++i) {
            const f32 l[4] = {points[i].first, points[i].second, 0.0f, 0.0f};
            const f32 r[4] = {points[i].first, points[i].second, 1.0f, 0.0f};
            std::memcpy(area.mLeft[i], l, sizeof(l));
            std::memcpy(area.mRight[i], r, sizeof(r));
        }
    }
};

const cPolygonStripTexCorners kPlainTex = polygonStripTexCorners({}, 0);

}  // namespace

TEST(PolygonStripVertices, AreaSizeAndPartsStayInside) {
    struct Case {
        u32 n, m, s, bytes;
    };
    const Case cases[] = {{8, 4, 2, 1248}, {8, 4, 0, 480}, {8, 4, 1, 1120}, {1, 0, 0, 80}, {2, 1, 3, 1040}};
    for (const Case& c : cases) {
        EXPECT_EQ(polygonStripAreaBytes(c.n, c.m, c.s), c.bytes) << c.n << " " << c.m << " " << c.s;
        alignas(16) u8 base[2048];
        const cPolygonStripArea a = polygonStripArea(base, c.n, c.m);
        const u8* end = reinterpret_cast<const u8*>(a.mFractions + c.n);
        EXPECT_LE(end, a.mRecords) << "the working records overlap the strip points";
        EXPECT_EQ(a.mRecords - base, std::ptrdiff_t(polygonStripRecordsOffset(c.n, c.m)));
        if (c.s > 0) {
            EXPECT_LE(polygonStripRecordsOffset(c.n, c.m) + (2 * c.s + 8) * 64, c.bytes);
        }
        EXPECT_EQ(reinterpret_cast<u8*>(a.mLeft) - base, std::ptrdiff_t(32 * (c.m + 1)));
    }
}

TEST(PolygonStripVertices, ColourFollowsTheStripFractionInEightDotEight) {
    struct Case {
        u32 head, tail;
        f32 phi;
        u32 want;
    };
    const Case cases[] = {
        {0xFF0000FFu, 0x000000FFu, 0.5f, 0x7F0000FFu},
        {0xFF0000FFu, 0x000000FFu, 0.0f, 0xFF0000FFu},
        {0xFF0000FFu, 0x000000FFu, 1.0f, 0x000000FFu},
        {0x80402010u, 0x80402010u, 0.37f, 0x80402010u},
        {0x000000FFu, 0xFF000000u, 1.0f / 6.0f, 0x290000D5u},  // p = 42: red 255 - 42, alpha 255 x 42 >> 8
    };
    for (const Case& c : cases) EXPECT_EQ(polygonStripColorAt(c.head, c.tail, c.phi), c.want) << c.phi;
}

TEST(PolygonStripVertices, TextureCornersFollowTheFlipsAndTheTurn) {
    struct Case {
        u32 flags;
        f32 u[4], v[4];
    };
    const cPolygonStripTexRect rect{0.25f, 0.75f, 0.0f, 0.5f};
    const Case cases[] = {
        {0, {0.25f, 0.75f, 0.25f, 0.75f}, {0.0f, 0.0f, 0.5f, 0.5f}},
        {1u << 8, {0.75f, 0.25f, 0.75f, 0.25f}, {0.0f, 0.0f, 0.5f, 0.5f}},
        {1u << 9, {0.25f, 0.75f, 0.25f, 0.75f}, {0.5f, 0.5f, 0.0f, 0.0f}},
        {1u << 12, {0.75f, 0.75f, 0.25f, 0.25f}, {0.0f, 0.5f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        const cPolygonStripTexCorners t = polygonStripTexCorners(rect, c.flags);
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(t.mU[i], c.u[i]) << "flags " << c.flags << " corner " << i;
            EXPECT_EQ(t.mV[i], c.v[i]) << "flags " << c.flags << " corner " << i;
        }
    }
}

TEST(PolygonStripVertices, QuadCountsOfShortAndDegenerateStrips) {
    struct Case {
        const char* name;
        u32 n, m;
        std::vector<std::pair<f32, f32>> points;
        u32 quads;
    };
    const Case cases[] = {
        {"two points, m 5", 2, 5, {{0, 0}, {1, 0}}, 1},
        {"two points, m 0", 2, 0, {{0, 0}, {1, 0}}, 1},
        {"three points, m 0", 3, 0, {{0, 0}, {1, 0}, {2, 0}}, 0},
        {"one point", 1, 4, {{0, 0}}, 0},
        {"coincident points", 4, 2, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0},
        {"four points, m 2", 4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 6},
        {"three points, m 3 (expanded to four)", 3, 3, {{0, 0}, {1, 0}, {2, 0}}, 9},
    };
    for (const Case& c : cases) {
        StripArea s(c.n, c.m, c.points);
        QuadLog log;
        EXPECT_EQ(polygonStripWalk(s.area, c.n, 0xFFFFFFFFu, 0xFFFFFFFFu, kPlainTex, log), c.quads) << c.name;
        EXPECT_EQ(log.quads.size(), c.quads) << c.name;
    }
}

TEST(PolygonStripVertices, TwoPointQuadCornersAndTheTurnedTexture) {
    StripArea s(2, 3, {{0, 0}, {2, 0}});
    QuadLog log;
    polygonStripWalk(s.area, 2, 0xFF0000FFu, 0x000000FFu, polygonStripTexCorners({}, 1u << 12), log);
    ASSERT_EQ(log.quads.size(), 1u);
    const cPolygonStripCorner* c = log.quads[0].c;
    const f32 x[4] = {0, 2, 0, 2}, z[4] = {0, 0, 1, 1}, u[4] = {1, 1, 0, 0}, v[4] = {0, 1, 0, 1};
    const u32 colour[4] = {0xFF0000FFu, 0x000000FFu, 0xFF0000FFu, 0x000000FFu};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].mPosition[0], x[i]) << i;
        EXPECT_EQ(c[i].mPosition[2], z[i]) << i;
        EXPECT_EQ(c[i].mU, u[i]) << i;  // turned: U across, V along
        EXPECT_EQ(c[i].mV, v[i]) << i;
        EXPECT_EQ(c[i].mColor, colour[i]) << i;
    }
}

TEST(PolygonStripVertices, TessellationFollowsTheCubicAndTheEndExtrapolation) {
    // y = x^2 at x = 0..3: the middle segment's cubic is the parabola; the
    // ends run through the extrapolated (-1, -1) and (4, 14).
    StripArea s(4, 2, {{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    QuadLog log;
    polygonStripWalk(s.area, 4, 0, 0, kPlainTex, log);
    ASSERT_EQ(log.quads.size(), 6u);
    const f32 mids[3][2] = {{0.5f, 0.375f}, {1.5f, 2.25f}, {2.5f, 6.375f}};
    for (u32 j = 0; j < 3; ++j) {
        const cPolygonStripCorner& far = log.quads[2 * j].c[1];
        EXPECT_NEAR(far.mPosition[0], mids[j][0], 1e-5f) << "segment " << j;
        EXPECT_NEAR(far.mPosition[1], mids[j][1], 1e-5f) << "segment " << j;
        EXPECT_EQ(log.quads[2 * j + 1].c[1].mPosition[0], f32(j + 1)) << "segments end on the strip points";
    }
}

TEST(PolygonStripVertices, ThreePointsBecomeFourAndColourFallsWithArcLength) {
    StripArea three(3, 1, {{0, 0}, {3, 3}, {6, 0}});
    QuadLog log;
    polygonStripWalk(three.area, 3, 0, 0, kPlainTex, log);
    ASSERT_EQ(log.quads.size(), 3u);
    const f32 want[4][2] = {{0, 0}, {1, 1}, {4, 2}, {6, 0}};  // the middle point is not on the strip
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_NEAR(log.quads[k].c[0].mPosition[0], want[k][0], 1e-5f);
        EXPECT_NEAR(log.quads[k].c[0].mPosition[1], want[k][1], 1e-5f);
        EXPECT_NEAR(log.quads[k].c[1].mPosition[0], want[k + 1][0], 1e-5f);
        EXPECT_NEAR(log.quads[k].c[1].mPosition[1], want[k + 1][1], 1e-5f);
    }

    // Segment lengths 1, 1, 4: the far alphas follow the fractions 1/6,
    // 2/6 and 1, not the point count; U runs 0..1 by the same fractions.
    StripArea uneven(4, 1, {{0, 0}, {1, 0}, {2, 0}, {6, 0}});
    QuadLog fade;
    polygonStripWalk(uneven.area, 4, 0xFF0000FFu, 0x000000FFu, kPlainTex, fade);
    ASSERT_EQ(fade.quads.size(), 3u);
    const u32 alpha[3] = {0xD5, 0xAA, 0x00};
    const f32 u[3] = {1.0f / 6.0f, 2.0f / 6.0f, 1.0f};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(fade.quads[k].c[1].mColor >> 24, alpha[k]) << k;
        EXPECT_EQ(fade.quads[k].c[1].mColor & 0xFFFFFFu, 0xFFu) << k;
        EXPECT_NEAR(fade.quads[k].c[1].mU, u[k], 1e-6f) << k;
        EXPECT_EQ(fade.quads[k].c[0].mColor, k == 0 ? 0xFF0000FFu : fade.quads[k - 1].c[1].mColor) << k;
        EXPECT_EQ(fade.quads[k].c[2].mV, 1.0f);
    }
}

TEST(PolygonStripVertices, SplitQuadColumnsAcrossTheWidth) {
    const cPolygonStripCorner c[4] = {{{0, 0, 0}, 1, 0.0f, 0.0f},
                                      {{0, 4, 0}, 2, 1.0f, 0.0f},
                                      {{2, 0, 0}, 1, 0.0f, 1.0f},
                                      {{2, 4, 0}, 2, 1.0f, 1.0f}};
    cPolygonStripCorner out[10];
    EXPECT_EQ(polygonStripSplitQuad(c, 4, out), 0u);
    EXPECT_EQ(polygonStripSplitQuad(c, 0, out), 4u);
    ASSERT_EQ(polygonStripSplitQuad(c, 1, out), 6u);
    const f32 x[6] = {0, 0, 1, 1, 2, 2}, y[6] = {0, 4, 0, 4, 0, 4}, v[6] = {0, 0, 0.5f, 0.5f, 1, 1};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(out[i].mPosition[0], x[i]) << i;
        EXPECT_EQ(out[i].mPosition[1], y[i]) << i;
        EXPECT_EQ(out[i].mV, v[i]) << i;
        EXPECT_EQ(out[i].mU, f32(i % 2)) << i;
        EXPECT_EQ(out[i].mColor, 1u + i % 2) << "near records take the near colour " << i;
    }
    ASSERT_EQ(polygonStripSplitQuad(c, 3, out), 10u);
    EXPECT_EQ(out[2].mPosition[0], 0.5f);
    EXPECT_EQ(out[6].mPosition[0], 1.5f);
}

TEST(PolygonStripVertices, VertexBytesAndTopology) {
    const cPolygonStripCorner c{{1.0f, 2.0f, 3.0f}, 0x7F0000FFu, 0.5f, -0.25f};
    cPolygonStripVertex v;
    std::memset(&v, 0xAB, sizeof(v));
    polygonStripPackVertex(v, c, 5, 0x1234, 3);
    u8 b[32];
    std::memcpy(b, &v, sizeof(b));
    auto at16 = [&](u32 o) { return u16(b[o] | b[o + 1] << 8); };
    f32 pos[3];
    std::memcpy(pos, b, sizeof(pos));
    EXPECT_EQ(pos[2], 3.0f);
    EXPECT_EQ(b[12], 0xFF);
    EXPECT_EQ(b[15], 0x7F);
    EXPECT_EQ(at16(16), 2048);            // U x 4096
    EXPECT_EQ(s16(at16(18)), -1024);      // V x 4096
    EXPECT_EQ(at16(20), 32773);           // vertex word + 32768
    EXPECT_EQ(at16(22), 0x1234);
    for (u32 i = 24; i < 31; ++i) EXPECT_EQ(b[i], 0) << "normal, byte 27 and tangent are zero " << i;
    EXPECT_EQ(s8(b[31]), -125);

    struct Case {
        u64 word;
        u32 vertices, topology, elements;
    };
    const u64 both = kPolygonStripListBits;
    const Case cases[] = {{0, 4, 3, 4}, {both, 4, 19, 6}, {1ull << 43, 4, 3, 4}, {both, 6, 19, 12}, {0, 6, 3, 6}};
    for (const Case& k : cases) {
        EXPECT_EQ(polygonStripTopology(k.word), k.topology);
        EXPECT_EQ(polygonStripElements(k.word, k.vertices), k.elements);
    }
}

TEST(PolygonStripVertices, GatheringSlidesTheOldestPointAndThinsFastHistories) {
    struct Case {
        const char* name;
        std::vector<f32> xs;  // history entries, newest first
        u32 fill;
        f32 t;
        bool thinning;
        std::vector<f32> want;
    };
    const Case cases[] = {
        {"one recorded", {0, 1, 2, 3}, 1, 0.5f, false, {}},
        {"filling: the oldest stays", {0, 1, 2, 3}, 3, 0.5f, false, {0, 1, 2}},
        {"full: the oldest slides", {0, 1, 2}, 5, 0.5f, false, {0, 1, 1.5f}},
        {"full and frozen", {0, 1, 2}, 3, 0.0f, false, {0, 1, 2}},
        {"thinned, full", {0, 0.1f, 0.2f, 1, 2}, 5, 0.5f, true, {0, 1, 2}},
        {"thinned, filling: the oldest slides", {0, 1, 2, 3, 9}, 4, 0.5f, true, {0, 1, 2, 2.5f}},
    };
    for (const Case& c : cases) {
        const u32 n = u32(c.xs.size());
        std::vector<f32> history(8 * n, 0.0f);
        for (u32 i = 0; i < n; ++i) {
            history[4 * i] = c.xs[i];
            history[4 * (n + i)] = c.xs[i];
            history[4 * (n + i) + 1] = 1.0f;
        }
        const auto* points = reinterpret_cast<const f32(*)[4]>(history.data());
        const cPolygonStripHistory h{points, points + n, n, c.fill};
        StripArea s(n, 2, {});
        ASSERT_EQ(polygonStripGather(h, c.t, c.thinning, 1.0f, s.area), c.want.size()) << c.name;
        for (u32 i = 0; i < c.want.size(); ++i) {
            EXPECT_FLOAT_EQ(s.area.mLeft[i][0], c.want[i]) << c.name << " " << i;
            EXPECT_FLOAT_EQ(s.area.mRight[i][0], c.want[i]) << c.name << " " << i;
            EXPECT_EQ(s.area.mRight[i][1], 1.0f) << c.name << " " << i;
        }
    }
}
