// The sphere kinds and the textured ring band of the primitive-model
// generator: face vertices against points computed from the sine table,
// the colour ramp, soft borders, the view-angle fade, the texture pairs of
// the tiled and projected spheres and the textured ring, and the captured
// frames against pictures computed from the same points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fx/effect/uEffect.h"
#include "fx/particle/generators/PrimModelTestSupport.h"
#include "sampledata/EffectSamples.h"

namespace nPrimModelTest {

namespace {

constexpr u32 kPatchBits = 1u << 11 | 1u << 27;

// A sphere of `kind` about axis Z (or `axis`) of radius r, half-axis h and
// offset o, all segments and bands drawn.
PrimModelKind sphere(u32 kind, u16 segments, u16 bands, f32 r = 1.0f, f32 h = 1.0f, f32 o = 0.0f, u32 axis = 2) {
    PrimModelKind k;
    k.flags = kind | axis << 4 | 6u << 12;
    k.segments = segments, k.lastSegment = u16(segments - 1);
    k.bands = bands, k.lastBand = u16(bands - 1);
    k.shape[0] = {r, 0.0f}, k.shape[2] = {h, 0.0f}, k.shape[3] = {o, 0.0f};
    return k;
}

f32 tableSin(s32 i) { return kxSinTable[u32(i) & 4095]; }
f32 tableCos(s32 i) { return kxSinTable[u32(i + 1024) & 4095]; }

// Point k of ring j (0 and N the poles) of a sphere about Z, first segment s0.
KxVector3 spherePoint(s32 j, s32 k, s32 s0, s32 K, s32 N, f32 r = 1.0f, f32 h = 1.0f, f32 o = 0.0f) {
    const s32 latitude = s32(std::nearbyint(f32(j) * 2048.0f * (1.0f / f32(N)))) & 4095;
    const s32 m = k == K ? 0 : k;
    const s32 longitude = (m + s0 - K / 2) * 4096 / K;
    const f32 ring = r * tableSin(latitude);
    return {ring * tableCos(longitude), ring * tableSin(longitude), h * tableCos(latitude) + o, 0.0f};
}

// The ring each vertex of a face of band t sits on (pole triangles use v[0..2]).
s32 ringOfVertex(s32 t, s32 N, u32 vertex) {
    if (t == 0) return vertex == 1 ? 0 : 1;
    if (t == N - 1) return vertex == 2 ? N : N - 1;
    return vertex < 2 ? t : t + 1;
}

u32 vertexCountOf(s32 t, s32 N) { return t == 0 || t == N - 1 ? 3 : 4; }

// The corner point of ring j, point i as the quad and triangle orders write them.
KxVector3 faceVertex(s32 t, s32 N, s32 i, u32 vertex, s32 s0, s32 K) {
    const s32 j = ringOfVertex(t, N, vertex);
    if (t == 0) return spherePoint(j, vertex == 2 ? i + 1 : i, s0, K, N);
    if (t == N - 1) return spherePoint(j, vertex == 1 ? i + 1 : i, s0, K, N);
    return spherePoint(j, i + s32(vertex & 1u), s0, K, N);
}

class PrimSphereTest : public PrimModelTest {
protected:
    void setRenderFlags(u32 bits) {
        for (cParticleNodeBase* n = mpGenerator->getLiveHead(); n != nullptr; n = n->mpNext) {
            billboardGeneratorFlags(*n) |= bits;
        }
    }
};

}  // namespace

TEST_F(PrimSphereTest, FacesAreTheTablePointsWithPoleFansAndAClosedSeam) {
    struct Case {
        const char* name;
        u16 segments, bands, first, last;
    };
    const Case cases[] = {{"two bands", 8, 2, 0, 7}, {"four bands", 8, 4, 0, 7}, {"a wedge", 12, 5, 3, 6}};
    for (const Case& c : cases) {
        PrimModelKind kind = sphere(PRIM_SPHERE, c.segments, c.bands);
        kind.firstSegment = c.first, kind.lastSegment = c.last;
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<Quad> faces = capture();
        const s32 N = c.bands, per = c.last - c.first + 1;
        ASSERT_EQ(faces.size(), size_t(N * per)) << c.name;
        for (s32 t = 0; t < N; ++t) {
            for (s32 i = 0; i < per; ++i) {
                const Quad& f = faces[size_t(t * per + i)];
                const std::string what = std::string(c.name) + " band " + std::to_string(t) + " face " + std::to_string(i);
                ASSERT_EQ(f.tag.mVertexCount, vertexCountOf(t, N)) << what;
                EXPECT_EQ(f.tag.mIndexCount, 6u) << what;
                EXPECT_EQ(f.tag.mStateWord & 0x1Fu, 3u) << what;
                for (u32 v = 0; v < f.tag.mVertexCount; ++v) {
                    expectAt(f.v[v], faceVertex(t, N, i, v, c.first, c.segments), what + " vertex " + std::to_string(v));
                }
            }
        }
    }
    // Eight segments from 0: point 0 on the negative cosine side, point 4 on
    // the positive; the full turn ends on the table entries of its start.
    play(sphere(PRIM_SPHERE, 8, 2));
    if (HasFatalFailure()) return;
    const std::vector<Quad> fan = capture();
    ASSERT_EQ(fan.size(), 16u);
    EXPECT_NEAR(fan[0].v[0].mPosition[0], -1.0f, 1e-6f);
    EXPECT_NEAR(fan[4].v[0].mPosition[0], 1.0f, 1e-6f);
    EXPECT_EQ(std::memcmp(fan[7].v[2].mPosition, fan[0].v[0].mPosition, 12), 0);
}

TEST_F(PrimSphereTest, BadRangesAndCountsDrawNothing) {
    struct Case {
        const char* name;
        u16 segments, first, last, bands, firstBand, lastBand;
    };
    const Case cases[] = {
        {"no segments", 0, 0, 0, 4, 0, 3},        {"one band", 8, 0, 7, 1, 0, 0},
        {"last band past the count", 8, 0, 7, 4, 0, 4}, {"first band past the last", 8, 0, 7, 4, 3, 2},
        {"first segment past the last", 8, 5, 4, 4, 0, 3},
    };
    for (const Case& c : cases) {
        PrimModelKind kind = sphere(PRIM_SPHERE, 8, 4);
        kind.segments = c.segments, kind.firstSegment = c.first, kind.lastSegment = c.last;
        kind.bands = c.bands, kind.firstBand = c.firstBand, kind.lastBand = c.lastBand;
        play(kind);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(capture().empty()) << c.name;
    }
    // A range wider than the scratch the owner sized draws nothing.
    play(sphere(PRIM_SPHERE, 8, 4));
    if (HasFatalFailure()) return;
    u8* block = const_cast<u8*>(mpGenerator->mDrawParam.data());
    const u16 wider = 64;
    std::memcpy(block + PRIM_KIND_SEGMENT_COUNT, &wider, 2);
    const u16 last = 63;
    std::memcpy(block + PRIM_KIND_LAST_SEGMENT, &last, 2);
    EXPECT_TRUE(capture().empty());
}

TEST_F(PrimSphereTest, BandColoursRampFromPoleToPole) {
    constexpr u32 A = 0xFF0000FFu, B = 0x8000FF00u;
    struct Case {
        const char* name;
        u32 mode;
        u16 band;
        // The expected colour of ring j of 4, or 0 where not checked.
        u32 rings[5];
    };
    const Case cases[] = {
        {"no gradient", 0, 0, {A, A, A, A, A}},
        {"mode 5", 5, 0, {A, B, B, B, B}},
        {"mode 15", 15, 0, {A, B, B, B, B}},
        {"mode 2 at band 2", 2, 2, {A, 0, B, 0, A}},
        {"mode 1", 1, 0, {A, primGradientColor(A, B, 64), primGradientColor(A, B, 128), primGradientColor(A, B, 192), B}},
    };
    for (const Case& c : cases) {
        PrimModelKind kind = sphere(PRIM_SPHERE, 4, 4);
        kind.flags |= c.mode << 16;
        kind.orient = c.band;
        kind.common.colorA = kind.common.colorB = A;
        kind.colorA2 = kind.colorB2 = B;
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<Quad> faces = capture();
        ASSERT_EQ(faces.size(), 16u) << c.name;
        for (s32 t = 0; t < 4; ++t) {
            const Quad& f = faces[size_t(t * 4 + 1)];
            for (u32 v = 0; v < f.tag.mVertexCount; ++v) {
                const u32 want = c.rings[ringOfVertex(t, 4, v)];
                if (want != 0) EXPECT_EQ(f.v[v].mColor, want) << c.name << " band " << t << " vertex " << v;
            }
        }
    }
}

TEST_F(PrimSphereTest, SoftEdgesFadeTheOpenBordersAndTurnTheCornerQuads) {
    // A dome: bands 0-3 of 8, a full turn. The pole fan keeps its alpha, the
    // lower ring of band 3 fades, no longitude edge does.
    PrimModelKind dome = sphere(PRIM_SPHERE, 8, 8);
    dome.lastBand = 3;
    play(dome, kSoftEdges);
    if (HasFatalFailure()) return;
    std::vector<Quad> faces = capture();
    ASSERT_EQ(faces.size(), 32u);
    for (s32 t = 0; t < 4; ++t) {
        for (s32 i = 0; i < 8; ++i) {
            const Quad& f = faces[size_t(t * 8 + i)];
            // Band 3's first quad is a corner quad: upper[1], lower[1], upper[0], lower[0].
            const bool turned = t == 3 && i == 0;
            for (u32 v = 0; v < f.tag.mVertexCount; ++v) {
                const bool lower = t == 3 && (turned ? (v & 1u) != 0 : v >= 2);
                EXPECT_EQ(alphaOf(f.v[v]), lower ? 0u : 255u) << "band " << t << " face " << i << " vertex " << v;
            }
            if (turned) expectAt(f.v[0], spherePoint(3, 1, 0, 8, 8), "turned corner quad");
        }
    }
    // A wedge of one band in the middle: the upper ring and the start side fade.
    PrimModelKind wedge = sphere(PRIM_SPHERE, 8, 4);
    wedge.firstSegment = 2, wedge.lastSegment = 4, wedge.firstBand = wedge.lastBand = 1;
    play(wedge, kSoftEdges);
    if (HasFatalFailure()) return;
    faces = capture();
    ASSERT_EQ(faces.size(), 3u);
    const u32 want[3][4] = {{0, 255, 0, 0}, {0, 0, 255, 255}, {0, 0, 0, 255}};  // as written
    for (u32 i = 0; i < 3; ++i) {
        for (u32 v = 0; v < 4; ++v) EXPECT_EQ(alphaOf(faces[i].v[v]), want[i][v]) << "wedge face " << i << " vertex " << v;
    }
}

TEST_F(PrimSphereTest, TheViewAngleFadeFollowsTheSurfaceNormal) {
    struct Case {
        const char* name;
        u32 bits;
    };
    // The view at (0, 0, 2); the step at 1.2 radians.
    const Case cases[] = {{"unsigned", 1u << 28}, {"signed", 1u << 29}, {"signed inverted", 1u << 29 | 1u << 30}};
    for (const Case& c : cases) {
        PrimModelKind kind = sphere(PRIM_SPHERE, 8, 4);
        kind.flags |= c.bits;
        kind.angleFade = {1.2f, 1.2f};
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<Quad> faces = capture();
        ASSERT_EQ(faces.size(), 32u) << c.name;
        u32 checked = 0;
        for (const Quad& f : faces) {
            for (u32 v = 0; v < f.tag.mVertexCount; ++v) {
                const KxVector3 p{f.v[v].mPosition[0], f.v[v].mPosition[1], f.v[v].mPosition[2], 0.0f};
                const KxVector3 to{-p.x, -p.y, 2.0f - p.z, 0.0f};
                f32 d = (to.x * p.x + to.y * p.y + to.z * p.z) / std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
                if ((c.bits & 1u << 29) == 0) d = std::fabs(d);
                const f32 a = std::acos(std::clamp(d, -1.0f, 1.0f));
                if (std::fabs(a - 1.2f) < 1e-3f) continue;
                bool on = a <= 1.2f;
                if ((c.bits & 1u << 30) != 0) on = !on;
                EXPECT_EQ(alphaOf(f.v[v]), on ? 255u : 0u) << c.name << " at " << p.x << ", " << p.y << ", " << p.z;
                ++checked;
            }
        }
        EXPECT_GT(checked, 100u);
    }
    // Scaled to nothing along x the normal row is 100 x: the equator points
    // off the y axis look across the view and fade, the poles face it.
    PrimModelKind flat = sphere(PRIM_SPHERE, 8, 2);
    flat.flags |= 1u << 28;
    flat.angleFade = {1.2f, 1.2f};
    flat.scale[0] = 0.0f;
    play(flat);
    if (HasFatalFailure()) return;
    const std::vector<Quad> faces = capture();
    ASSERT_EQ(faces.size(), 16u);
    for (s32 i = 0; i < 8; ++i) {
        const Quad& top = faces[size_t(i)];
        EXPECT_EQ(alphaOf(top.v[1]), 255u) << "pole";
        const f32 across = std::fabs(spherePoint(1, i, 0, 8, 2).x);
        if (across > 0.5f) EXPECT_EQ(alphaOf(top.v[0]), 0u) << "equator point " << i;
    }
}

TEST_F(PrimSphereTest, TexturedSpheresTileTheRectangleByBandAndSegment) {
    // Whole rectangle on every face: quads (0,0) (1,0) (0,1) (1,1), the top
    // fan (0,1) (0.5,0) (1,1), the bottom fan (0,0) (1,0) (0.5,1).
    play(sphere(PRIM_TEXTURED_SPHERE, 4, 4));
    if (HasFatalFailure()) return;
    std::vector<Quad> faces = capture();
    ASSERT_EQ(faces.size(), 16u);
    const s16 whole[3][4][2] = {{{0, 4096}, {2048, 0}, {4096, 4096}},
                                {{0, 0}, {4096, 0}, {0, 4096}, {4096, 4096}},
                                {{0, 0}, {4096, 0}, {2048, 4096}}};
    for (s32 t = 0; t < 4; ++t) {
        const u32 form = t == 0 ? 0 : t == 3 ? 2 : 1;
        for (s32 i = 0; i < 4; ++i) {
            const Quad& f = faces[size_t(t * 4 + i)];
            for (u32 v = 0; v < f.tag.mVertexCount; ++v) {
                EXPECT_EQ(f.v[v].mU, whole[form][v][0]) << "band " << t << " face " << i << " vertex " << v;
                EXPECT_EQ(f.v[v].mV, whole[form][v][1]) << "band " << t << " face " << i << " vertex " << v;
            }
            EXPECT_EQ(f.tag.mStateWord & 0x1Fu, 3u);
            EXPECT_EQ(f.tag.mIndexCount, 4u);
        }
    }
    // Band repeat 2 over 6 bands: bands 0 and 3 cover v 0..1/3; segment
    // repeat 1 halves u by the absolute segment.
    PrimModelKind tiled = sphere(PRIM_TEXTURED_SPHERE, 4, 6);
    tiled.bandRepeat = 2, tiled.segmentRepeat = 1, tiled.firstSegment = 1;
    play(tiled);
    if (HasFatalFailure()) return;
    setRenderFlags(kPatchBits);
    faces = capture();
    ASSERT_EQ(faces.size(), 18u);
    const f32 q = 1.0f / 3.0f;
    for (s32 t = 0; t < 6; ++t) {
        const s32 n = t % 3;
        const s16 v0 = polygonPackTexCoord(f32(n) * q), v1 = polygonPackTexCoord(f32(n + 1) * q);
        for (s32 i = 0; i < 3; ++i) {
            const Quad& f = faces[size_t(t * 3 + i)];
            const std::string what = "band " + std::to_string(t) + " face " + std::to_string(i);
            const s16 u0 = (i + 1) % 2 == 0 ? 0 : 2048, u1 = s16(u0 + 2048);
            EXPECT_EQ(f.tag.mStateWord & 0x1Fu, 19u) << what;
            EXPECT_EQ(f.tag.mIndexCount, t == 0 || t == 5 ? 3u : 6u) << what;
            if (t == 0) {
                EXPECT_EQ(f.v[0].mV, v1) << what;
                EXPECT_EQ(f.v[1].mV, v0) << what;
                EXPECT_EQ(f.v[1].mU, s16((u0 + u1) / 2)) << what;
            } else if (t != 5) {
                EXPECT_EQ(f.v[0].mV, v0) << what;
                EXPECT_EQ(f.v[3].mV, v1) << what;
                EXPECT_EQ(f.v[0].mU, u0) << what;
                EXPECT_EQ(f.v[3].mU, u1) << what;
            }
        }
    }
}

TEST_F(PrimSphereTest, EveryFaceVertexCarriesTheParticlesKindValueFactorAndPattern) {
    struct Case {
        const char* name;
        u32 kind, renderFlags;
    };
    const Case cases[] = {{"plain", PRIM_SPHERE, 0}, {"textured", PRIM_TEXTURED_SPHERE, 0},
                          {"textured and lit", PRIM_TEXTURED_SPHERE, 1u << 7}};
    for (const Case& c : cases) {
        PrimModelKind kind = sphere(c.kind, 4, 3);
        kind.common.kindValue = -1234;
        play(kind);
        if (HasFatalFailure()) return;
        setRenderFlags(c.renderFlags);
        cPrimModelRecord& p = particle();
        p.mFactor88[0] = p.mFactor88[1] = 0x1A5;
        p.mFlags = (p.mFlags & ~0xFF0000u) | 0x25u << 16;
        const std::vector<Quad> faces = capture();
        ASSERT_EQ(faces.size(), 12u) << c.name;
        for (const Quad& f : faces) {
            for (u32 v = 0; v < f.tag.mVertexCount; ++v) {
                const cPrimModelVertex& x = f.v[v];
                EXPECT_EQ(x.mKindValue, u16(32768 - 1234)) << c.name;
                EXPECT_EQ(x.mFactor, 0x1A5u) << c.name;
                EXPECT_EQ(x.mPattern, s8(0x25 - 128)) << c.name;
                // The sphere has no light values of its own: bytes 24-30 are zero lit or not.
                const u8* light = reinterpret_cast<const u8*>(x.mNormal);
                for (u32 b = 0; b < 7; ++b) EXPECT_EQ(light[b], 0u) << c.name << " light byte " << b;
                if (c.kind == PRIM_SPHERE) {
                    EXPECT_EQ(x.mU | x.mV, 0) << c.name;
                }
            }
        }
    }
}

TEST_F(PrimSphereTest, ProjectedSpheresPlaceTheRectangleAlongThePoleAxis) {
    PrimModelKind kind = sphere(PRIM_TEXTURED_SPHERE, 8, 2);
    kind.projection = 1;
    play(kind);
    if (HasFatalFailure()) return;
    const std::vector<Quad> faces = capture();
    ASSERT_EQ(faces.size(), 16u);
    // Face 4 of the top fan starts on the equator at longitude index 0.
    EXPECT_EQ(faces[4].v[0].mU, 2048);
    EXPECT_EQ(faces[4].v[0].mV, 4096);
    for (u32 i = 0; i < 8; ++i) {
        EXPECT_EQ(faces[i].v[1].mU, 2048) << "top pole";
        EXPECT_EQ(faces[i].v[1].mV, 2048) << "top pole";
        EXPECT_EQ(faces[8 + i].v[2].mU, 2048) << "bottom pole";
        EXPECT_EQ(faces[8 + i].v[2].mV, 2048) << "bottom pole";
    }
    // Radii, offset, axis mode and repeats move vertices, never a pair.
    PrimModelKind other = sphere(PRIM_TEXTURED_SPHERE, 8, 2, 0.5f, 0.25f, 0.3f, 1);
    other.projection = 1, other.segmentRepeat = 3, other.bandRepeat = 1;
    play(other);
    if (HasFatalFailure()) return;
    const std::vector<Quad> moved = capture();
    ASSERT_EQ(moved.size(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        for (u32 v = 0; v < faces[i].tag.mVertexCount; ++v) {
            EXPECT_EQ(moved[i].v[v].mU, faces[i].v[v].mU) << "face " << i << " vertex " << v;
            EXPECT_EQ(moved[i].v[v].mV, faces[i].v[v].mV) << "face " << i << " vertex " << v;
        }
    }
    EXPECT_NE(moved[4].v[0].mPosition[1], faces[4].v[0].mPosition[1]);
}

TEST_F(PrimSphereTest, TexturedRingsSliceTheRectangleFromTheAbsoluteSegment) {
    PrimModelKind kind = ring(0.5f, 1.0f, 8, 0, 7);
    kind.flags |= PRIM_TEXTURED_RING;
    kind.segmentRepeat = 3;
    play(kind);
    if (HasFatalFailure()) return;
    const std::vector<Quad> quads = capture();
    ASSERT_EQ(quads.size(), 8u);
    for (s32 i = 0; i < 8; ++i) {
        const s16 u0 = s16((i % 4) * 1024), u1 = s16(u0 + 1024);
        EXPECT_EQ(quads[size_t(i)].v[0].mU, u0) << "segment " << i;
        EXPECT_EQ(quads[size_t(i)].v[1].mU, u1) << "segment " << i;
        EXPECT_EQ(quads[size_t(i)].v[2].mV, 4096) << "segment " << i;
        EXPECT_EQ(quads[size_t(i)].tag.mIndexCount, 4u);
    }
    // The 4.12 form keeps the low 16 bits.
    EXPECT_EQ(polygonPackTexCoord(1.0f), 4096);
    EXPECT_EQ(polygonPackTexCoord(-0.25f), -1024);
    EXPECT_EQ(polygonPackTexCoord(8.0f), -32768);
}

TEST_F(PrimSphereTest, AWhiteSphereAndADomeCoverTheirComputedPictures) {
    struct Case {
        const char* name;
        u16 lastBand;
    };
    // Pole axis y (axis mode 1): the dome is the upper half disc.
    for (const Case& c : {Case{"sphere", 7}, Case{"dome", 3}}) {
        PrimModelKind kind = sphere(PRIM_SPHERE, 16, 8, 1.0f, 1.0f, 0.0f, 1);
        kind.lastBand = c.lastBand;
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<u8> picture = drawFrame();
        nParticleTest::keepPicture(picture, std::string("primmodel_") + c.name + ".png");
        // Seen along z the surface covers the polygon of its outline meridian
        // (longitude +-pi/2): the points (+-sin, cos) of latitudes 0..8 (or
        // 0..4), a fan about the centre on the equator.
        Picture expected;
        const f32 opaque[3] = {255.0f, 255.0f, 255.0f};
        const KxVector3 centre{0.0f, 0.0f, 0.0f, 0.0f};
        for (s32 j = 0; j <= c.lastBand; ++j) {
            for (const f32 side : {-1.0f, 1.0f}) {
                const KxVector3 a{side * tableSin(256 * j), tableCos(256 * j), 0.0f, 0.0f};
                const KxVector3 b{side * tableSin(256 * (j + 1)), tableCos(256 * (j + 1)), 0.0f, 0.0f};
                expected.triangle({a, b, centre}, opaque);
            }
        }
        expected.expectNear(picture, c.name);
    }
}

TEST_F(PrimSphereTest, TexturedAndProjectedSpheresShowTheQuadrantTexture) {
    const u32 texels[4] = {0xFF3264C8, 0xFF64C832, 0xFFC83264, 0xFFDCDCDC};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, texels));
    const auto texelAt = [&](const std::vector<u8>& picture, f32 x, f32 y, u32 k) {
        const u32 px = u32(32.0f + 16.0f * x), py = u32(32.0f - 16.0f * y);
        return int(picture[(size_t(py) * kSize + px) * 4 + k]);
    };
    // The projected sphere along its pole axis: u = 0.5 + 0.5 y, v = 0.5 + 0.5 x,
    // so (x, y) = (2v - 1, 2u - 1) shows the texel of (u, v).
    PrimModelKind projected = sphere(PRIM_TEXTURED_SPHERE, 16, 8);
    projected.projection = 1;
    play(projected, 0, true, &texture);
    if (HasFatalFailure()) return;
    std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "primmodel_projected_sphere.png");
    const f32 centres[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (u32 q = 0; q < 4; ++q) {
        const f32 u = centres[q][0], v = centres[q][1];
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(texelAt(picture, 2.0f * v - 1.0f, 2.0f * u - 1.0f, k), int(texels[q] >> (8 * k) & 0xFF), 3)
                << "projected quadrant " << q << " channel " << k;
        }
    }
    // The top fan of a four-segment sphere, the whole rectangle on each
    // triangle (lower-start (0, 1), pole (0.5, 0), lower-end (1, 1)): the
    // texel centres (0.25, 0.75) and (0.75, 0.75) lie at 5/8 P + 1/8 Q and
    // 1/8 P + 5/8 Q of the triangle's equator points P, Q.
    PrimModelKind fan = sphere(PRIM_TEXTURED_SPHERE, 4, 2);
    fan.lastBand = 0;
    play(fan, 0, true, &texture);
    if (HasFatalFailure()) return;
    picture = drawFrame();
    nParticleTest::keepPicture(picture, "primmodel_textured_sphere.png");
    release();
    for (s32 i = 0; i < 4; ++i) {
        const KxVector3 p = spherePoint(1, i, 0, 4, 2), q = spherePoint(1, i + 1, 0, 4, 2);
        const f32 at[2][2] = {{0.625f * p.x + 0.125f * q.x, 0.625f * p.y + 0.125f * q.y},
                              {0.125f * p.x + 0.625f * q.x, 0.125f * p.y + 0.625f * q.y}};
        for (u32 s = 0; s < 2; ++s) {
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(texelAt(picture, at[s][0], at[s][1], k), int(texels[2 + s] >> (8 * k) & 0xFF), 3)
                    << "fan triangle " << i << " sample " << s << " channel " << k;
            }
        }
    }
}

