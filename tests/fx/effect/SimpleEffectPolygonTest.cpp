// The polygon routines of the simple effect (2, 3 and their distance-fade
// forms 8, 9) write one tag of four corner vertices per particle: the
// corners of the quad builder around the particle (turned by the camera in
// the view-facing forms), the texture rectangle's corners, the colour
// (faded by the distance), the value, the factor and the VB byte.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rVertices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/HeadlessRender.h"

namespace {

struct PolygonTestDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using PolygonOwned = std::unique_ptr<T, PolygonTestDeleter>;

constexpr u32 kPolygonColour = 0xFF204080u;
constexpr f32 kPolygonHalfWidth = 1.5f;
constexpr f32 kPolygonHalfHeight = 0.5f;
// The one vertex, sqrt(5) from the camera at the origin.
constexpr std::array<float, 4> kPolygonVertex = {1.0f, 2.0f, 0.0f, 1.0f};

struct PolygonVertex {
    f32 mPos[3];
    u32 mColour;
    s16 mU, mV;
    u16 mValue, mFactor;
    u8 mTail[8];
};
static_assert(sizeof(PolygonVertex) == 32);

template <class T>
bool polygonLoad(T& resource, std::vector<uint8_t> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// A polygon entry (type 2) of shape 3 in plane 4 (corners (0, 2h), (2w, 2h),
// (0, 0), (2w, 0) in x and y), facing the view with axis type 1 when asked,
// with the distance fade of the four band distances when given.
nEffectFixture::Entry polygonEntry(bool view, const std::array<f32, 4>* band = nullptr) {
    nEffectFixture::Entry entry;
    entry.type = 2;
    entry.common = nEffectFixture::commonBlock(4, 1);
    nEffectFixture::Block type(0x300);
    type.u8(3, 1).u32(0x0C, 5).u32(0x48, kPolygonColour).u32(0x4C, kPolygonColour).f32(0x28, 1.0f);
    type.f32(0x2C0, kPolygonHalfWidth).f32(0x2C8, kPolygonHalfHeight);
    type.u32(0x2A0, 3u << 16 | 4u | (view ? 1u << 20 : 0u));
    for (u32 i = 0; i < 4; ++i) type.f32(0x2E0 + 4 * i, 1.0f);
    if (band != nullptr) {
        nEffectFixture::Block fade(32);
        fade.u32(0, 1u << 29).f32(16, (*band)[0]).f32(20, (*band)[1]).f32(24, (*band)[2]).f32(28, (*band)[3]);
        type.u32(0, 1u << 16).link(0x3E, fade);
    }
    entry.typeBlock = type;
    return entry;
}

// A render frame with the primitive context bound to a camera at the
// origin whose inverse view turns x onto y (a quarter turn about z).
class SimpleEffectPolygonTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        render().beginFrame();
        mpPrim = mPrimitives.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mPrimitives.beginFrame();
        ASSERT_EQ(mPrimitives.beginContexts(mDraw, nullptr, 0, 1), 0u);
        const f32 view[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const f32 projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 64, 64}, 1.0f);
        mpVertices.reset(kxNew<rVertices>());
        ASSERT_TRUE(polygonLoad(*mpVertices, nEffectFixture::writeVertices({kPolygonVertex})));
    }
    void TearDown() override {
        mpEffect.reset();
        mpList.reset();
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }
    // The tags one draw of the entry adds to the context.
    std::vector<nPrim::TagEntry> drawEntry(const nEffectFixture::Entry& entry) {
        nEffectFixture::List fixture;
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mpList.reset(kxNew<rEffectList>());
        EXPECT_TRUE(polygonLoad(*mpList, nEffectFixture::writeList(fixture)));
        const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0)).mBindFlags = 0;
        mpEffect.reset(uSimpleEffect::create());
        mpEffect->setCullingGroup(8);
        mpEffect->setEffectList(mpList.get());
        mpEffect->setVertices(mpVertices.get());
        mpEffect->move();
        const nPrim::TagEntry* before = mpPrim->mpTagList->mpEntryCursor;
        mpEffect->draw(mDraw);
        return {before, const_cast<const nPrim::TagEntry*>(mpPrim->mpTagList->mpEntryCursor)};
    }

    PolygonOwned<sEffect> mpSystem{kxNew<sEffect>()};
    sPrimitive mPrimitives;
    cDraw mDraw;
    cPrim* mpPrim = nullptr;
    PolygonOwned<rVertices> mpVertices;
    PolygonOwned<rEffectList> mpList;
    PolygonOwned<uSimpleEffect> mpEffect;
};

