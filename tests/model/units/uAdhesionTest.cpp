// The adhesion unit: its pools and polygon defaults, the clipping of
// surface triangles against the projector's square and the fan built from
// the pieces, the draw list's order, the fold of a point onto a plane, and
// the primitives it records (on a primitive context of a headless render
// system; the picture test draws them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "model/support/ModelTestSupport.h"
#include "model/units/uAdhesion.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/PrimitiveContextFixture.h"

namespace {

const KxMatrix44 kIdentity = KxMatrix44::identity();
const KxVector3 kUp{0.0f, 0.0f, 1.0f, 0.0f};

KxVector3 v3(f32 x, f32 y, f32 z) { return KxVector3{x, y, z, 0.0f}; }

std::vector<const uAdhesion::Triangle*> triangles(const uAdhesion& unit) {
    std::vector<const uAdhesion::Triangle*> list;
    for (const uAdhesion::Triangle* t = unit.getTriangleList(); t != nullptr; t = t->mpNext) list.push_back(t);
    return list;
}

// Whether the fan triangle turns clockwise (or not at all) seen from `normal`.
bool clockwise(const uAdhesion::Triangle& t, const KxVector3& normal) {
    return (t.mVertex[1] - t.mVertex[0]).cross(t.mVertex[2] - t.mVertex[0]).dot(normal) <= 0.0f;
}

bool same(const KxVector3& a, const KxVector3& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

TEST(AdhesionTest, PoolsHandOutTheHighestIndexFirstAndAgainAfterAReset) {
    Owned<uAdhesion> unit(kxNew<uAdhesion>());
    EXPECT_EQ(unit->getDrawMode(), 7u);
    EXPECT_EQ(unit->mLightGroup, 3u);
    KxPropertyList list;
    unit->buildPropertyList(list);
    EXPECT_NE(list.find(KX_PROP_TYPE_U32, "mLightGroup"), nullptr);

    // No pool: nothing to hand out, and the index it answers does nothing.
    EXPECT_EQ(unit->allocPolygon(), uAdhesion::NO_POLYGON);
    unit->setColor(uAdhesion::NO_POLYGON, 0x12345678);
    EXPECT_FALSE(unit->addTriangle(uAdhesion::NO_POLYGON, kIdentity, v3(0, 0, 0), v3(0.5f, 0, 0), v3(0, 0.5f, 0), kUp, 0));

    ASSERT_TRUE(unit->allocBuffers(3, 12));
    EXPECT_EQ(unit->getFreeTriangleNum(), 12u);
    for (u32 expected : {2u, 1u, 0u}) EXPECT_EQ(unit->allocPolygon(), expected);
    EXPECT_EQ(unit->allocPolygon(), uAdhesion::NO_POLYGON);
    EXPECT_FALSE(unit->addTriangle(3, kIdentity, v3(0, 0, 0), v3(0.5f, 0, 0), v3(0, 0.5f, 0), kUp, 0));
    ASSERT_TRUE(unit->addTriangle(1, kIdentity, v3(0, 0, 0), v3(0.5f, 0, 0), v3(0, 0.5f, 0), kUp, 0));
    EXPECT_EQ(unit->getFreeTriangleNum(), 11u);

    unit->reset();
    EXPECT_EQ(unit->getTriangleList(), nullptr);
    EXPECT_EQ(unit->getFreeTriangleNum(), 12u);
    EXPECT_EQ(unit->allocPolygon(), 2u);

    unit->freeBuffers();
    EXPECT_EQ(unit->getPolygonNum(), 0u);
    EXPECT_EQ(unit->getTriangleNum(), 0u);
    EXPECT_EQ(unit->allocPolygon(), uAdhesion::NO_POLYGON);
}

TEST(AdhesionTest, ANewPolygonTakesItsDefaultsAndTheSettersKeepTheirBits) {
    Owned<uAdhesion> unit(kxNew<uAdhesion>());
    ASSERT_TRUE(unit->allocBuffers(1, 4));
    const u32 index = unit->allocPolygon();
    const uAdhesion::Polygon& p = *unit->getPolygon(index);
    EXPECT_EQ(p.mColor, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<f32>(p.mUVRect, p.mUVRect + 4), (std::vector<f32>{0, 0, 1, 1}));
    EXPECT_EQ(std::vector<f32>(p.mThirdParams, p.mThirdParams + 3), (std::vector<f32>{0, 0, 5}));
    EXPECT_EQ(p.mLightMask, 0xFFFFFFFFu);
    EXPECT_EQ(p.mVertexWord, 256u);
    EXPECT_EQ(p.mStateWord, (1ull << 5) | (1ull << 39));

    // Bit 39 follows texture 1; bits 30 and 31 are cleared.
    int textures[2];
    auto* t0 = reinterpret_cast<rTexture*>(&textures[0]);
    auto* t1 = reinterpret_cast<rTexture*>(&textures[1]);
    unit->setStateKey(index, 0xC0000020ull | 1ull << 39);
    unit->setTextures(index, t0, nullptr, nullptr);
    EXPECT_EQ(p.mStateWord, 0x20ull);
    unit->setTextures(index, t0, t1, nullptr);
    EXPECT_EQ(p.mStateWord, 0x20ull | 1ull << 39);

    unit->setTangentFlags(index, 3, 0);
    EXPECT_EQ(p.mFlags & 0x60u, uAdhesion::FLAG_HANDED);
    unit->setTangentFlags(index, 2, 1);
    EXPECT_EQ(p.mFlags & 0x60u, uAdhesion::FLAG_NEGATE_TANGENT);
    unit->setParams(index, 9.0f, 9, 9.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(std::vector<f32>(p.mThirdParams, p.mThirdParams + 3), (std::vector<f32>{1, 2, 3}));
    unit->setUVRect(index, {0.25f, 0.5f}, {0.75f, 1.0f});
    EXPECT_EQ(std::vector<f32>(p.mUVRect, p.mUVRect + 4), (std::vector<f32>{0.25f, 0.5f, 0.75f, 1.0f}));

    // The projection maps the projector's square to 0..1, t growing downwards.
    unit->setProjection(index, kIdentity, kUp);
    struct Case {
        f32 x, y, s, t;
    } cases[] = {{-1, -1, 0, 1}, {1, 1, 1, 0}, {0, 0, 0.5f, 0.5f}, {0.5f, -0.5f, 0.75f, 0.75f}};
    for (const Case& c : cases) {
        const auto& m = p.mProjection.m;
        const f32 s = c.x * m[0][0] + c.y * m[1][0] + m[3][0];
        const f32 t = c.x * m[0][1] + c.y * m[1][1] + m[3][1];
        const f32 q = c.x * m[0][3] + c.y * m[1][3] + m[3][3];
        EXPECT_FLOAT_EQ(s / q, c.s) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(t / q, c.t) << c.x << "," << c.y;
    }
}

TEST(AdhesionTest, TrianglesAreClippedToTheProjectorSquareAndFannedClockwise) {
    struct Case {
        const char* what;
        KxVector3 p[3];
        std::vector<KxVector3> points;  // the clipped points, in any order
        u32 triangles;
    };
    const Case cases[] = {
        {"inside", {v3(-0.5f, -0.5f, 0), v3(0.5f, -0.5f, 0), v3(0, 0.5f, 0)},
         {v3(-0.5f, -0.5f, 0), v3(0.5f, -0.5f, 0), v3(0, 0.5f, 0)}, 1},
        {"a vertex on the boundary is inside", {v3(1, 0, 0), v3(0.5f, 0.5f, 0), v3(0.5f, -0.5f, 0)},
         {v3(1, 0, 0), v3(0.5f, 0.5f, 0), v3(0.5f, -0.5f, 0)}, 1},
        {"covering the square: its corners", {v3(-10, -10, 0), v3(30, -10, 0), v3(-10, 30, 0)},
         {v3(-1, -1, 0), v3(1, -1, 0), v3(-1, 1, 0), v3(1, 1, 0)}, 2},
        {"outside, no crossing", {v3(5, 5, 0), v3(6, 5, 0), v3(5, 6, 0)}, {}, 0},
        // The corner (1, 1) comes twice, from two crossings; one fan triangle has no area.
        {"the worked example", {v3(0, 0, 0), v3(2, 0, 0), v3(0, 2, 0)},
         {v3(0, 0, 0), v3(1, 0, 0), v3(1, 1, 0), v3(1, 1, 0), v3(0, 1, 0)}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<uAdhesion> unit(kxNew<uAdhesion>());
        ASSERT_TRUE(unit->allocBuffers(1, 16));
        const u32 index = unit->allocPolygon();
        ASSERT_TRUE(unit->addTriangle(index, kIdentity, c.p[0], c.p[1], c.p[2], kUp, 0.0f));
        const auto list = triangles(*unit);
        ASSERT_EQ(list.size(), c.triangles);
        if (list.empty()) continue;
        // The fan: point 0 first in every triangle, neighbours shared.
        std::vector<KxVector3> fan{list[0]->mVertex[0], list[0]->mVertex[1]};
        for (const uAdhesion::Triangle* t : list) {
            EXPECT_TRUE(same(t->mVertex[0], fan[0]));
            EXPECT_TRUE(clockwise(*t, kUp));
            EXPECT_EQ(t->mpOwner, unit->getPolygon(index));
            EXPECT_TRUE(same(t->mNormal, kUp));
            fan.push_back(t->mVertex[2]);
        }
        std::vector<KxVector3> expected = c.points;
        for (const KxVector3& point : fan) {
            auto found = std::find_if(expected.begin(), expected.end(), [&](const KxVector3& e) { return same(e, point); });
            ASSERT_NE(found, expected.end()) << point.x << "," << point.y;
            expected.erase(found);
        }
        EXPECT_TRUE(expected.empty());
    }
}

TEST(AdhesionTest, AddingNeedsAFreeTriangleForEveryPointAndMovesByTheOffset) {
    Owned<uAdhesion> unit(kxNew<uAdhesion>());
    ASSERT_TRUE(unit->allocBuffers(1, 4));
    const u32 index = unit->allocPolygon();
    // Five points, four free triangles: nothing is added.
    EXPECT_FALSE(unit->addTriangle(index, kIdentity, v3(0, 0, 0), v3(2, 0, 0), v3(0, 2, 0), kUp, 0.0f));
    EXPECT_EQ(unit->getTriangleList(), nullptr);
    EXPECT_EQ(unit->getFreeTriangleNum(), 4u);
    ASSERT_TRUE(unit->addTriangle(index, kIdentity, v3(-0.5f, -0.5f, 0), v3(0.5f, -0.5f, 0), v3(0, 0.5f, 0), kUp, 0.25f));
    for (const KxVector3& v : unit->getTriangleList()->mVertex) EXPECT_FLOAT_EQ(v.z, 0.25f);
    // A singular projector leaves every point outside: nothing is added, nothing fails.
    ASSERT_TRUE(unit->addTriangle(index, KxMatrix44{}, v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), kUp, 0.0f));
}

TEST(AdhesionTest, TheListKeepsFirstTexturesAscendingAndAPolygonsTrianglesTogether) {
    Owned<uAdhesion> unit(kxNew<uAdhesion>());
    ASSERT_TRUE(unit->allocBuffers(3, 16));
    int textures[2];
    auto* low = reinterpret_cast<rTexture*>(&textures[0]);
    auto* high = reinterpret_cast<rTexture*>(&textures[1]);
    const u32 a = unit->allocPolygon();  // 2
    const u32 b = unit->allocPolygon();  // 1
    const u32 c = unit->allocPolygon();  // 0
    unit->setTextures(a, high, nullptr, nullptr);
    unit->setTextures(b, low, nullptr, nullptr);
    unit->setTextures(c, high, nullptr, nullptr);
    const auto add = [&](u32 polygon) {
        ASSERT_TRUE(unit->addTriangle(polygon, kIdentity, v3(-0.5f, -0.5f, 0), v3(0.5f, -0.5f, 0), v3(0, 0.5f, 0), kUp, 0));
    };
    add(a);
    add(b);  // a smaller handle: at the head
    add(c);  // the same handle as a, earlier in the pool: before a's
    add(a);  // right after a's first triangle
    std::vector<const uAdhesion::Polygon*> owners;
    for (const uAdhesion::Triangle* t : triangles(*unit)) owners.push_back(t->mpOwner);
    const uAdhesion::Polygon* pa = unit->getPolygon(a);
    const uAdhesion::Polygon* pb = unit->getPolygon(b);
    const uAdhesion::Polygon* pc = unit->getPolygon(c);
    EXPECT_EQ(owners, (std::vector<const uAdhesion::Polygon*>{pb, pc, pa, pa}));
    // The links run both ways.
    const auto list = triangles(*unit);
    for (size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i]->mpPrev, list[i - 1]);
    EXPECT_EQ(list[0]->mpPrev, nullptr);
}

TEST(AdhesionTest, FoldingMovesAPointOntoTheTargetPlane) {
    const f32 h = std::sqrt(0.5f);
    struct Case {
        KxVector3 n;
        f32 d;
        KxVector3 source, point, expected;
    } cases[] = {
        {v3(-1, 0, 0), 2.0f, v3(0, 1, 0), v3(1, 0, 0), v3(2, -1, 0)},
        {v3(-h, h, 0), std::sqrt(2.0f), v3(0, 1, 0), v3(1, 0, 0), v3(2 - h, -h, 0)},
        {v3(0, 2, 0), 5.0f, v3(0, 1, 0), v3(1, 2, 3), v3(1, 2, 3)},    // parallel: unchanged
        {v3(0, -1, 0), 5.0f, v3(0, 3, 0), v3(1, 2, 3), v3(1, 2, 3)},   // opposite: unchanged
    };
    for (const Case& c : cases) {
        const KxVector3 folded = uAdhesion::foldPoint(c.n, c.d, c.source, c.point);
        EXPECT_NEAR(folded.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(folded.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(folded.z, c.expected.z, 1e-5f);
        EXPECT_EQ(folded.w, 0.0f);
        const KxVector3 n = c.n.normalized();
        if (std::fabs(n.dot(c.source.normalized())) < 0.9999f) {
            EXPECT_NEAR(n.dot(folded) + c.d, 0.0f, 1e-5f);
        }
    }
}

// ---- Recording ----

// A primitive context bound to a draw context whose view puts z = -10 at depth 5.
class AdhesionDrawTest : public PrimitiveContextFixture {
protected:
    void SetUp() override {
        PrimitiveContextFixture::SetUp();
        if (HasFatalFailure()) return;
        mpUnit.reset(kxNew<uAdhesion>());
        ASSERT_TRUE(mpUnit->allocBuffers(4, 16));
    }
    void TearDown() override {
        mpUnit.reset();
        PrimitiveContextFixture::TearDown();
    }
    // A polygon with one triangle inside the square at z = -10.
    u32 addPolygon(rTexture* t0, rTexture* t1, u32 colour) {
        const u32 index = mpUnit->allocPolygon();
        mpUnit->setProjection(index, kIdentity, kUp);
        mpUnit->setTextures(index, t0, t1, nullptr);
        mpUnit->setColor(index, colour);
        EXPECT_TRUE(mpUnit->addTriangle(index, kIdentity, v3(-0.5f, -0.5f, -10), v3(0.5f, -0.5f, -10), v3(0, 0.5f, -10),
                                        kUp, 0.0f));
        return index;
    }
    u32 tagCount() const { return mpPrim->currentCount(); }
    const nPrim::TagEntry& tag(u32 index) const { return *mpPrim->currentItems()[index].mpEntry; }
    uAdhesion::Vertex vertex(u32 tagIndex, u32 k) const {
        uAdhesion::Vertex v;
        std::memcpy(&v, static_cast<const u8*>(tag(tagIndex).mpVertices) + k * sizeof(v), sizeof(v));
        return v;
    }

    Owned<uAdhesion> mpUnit;
};

TEST_F(AdhesionDrawTest, EachTriangleBecomesATagOfThreeVerticesInTheDecalFormat) {
    int textures[2];
    auto* t0 = reinterpret_cast<rTexture*>(&textures[0]);
    auto* t1 = reinterpret_cast<rTexture*>(&textures[1]);
    const u32 plain = addPolygon(t0, nullptr, 0x80402010);
    mpUnit->setVertexByte(plain, 200);
    mpUnit->setVertexWord(plain, 0x1234);
    mpUnit->setVertexValue(plain, 0x10001);
    mpUnit->setUVRect(plain, {0.0f, 0.0f}, {2.0f, 2.0f});
    mpUnit->draw(mDraw);
    ASSERT_EQ(tagCount(), 1u);
    const nPrim::TagEntry& entry = tag(0);
    EXPECT_EQ(entry.mVertexCount, 3u);
    EXPECT_EQ(entry.mIndexCount, 4u);
    EXPECT_EQ(entry.mStateWord & 0x1F, uAdhesion::KIND_TRIANGLE);
    EXPECT_EQ(entry.mStateWord >> 16 & 0x3FF, mpPrim->mRecordIndex);
    EXPECT_EQ(mpPrim->mKind, uAdhesion::BATCH_KIND);
    EXPECT_EQ(mpPrim->mStaging.mpEntries[0], t0);
    // P0: vertex 0 and the light groups.
    const auto* place = static_cast<const u32*>(mpPrim->mpParams[0]);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place[3], 3u);
    const uAdhesion::Vertex v = vertex(0, 0);
    EXPECT_EQ(v.mPos[0], -0.5f);
    EXPECT_EQ(v.mPos[2], -10.0f);
    EXPECT_EQ(v.mColor, 0x80402010u);  // full factor: alpha unchanged
    // (-0.5, -0.5) is at s 0.25, t 0.75; the rectangle doubles them.
    EXPECT_EQ(v.mU, 2048);
    EXPECT_EQ(v.mV, 6144);
    EXPECT_EQ(v.mValue, 0x8001u);
    EXPECT_EQ(v.mWord, 0x1234u);
    EXPECT_EQ(v.mByte, 72);
    // No second texture yet: bytes 24-30 are zeros.
    EXPECT_EQ(std::vector<s8>(v.mNormal, v.mNormal + 3), (std::vector<s8>{0, 0, 0}));
    EXPECT_EQ(v.mHanded, 0u);

    // A polygon with a second texture writes normals and tangents from then on.
    const u32 second = addPolygon(t0, t1, 0xFF000000);
    mpUnit->setTangentFlags(second, 1, 1);
    mpUnit->draw(mDraw);
    ASSERT_EQ(tagCount(), 3u);
    bool sawSecond = false;
    for (u32 i = 1; i < 3; ++i) {
        const uAdhesion::Vertex w = vertex(i, 0);
        if (w.mColor != 0xFF000000u) continue;
        sawSecond = true;
        EXPECT_EQ(std::vector<s8>(w.mNormal, w.mNormal + 3), (std::vector<s8>{0, 0, 127}));
        EXPECT_EQ(w.mTangent[0], -127);  // the projector's x axis, negated
        EXPECT_EQ(w.mHanded, 1u);
    }
    EXPECT_TRUE(sawSecond);
}

TEST_F(AdhesionDrawTest, TheFactorScalesAlphaAndAZeroAlphaRecordsNothing) {
    addPolygon(nullptr, nullptr, 0xC8FFFFFF);
    mpUnit->drawTriangles(mDraw, 0);
    EXPECT_EQ(tagCount(), 0u);
    mpUnit->drawTriangles(mDraw, 128);
    ASSERT_EQ(tagCount(), 1u);
    EXPECT_EQ(vertex(0, 0).mColor >> 24, 100u);
}

TEST_F(AdhesionDrawTest, PatchBitsChooseKind19AndTheExtraBlockIsHandedOn) {
    const u32 index = addPolygon(nullptr, nullptr, 0xFFFFFFFF);
    mpUnit->setStateKey(index, uAdhesion::STATE_PATCH_BITS | 0x20);
    mpUnit->mExtra.mEnable = true;
    mpUnit->mExtra.mMode = 2;
    mpUnit->draw(mDraw);
    ASSERT_EQ(tagCount(), 1u);
    EXPECT_EQ(tag(0).mStateWord & 0x1F, uAdhesion::KIND_PATCH);
    EXPECT_EQ(tag(0).mIndexCount, 3u);
    const auto* extra = static_cast<const f32*>(mpPrim->mpParams[6]);
    ASSERT_NE(extra, nullptr);
    u32 mode;
    std::memcpy(&mode, &extra[2], 4);
    EXPECT_EQ(std::vector<f32>({extra[0], extra[1], extra[3], extra[4], extra[5]}),
              (std::vector<f32>{0.0f, 1.0f, 0.2126f, 0.7152f, 0.0722f}));
    EXPECT_EQ(mode, 2u);
    // The patch's state word asks for the constant snapshot (bit 59).
    EXPECT_NE(tag(0).mpParams, nullptr);
}

}  // namespace
