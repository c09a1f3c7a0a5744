// A generated list of one billboard entry (simple ballistic kind, fade
// mode 1) played on the headless device with the shader package the build
// writes: the frames a fixed orthographic camera captures after updates 1,
// 5 and 20 are compared with pictures computed from the particle's
// position, size, colour and fade over the background.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "platform/gpu/SwapChain.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/support/PrimitivePictureFixture.h"

namespace {

constexpr f32 kBillboardSpeed = 0.05f;  // world units along +x per update
constexpr f32 kBillboardSize = 2.0f;    // corners at +-1 world unit
constexpr u32 kBillboardBackground = 64;

// The fade of mode 1 with fade-in 4, hold 4 and fade-out 20 after
// `updates` updates (the birth frame's included).
f32 billboardFadeAfter(u32 updates) {
    if (updates < 4) return f32(updates + 1) / 5.0f;
    if (updates <= 8) return 1.0f;
    return f32(28 - updates) / 20.0f;
}

class BillboardPictureTest : public ParticleEntryFixture<cParticleGenerator> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        loadEntry(entry());  // one effect frame per update
        if (HasFatalFailure()) return;
        startUnit(true);
    }
    // One billboard entry: simple ballistic along +x, fade mode 1.
    virtual nEffectFixture::Entry entry() const {
        nEffectFixture::Entry entry;
        entry.type = 0;
        entry.aux = 0x10;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        nEffectFixture::Block type(624);
        // Alpha blending, a white colour pair.
        entry.typeBlock = type.u8(3, 1).f32(40, kBillboardSize).u32(72, 0xFFFFFFFFu).u32(76, 0xFFFFFFFFu);
        nEffectFixture::Block aux(48);
        entry.auxBlock = aux.u16(0, 4).u16(4, 4).u16(8, 20);
        nEffectFixture::Block motion = nEffectFixture::motionBlock();
        entry.motionBlock = motion.u32(0, 1u << 24).f32(40, kBillboardSpeed);
        return entry;
    }
    // The picture after `updates`: white at the fade's alpha blended over
    // the background inside the square, whose centre moved along +x, drawn
    // between the last two updates at the sub-frame fraction (the alpha in
    // 1/256 steps from the previous update's to the current one's). The
    // square spans the default 64-texel rectangle, 8 corner units of 4
    // texels: 8 x 4 x size / 64 world units either side.
    static std::vector<u8> expectedPicture(u32 updates, f32 subFrame, u32 subFrame256) {
        const auto alphaAfter = [](u32 u) { return s32((255u * u32(billboardFadeAfter(u) * 256.0f)) >> 8); };
        const s32 previous = alphaAfter(updates - 1), current = alphaAfter(updates);
        const u32 alpha = u32(previous + (((current - previous) * s32(subFrame256)) >> 8));
        const f32 a = f32(alpha) / 255.0f;
        const u8 inside = u8(std::lround(f32(kBillboardBackground) * (1.0f - a) + 255.0f * a));
        const f32 cx = 32.0f + 16.0f * kBillboardSpeed * (f32(updates - 1) + subFrame);
        const f32 half = 16.0f * (8.0f * 4.0f * kBillboardSize / 64.0f);
        return nParticleTest::rectPicture(cx - half, cx + half, 32.0f - half, 32.0f + half, inside);
    }
};

TEST_F(BillboardPictureTest, CapturedFramesShowTheMovingFadingBillboard) {
    u32 updates = 0;
    for (const u32 frame : {1u, 5u, 20u}) {
        while (updates < frame) {
            mpEffect->update();
            ++updates;
        }
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u) << frame;
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        nParticleTest::keepPicture(picture, "billboard_frame_" + std::to_string(frame) + ".png");
        nParticleTest::expectPictureNear(picture, expectedPicture(frame, mpGenerator->mSubFrame, mpGenerator->mSubFrame256),
                                         "frame " + std::to_string(frame));
    }
}