TEST_F(SimpleEffectPolygonTest, EachRoutineWritesTheQuadCornersTexturesAndColourOfTheParticle) {
    const f32 w = 2.0f * kPolygonHalfWidth, h = 2.0f * kPolygonHalfHeight;
    // Corners in the plane before any turn: (0, 2h), (2w, 2h), (0, 0), (2w, 0).
    const f32 plane[4][2] = {{0, h}, {w, h}, {0, 0}, {w, 0}};
    struct Case {
        bool view, fade;
        u32 routine, alpha;
    };
    const Case cases[] = {{false, false, 2, 255}, {true, false, 3, 255}, {false, true, 8, 127}, {true, true, 9, 127}};
    for (const Case& c : cases) {
        // Half way into the fade-in band at sqrt(5) for the fading forms.
        const std::array<f32, 4> band{0.0f, 2.0f * std::sqrt(5.0f), 1000.0f, 2000.0f};
        const std::vector<nPrim::TagEntry> tags = drawEntry(polygonEntry(c.view, c.fade ? &band : nullptr));
        ASSERT_EQ(mpEffect->getDrawRoutine(), c.routine);
        ASSERT_EQ(tags.size(), 1u) << c.routine;
        const nPrim::TagEntry& tag = tags[0];
        EXPECT_EQ(tag.mStateWord & 0x1F, 3u) << c.routine;
        EXPECT_EQ(tag.mVertexCount, 4u) << c.routine;
        EXPECT_EQ(tag.mIndexCount, 4u) << c.routine;
        PolygonVertex v[4];
        std::memcpy(v, tag.mpVertices, sizeof(v));
        for (int i = 0; i < 4; ++i) {
            // The view-facing forms turn the corner by the camera: (x, y) to (-y, x).
            const f32 x = c.view ? -plane[i][1] : plane[i][0];
            const f32 y = c.view ? plane[i][0] : plane[i][1];
            EXPECT_NEAR(v[i].mPos[0], kPolygonVertex[0] + x, 1e-5f) << c.routine << " corner " << i;
            EXPECT_NEAR(v[i].mPos[1], kPolygonVertex[1] + y, 1e-5f) << c.routine << " corner " << i;
            EXPECT_NEAR(v[i].mPos[2], kPolygonVertex[2], 1e-5f) << c.routine << " corner " << i;
            EXPECT_EQ(v[i].mColour, (kPolygonColour & 0xFFFFFFu) | c.alpha << 24) << c.routine << " corner " << i;
            // No pattern resource: the whole texture, left to right, top to bottom.
            EXPECT_EQ(v[i].mU, (i & 1) != 0 ? 4096 : 0) << c.routine << " corner " << i;
            EXPECT_EQ(v[i].mV, (i & 2) != 0 ? 4096 : 0) << c.routine << " corner " << i;
            EXPECT_EQ(v[i].mValue, 5u + 0x8000u) << c.routine << " corner " << i;
        }
    }
}

TEST_F(SimpleEffectPolygonTest, AParticleOutsideTheFadeBandsWritesNothing) {
    const std::array<f32, 4> band{10.0f, 20.0f, 1000.0f, 2000.0f};
    EXPECT_TRUE(drawEntry(polygonEntry(false, &band)).empty());
    EXPECT_EQ(mpEffect->getDrawRoutine(), 8u);
}

}  // namespace