namespace {

class PrimSphereSampleTest : public EffectPictureFixture {};

bool lit(const std::vector<u8>& picture, f32 x, f32 y) {
    const u8* p = &picture[(size_t(32.0f - 16.0f * y) * 64 + size_t(32.0f + 16.0f * x)) * 4];
    return p[0] > 100 || p[1] > 100 || p[2] > 100;
}

}  // namespace

TEST_F(PrimSphereSampleTest, TheSampleSpheresAndRunesShowInTheCapturedFrame) {
    std::vector<uint8_t> bytes = nParticleTest::sampleListBytes("prim_model_spheres");
    ASSERT_FALSE(bytes.empty()) << "no sample data: build kx_data";
    rEffectList* list = kxNew<rEffectList>();
    ASSERT_TRUE(nParticleTest::loadBytes(*list, bytes));
    ASSERT_EQ(list->getListNum(), 4u);
    for (u32 i = 0; i < 4; ++i) const_cast<rEffectList::EntryState*>(list->getEntryState(i))->mBindFlags = 0;
    uEffect* effect = addUnit<uEffect>();
    effect->startWithList(list, -1, -1);
    ASSERT_EQ(effect->getGeneratorNum(), 4u);
    for (cParticleManager* g = effect->getGeneratorList(); g != nullptr; g = g->mpNext) {
        static_cast<cParticleGenerator*>(g)->mUnitDrawMode = 0xFF;
    }
    for (u32 k = 0; k < 4; ++k) effect->update();
    const std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "primmodel_sample_spheres.png");
    using namespace nSampleData;
    EXPECT_TRUE(lit(picture, 0.0f, kPrimModelSphereOffset)) << "the planet";
    EXPECT_TRUE(lit(picture, 0.0f, -kPrimModelSphereOffset)) << "the bubble";
    EXPECT_TRUE(lit(picture, kPrimModelRuneRadius + 0.1f, 0.0f)) << "the runes";
    EXPECT_TRUE(lit(picture, 0.0f, 0.0f)) << "the ball";
    EXPECT_FALSE(lit(picture, 0.47f, 0.0f)) << "between the ball and the runes";
    EXPECT_FALSE(lit(picture, -1.6f, 1.6f)) << "the corner";
    effect->setEffectList(nullptr);
    kxDelete(list);
}

}  // namespace nPrimModelTest