// A still billboard without fade that grows by 0.5 a frame from 2.5 and
// draws the colour it picked, one blend between red and blue: its pictures
// after updates 1 and 3 are squares of half width size / 2 world units
// (the size blended between the last two updates) in the picked colour.
constexpr f32 kGrowingBase = 2.5f;
constexpr f32 kGrowingRate = 0.5f;
constexpr u32 kGrowingRed = 0xFF0000FFu;
constexpr u32 kGrowingBlue = 0xFFFF0000u;

class BillboardGrowthPictureTest : public BillboardPictureTest {
protected:
    nEffectFixture::Entry entry() const override {
        nEffectFixture::Entry e = BillboardPictureTest::entry();
        e.aux = 0;
        nEffectFixture::Block type(624);
        // Alpha blending; growth base, growth rate, the rate's decay 1.
        e.typeBlock = type.u8(3, 1).f32(40, kGrowingBase).f32(48, kGrowingRate).f32(28, 1.0f).u32(72, kGrowingRed);
        e.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        return e;
    }
    // The colour the particle picked at birth.
    u32 pickedColour() const {
        return static_cast<const cBillboardRecord*>(mpGenerator->getLiveHead())->mBaseColor;
    }
    static std::vector<u8> growingPicture(u32 updates, u32 colour, f32 subFrame) {
        const f32 previous = kGrowingBase + kGrowingRate * f32(updates - 1);
        const f32 size = previous + kGrowingRate * subFrame;
        const f32 half = 16.0f * size / 2.0f;
        std::vector<u8> picture(size_t(kSize) * kSize * 4);
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
                const bool covered = std::fabs(px - 32.0f) < half && std::fabs(py - 32.0f) < half;
                u8* p = &picture[(size_t(y) * kSize + x) * 4];
                for (u32 c = 0; c < 3; ++c) p[c] = covered ? u8(colour >> (8 * c)) : u8(kBillboardBackground);
                p[3] = 255;
            }
        }
        return picture;
    }
};

TEST_F(BillboardGrowthPictureTest, CapturedFramesShowThePickedColourAndTheGrowingSize) {
    mpGenerator->mColorA1 = kGrowingRed;
    mpGenerator->mColorB1 = kGrowingBlue;
    mpGenerator->mFlags4 |= 0x1u;  // one random blend for all channels
    u32 updates = 0;
    u32 colour = 0;
    for (const u32 frame : {1u, 3u}) {
        while (updates < frame) {
            mpEffect->update();
            if (updates == 0) colour = pickedColour();
            ++updates;
        }
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u) << frame;
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        nParticleTest::keepPicture(picture, "billboard_growth_" + std::to_string(frame) + ".png");
        nParticleTest::expectPictureNear(picture, growingPicture(frame, colour, mpGenerator->mSubFrame),
                                         "frame " + std::to_string(frame));
    }
    EXPECT_NE(colour & 0xFFu, 0xFFu) << "the draw blends away from the first colour";
    EXPECT_EQ(colour & 0xFF00u, 0u) << "a blend of red and blue";
}

}  // namespace

namespace {

// Four billboards and a size billboard placed by hand in the generators of
// a two-entry list, drawn by the effect on the orthographic camera (16
// pixels a world unit, world (x, y) on pixel (32 + 16 x, 32 - 16 y)). A
// billboard without a pattern image spans the 64-texel default rectangle,
// 8 corner units: 8 x 4 x size / 64 world units either side; a size
// billboard's corners are trunc(raw size) >> 1 size units, one world unit
// each.
struct FamilyPictureSquare {
    f32 x, y, halfX, halfY;
    u32 colour;
};

class BillboardFamilyPictureTest : public ParticleEntryFixture<cParticleGenerator> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        nEffectFixture::List fixture;
        const std::vector<u8> types = entryTypes();
        for (const u8 type : types) {
            nEffectFixture::Entry entry;
            entry.type = type;
            entry.motion = 1;
            nEffectFixture::Block common = nEffectFixture::commonBlock(8, 0);
            entry.common = common.u32(0, 1).u32(4, 1).u32(8, 1u << 2);
            entry.typeBlock = type == 0    ? nEffectFixture::billboardKindBlock({})
                              : type == 19 ? nEffectFixture::stripBillboardKindBlock({})
                                           : nEffectFixture::sizeBillboardKindBlock({});
            entry.auxBlock = nEffectFixture::Block(48);
            entry.motionBlock = nEffectFixture::motionBlock();
            fixture.entries.push_back(entry);
        }
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpList = kxNew<rEffectList>();
        ASSERT_TRUE(nParticleTest::loadBytes(*mpList, mBytes));
        for (u32 i = 0; i < types.size(); ++i) {
            const_cast<rEffectList::EntryState*>(mpList->getEntryState(i))->mBindFlags &=
                ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
        }
        mpEffect = addUnit<uEffect>();
        mpEffect->startWithList(mpList, -1, -1);
        ASSERT_EQ(mpEffect->getGeneratorNum(), types.size());
        for (cParticleManager* g = mpEffect->getGeneratorList(); g != nullptr; g = g->mpNext) {
            auto* generator = static_cast<cParticleGenerator*>(g);
            generator->mUnitDrawMode = 0xFF;
            generator->mSubFrame = 1.0f;
            generator->mSubFrame256 = 256;
        }
    }
    // The list's entry types, one generator each, in draw order.
    virtual std::vector<u8> entryTypes() const { return {0, 20}; }
    template <class R>
    static R& place(cParticleManager* g, f32 x, f32 y, u32 colour) {
        auto& p = *static_cast<R*>(static_cast<cParticleGenerator*>(g)->takeFreeNode());
        p.mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT;
        p.mPos[0] = p.mPos[1] = {x, y, 0.0f, 0.0f};
        p.mColor[0] = p.mColor[1] = colour;
        p.mFactor88[0] = p.mFactor88[1] = 256;
        billboardDrawFlags(p) = 1u << 5;  // alpha blending
        return p;
    }
    static std::vector<u8> picture(const std::vector<FamilyPictureSquare>& squares) {
        std::vector<u8> out(size_t(kSize) * kSize * 4);
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                u8* p = &out[(size_t(y) * kSize + x) * 4];
                p[0] = p[1] = p[2] = u8(kBillboardBackground), p[3] = 255;
                const f32 wx = (f32(x) + 0.5f - 32.0f) / 16.0f, wy = (32.0f - f32(y) - 0.5f) / 16.0f;
                for (const FamilyPictureSquare& s : squares) {
                    if (std::fabs(wx - s.x) < s.halfX && std::fabs(wy - s.y) < s.halfY) {
                        for (u32 c = 0; c < 3; ++c) p[c] = u8(s.colour >> (8 * c));
                    }
                }
            }
        }
        return out;
    }
};

TEST_F(BillboardFamilyPictureTest, FourBillboardsAndASizeBillboardShowWhereTheirValuesPutThem) {
    cParticleManager* billboards = mpEffect->getGeneratorList();
    cParticleManager* sizes = billboards->mpNext;
    const FamilyPictureSquare expected[] = {
        {-1.0f, 1.0f, 0.5f, 0.5f, 0xFF0000FFu},   {1.0f, 1.0f, 0.25f, 0.25f, 0xFF00FF00u},
        {-1.0f, -1.0f, 0.75f, 0.75f, 0xFFFF0000u}, {1.25f, -1.25f, 0.5f, 0.5f, 0xFFFFFFFFu},
        {0.0f, 0.0f, 1.0f, 1.0f, 0xFF00FFFFu},
    };
    for (u32 i = 0; i < 4; ++i) {
        const FamilyPictureSquare& s = expected[i];
        auto& p = place<cBillboardRecord>(billboards, s.x, s.y, s.colour);
        const f32 shape[4] = {s.halfX * 2.0f, 0.0f, 1.0f, 0.0f};  // size, angle, vertex value, frame
        std::memcpy(p.mShape[0], shape, sizeof(shape));
        std::memcpy(p.mShape[1], shape, sizeof(shape));
    }
    auto& size = place<cSizeBillboardRecord>(sizes, 0.0f, 0.0f, expected[4].colour);
    size.mGrowth[0] = size.mGrowth[1] = 1.0f;
    const f32 raw[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    std::memcpy(size.mSize[0], raw, sizeof(raw));
    std::memcpy(size.mSize[1], raw, sizeof(raw));
    const std::vector<u8> frame = drawFrame();
    ASSERT_EQ(frame.size(), size_t(kSize) * kSize * 4);
    nParticleTest::keepPicture(frame, "billboard_family.png");
    // The size billboard's generator draws after the billboards': it lies on top.
    nParticleTest::expectPictureNear(frame, picture({expected[0], expected[1], expected[2], expected[3], expected[4]}),
                                     "frame 0");
}

}  // namespace

namespace {

// One strip of four points (the kind block's default count) a world unit
// apart along x with one sub-sprite in each gap, its colour running from
// red (colour A) to blue (colour B) with gradient mode 1: seven sprites of size 0.5 (8 x 4 x 0.5 / 64 = 0.25
// world units either side) at x = -1.5, -1, ... 1.5, point j of 0..3 at
// weight j / 3 and each sub-sprite halfway between its neighbours' colours.
constexpr f32 kStripPictureSize = 0.5f;
constexpr u32 kStripPictureRed = 0xFF0000FFu;
constexpr u32 kStripPictureBlue = 0xFFFF0000u;

class BillboardStripPictureTest : public BillboardFamilyPictureTest {
protected:
    std::vector<u8> entryTypes() const override { return {19}; }
    // Red and blue channels at blue weight w; green stays 0.
    static u32 stripColourAt(f32 w) {
        return 0xFF000000u | u32(std::lround(255.0f * w)) << 16 | u32(std::lround(255.0f * (1.0f - w)));
    }
};

TEST_F(BillboardStripPictureTest, AStripShowsItsPointsAndSubSpritesInTheGradientsColours) {
    auto& g = *static_cast<cParticleGenerator*>(mpEffect->getGeneratorList());
    auto& p = *static_cast<cBillboardStripRecord*>(g.takeFreeNode());
    p.mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT;
    p.mPos[0] = p.mPos[1] = {0.0f, 0.0f, 0.0f, 0.0f};
    p.mFactor88[0] = p.mFactor88[1] = 256;
    billboardDrawFlags(p) = 1u << 5;  // alpha blending
    p.mColorPairSlot[0][0] = p.mColorPairSlot[1][0] = kStripPictureRed;
    p.mColorPairSlot[0][1] = p.mColorPairSlot[1][1] = kStripPictureBlue;
    p.mStripInfo = 1u << 24;  // gradient mode 1
    p.mStripSubSprites = 1;
    const f32 shape[4] = {kStripPictureSize, 0.0f, 1.0f, 0.0f};  // size, angle, vertex value, frame
    std::memcpy(p.mShape[0], shape, sizeof(shape));
    std::memcpy(p.mShape[1], shape, sizeof(shape));
    // The point history: offsets from the particle's position, both slots alike.
    auto* history = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(&p) + g.mNodeBytes);
    for (u32 slot = 0; slot < 2; ++slot) {
        for (u32 j = 0; j < 4; ++j) history[slot * 4 + j] = {f32(j) - 1.5f, 0.0f, 0.0f, 0.0f};
    }
    const f32 half = 8.0f * 4.0f * kStripPictureSize / 64.0f;
    std::vector<FamilyPictureSquare> expected;
    for (u32 j = 0; j < 4; ++j) {
        expected.push_back({f32(j) - 1.5f, 0.0f, half, half, stripColourAt(f32(j) / 3.0f)});
        if (j < 3) expected.push_back({f32(j) - 1.0f, 0.0f, half, half, stripColourAt((f32(j) + 0.5f) / 3.0f)});
    }
    const std::vector<u8> frame = drawFrame();
    ASSERT_EQ(frame.size(), size_t(kSize) * kSize * 4);
    nParticleTest::keepPicture(frame, "billboard_strip.png");
    nParticleTest::expectPictureNear(frame, picture(expected), "frame 0");
}

}  // namespace
