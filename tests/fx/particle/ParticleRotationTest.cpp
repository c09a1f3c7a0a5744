#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/effectRandomTables.h"

// A generator kind that draws nothing, for the per-node animation steps.
class cRotationTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cRotationTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cRotationTestKind, cParticleGenerator, 0);

namespace {

using nEffectFixture::curveBlock;
using nEffectFixture::floatKey;
using nEffectFixture::vectorKey;

struct RotationDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

// The type block starts 16 bytes into the body; curves follow at 256.
constexpr u32 kTypeStart = 16;
constexpr u32 kRotationCurveAt = 256;
constexpr u32 kGrowthCurveAt = 320;
constexpr u32 kScrollCurveAt = 384;
constexpr u32 kScrollBlockAt = 96;
// The scroll area lies after the rotation node's members.
constexpr u32 kScrollAreaAt = 160;
constexpr u32 kHeld = 0x8;
constexpr u32 kBounced = 0x2000;

class ParticleRotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        mBody.assign(kTypeStart + 512, 0);
        // A vector curve rising from (0, 0, 0) to (10, 20, 30) over ten frames
        // of age, and float curves rising from 0 to 10.
        place(kRotationCurveAt, curveBlock(0, {vectorKey(0, {0, 0, 0, 0, 0, 0}), vectorKey(10, {10, 0, 20, 0, 30, 0})}));
        place(kGrowthCurveAt, curveBlock(0, {floatKey(0, 0, 0), floatKey(10, 10, 0)}));
        place(kScrollCurveAt, curveBlock(0, {floatKey(0, 0, 0), floatKey(10, 10, 0)}));
        typeU16(58, kGrowthCurveAt);
        typeF32(28, 0.5f);  // growth rate decay
        mpGenerator.reset(kxNew<cRotationTestKind>());
        mpGenerator->mCapacity = 4;
        ASSERT_TRUE(mpGenerator->computeBufferLayout(sizeof(cParticleRotationNode) + 32, 0));
        mBuffer.assign(mpGenerator->mBufferSize / 16 + 1, {});
        mpGenerator->setParticleBuffer(mBuffer.data());
        bindType();
    }
    void place(u32 at, const nEffectFixture::Block& block) {
        std::memcpy(mBody.data() + kTypeStart + at, block.bytes().data(), block.bytes().size());
    }
    void typeU16(u32 at, u16 v) { std::memcpy(mBody.data() + kTypeStart + at, &v, 2); }
    void typeU32(u32 at, u32 v) { std::memcpy(mBody.data() + kTypeStart + at, &v, 4); }
    void typeF32(u32 at, f32 v) { std::memcpy(mBody.data() + kTypeStart + at, &v, 4); }
    void bindType() { mpGenerator->mDrawParam = cEffectBlock(mBody.data(), u32(mBody.size()), kTypeStart); }
    // A node whose current slot is 1 and previous slot 0, aged `age`.
    cParticleRotationNode& node(u32 mode, u32 frameFlags = 0, u32 age = 5) {
        auto* n = static_cast<cParticleRotationNode*>(mpGenerator->takeFreeNode());
        n->mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_IN_USE | frameFlags;
        n->mMode = mode;
        n->mAge = age;
        std::memset(mpGenerator->getMotionRecord(n->mIndex), 0, mpGenerator->mMotionBytes);
        return *n;
    }
    f32* scrollArea(cParticleNodeBase& n) {
        return reinterpret_cast<f32*>(reinterpret_cast<u8*>(&n) + kScrollAreaAt);
    }

    std::unique_ptr<cRotationTestKind, RotationDeleter> mpGenerator;
    std::vector<u8> mBody;
    std::vector<KxVector4> mBuffer;
};

TEST_F(ParticleRotationTest, RotationSpinsByItsDecayingSpeedFollowsItsCurveOrIsHeldForGood) {
    cParticleGenerator& g = *mpGenerator;
    struct Case {
        const char* what;
        u32 mode, flags;
        bool mirrored;
        KxVector3 expected, speedAfter;
        u32 modeAfter;
    };
    const u32 spin = cParticleGenerator::NODE_SPIN;
    const u32 curve = cParticleGenerator::NODE_ROTATION_CURVE;
    const Case cases[] = {
        {"spin", spin, 0, false, {1.5f, 2.5f, 3.5f, 0}, {0.5f, 1.0f, 1.5f, 0}, spin},
        {"a bounce damps by the restitution too", spin, kBounced, false, {1.5f, 2.5f, 3.5f, 0}, {0.25f, 0.5f, 0.75f, 0},
         spin},
        {"a mirrored joint leaves spins alone", spin, 0, true, {1.5f, 2.5f, 3.5f, 0}, {0.5f, 1.0f, 1.5f, 0}, spin},
        {"curve at age 5", curve, 0, false, {5, 10, 15, 0}, {1, 2, 3, 0}, curve},
        {"a mirrored joint negates the curve's y and z", curve, 0, true, {5, -10, -15, 0}, {1, 2, 3, 0}, curve},
        {"held", spin | curve | 0x100, kHeld, false, {0.5f, 0.5f, 0.5f, 0}, {1, 2, 3, 0}, 0x100},
    };
    for (const Case& c : cases) {
        g.mNodeInitWord = c.mirrored ? cParticleGenerator::NODE_MIRRORED : 0;
        cParticleRotationNode& n = node(c.mode, c.flags);
        n.mRotation[0] = {0.5f, 0.5f, 0.5f, 0};
        n.mRotation[1] = {9, 9, 9, 0};
        const f32 speeds[3] = {1, 2, 3};
        std::memcpy(n.mAngularSpeed, speeds, sizeof(speeds));
        g.getMotionRecord(n.mIndex)->mRestitution = 0.5f;
        g.updateParticleRotation(&n, kRotationCurveAt, 0.5f);
        EXPECT_NEAR(n.mRotation[1].x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(n.mRotation[1].y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(n.mRotation[1].z, c.expected.z, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(n.mAngularSpeed[0], c.speedAfter.x) << c.what;
        EXPECT_FLOAT_EQ(n.mAngularSpeed[2], c.speedAfter.z) << c.what;
        EXPECT_EQ(n.mMode, c.modeAfter) << c.what;
        g.freeParticle(&n);
    }
    // Once held, later updates without the flag keep the rotation too.
    g.mNodeInitWord = 0;
    cParticleRotationNode& n = node(spin, kHeld);
    n.mRotation[0] = {0.5f, 0.5f, 0.5f, 0};
    n.mAngularSpeed[0] = 1.0f;
    g.updateParticleRotation(&n, 0, 1.0f);
    n.mFlags &= ~kHeld;
    n.mRotation[0] = n.mRotation[1];
    g.updateParticleRotation(&n, 0, 1.0f);
    EXPECT_FLOAT_EQ(n.mRotation[1].x, 0.5f) << "held for the rest of the life";
}

TEST_F(ParticleRotationTest, GrowthFollowsItsCurveOrRateAndStopsAtTheFloor) {
    cParticleGenerator& g = *mpGenerator;
    struct Case {
        const char* what;
        u32 mode;
        f32 previous, rate, floor;
        bool answer;
        f32 grown, rateAfter;
    };
    const u32 rate = cParticleGenerator::NODE_GROWTH_RATE;
    const u32 curve = cParticleGenerator::NODE_GROWTH_CURVE;
    const Case cases[] = {
        {"rate", rate, 1.0f, 0.5f, 0.0f, true, 1.5f, 0.25f},
        {"a rate that falls below the floor stores the floor", rate, 1.0f, -0.75f, 0.5f, false, 0.5f, -0.375f},
        {"exactly at the floor", rate, 1.0f, -0.5f, 0.5f, true, 0.5f, -0.25f},
        {"curve at age 5", curve, 1.0f, 0.0f, 0.0f, true, 5.0f, 0.0f},
        {"a curve below the floor still answers true", curve, 1.0f, 0.0f, 7.0f, true, 7.0f, 0.0f},
        {"neither keeps the value", 0, 1.0f, 0.5f, 3.0f, true, 9.0f, 0.5f},
    };
    for (const Case& c : cases) {
        cParticleRotationNode& n = node(c.mode);
        n.mGrowth[0] = c.previous;
        n.mGrowth[1] = 9.0f;
        n.mGrowthRate = c.rate;
        EXPECT_EQ(g.updateParticleGrowth(&n, c.floor), c.answer) << c.what;
        EXPECT_FLOAT_EQ(n.mGrowth[1], c.grown) << c.what;
        EXPECT_FLOAT_EQ(n.mGrowthRate, c.rateAfter) << c.what;
        g.freeParticle(&n);
    }
}

TEST_F(ParticleRotationTest, TextureScrollWrapsBothSlotsOnlyPastTheSameBound) {
    cParticleGenerator& g = *mpGenerator;
    struct Case {
        const char* what;
        u32 mode;
        u32 addWord;
        f32 previous, speed;
        f32 current, previousAfter;
    };
    const u32 speed = cParticleGenerator::NODE_SCROLL_U;
    const u32 curve = cParticleGenerator::NODE_SCROLL_U_CURVE;
    const Case cases[] = {
        {"speed", speed, 0, 1.0f, 0.5f, 1.5f, 1.0f},
        {"a previous value of exactly 2 is not wrapped", speed, 0, 2.0f, 0.5f, 2.5f, 2.0f},
        {"exactly -2 is not wrapped", speed, 0, -2.0f, -0.5f, -2.5f, -2.0f},
        {"both past 2 wrap together", speed, 0, 2.5f, 0.5f, 1.0f, 0.5f},
        {"both past -2 wrap together", speed, 0, -2.5f, -0.5f, -1.0f, -0.5f},
        {"a curve without the add word is never wrapped", curve, 0, 2.5f, 0.0f, 5.0f, 2.5f},
        {"a curve with the add word adds and wraps", curve, 1, 2.5f, 0.0f, 5.5f, 0.5f},
    };
    typeU32(kScrollBlockAt + 48, kScrollCurveAt);
    for (const Case& c : cases) {
        typeU32(kScrollBlockAt + 56, c.addWord);
        cParticleRotationNode& n = node(c.mode);
        f32* area = scrollArea(n);
        const f32 values[8] = {c.previous, 0.25f, 7.0f, 0.25f, c.speed, 0.0f, 0.0f, 0.5f};
        std::memcpy(area, values, sizeof(values));
        g.updateParticleUvScroll(&n, kScrollBlockAt, kScrollAreaAt);
        EXPECT_FLOAT_EQ(area[2], c.current) << c.what;
        EXPECT_FLOAT_EQ(area[0], c.previousAfter) << c.what;
        EXPECT_FLOAT_EQ(area[3], 0.25f) << "v has no mode: " << c.what;
        if (c.mode == speed) {
            EXPECT_FLOAT_EQ(area[4], c.speed * 0.5f) << "the speed decays: " << c.what;
        }
        g.freeParticle(&n);
    }
    // An area past the node's stride is never written.
    cParticleRotationNode& n = node(speed);
    const u32 past = g.mNodeStride - 16;
    f32* area = reinterpret_cast<f32*>(reinterpret_cast<u8*>(&n) + past);
    const f32 before = area[2];
    g.updateParticleUvScroll(&n, kScrollBlockAt, past);
    EXPECT_EQ(area[2], before);
}

}  // namespace

namespace {

TEST_F(ParticleRotationTest, ColourPicksBlendOrChooseBetweenThePairsColours) {
    cParticleGenerator& g = *mpGenerator;
    struct Case {
        const char* what;
        u32 mode;  // mFlags4 bits 0-7
        u32 a, b;
        u32 draws;  // random numbers the pick takes
    };
    const Case cases[] = {
        {"no blend, bit 5 clear: the first colour", 0x00, 0x11223344u, 0x55667788u, 0},
        {"no blend, bit 5: either colour", 0x20, 0x11223344u, 0x55667788u, 1},
        {"one blend for all channels", 0x01, 0xFF00C800u, 0x00FF6400u, 1},
        {"one blend per channel", 0x11, 0xFF00C800u, 0x00FF6400u, 4},
        {"equal colours stay", 0x11, 0x80402010u, 0x80402010u, 4},
    };
    for (const Case& c : cases) {
        g.mFlags4 = c.mode;
        g.mColorA1 = c.a;
        g.mColorB1 = c.b;
        for (u32 seed = 0; seed < 64; ++seed) {
            g.mRandomCounter2 = seed;
            u32 expected = c.a;
            if ((c.mode & 0xF) != 0) {
                // t = trunc(r * 256); the first per-channel draw is the highest channel's.
                expected = 0;
                for (u32 ch = 0; ch < 4; ++ch) {
                    const u32 draw = (c.mode & 0x10) != 0 ? seed + 4 - ch : seed + 1;
                    const s32 t = s32(effectRandomTables.mFloat[draw & 0xFFF] * 256.0f);
                    const s32 from = s32(c.a >> (8 * ch) & 0xFF), to = s32(c.b >> (8 * ch) & 0xFF);
                    expected |= (u32(from + ((to - from) * t >> 8)) & 0xFF) << (8 * ch);
                }
            } else if ((c.mode & 0x20) != 0) {
                expected = (effectRandomTables.mInteger[(seed + 1) & 0xFFF] & 1u) != 0 ? c.a : c.b;
            }
            u32 out = 0;
            EXPECT_EQ(g.pickColor1(out), expected) << c.what << " seed " << seed;
            EXPECT_EQ(out, expected) << c.what;
            EXPECT_EQ(g.mRandomCounter2, seed + c.draws) << c.what;
        }
    }
    // Pair 2 is read by the second pick; 200 to 100 at t = 128 gives 150.
    g.mFlags4 = 0x01;
    g.mColorA2 = 200;
    g.mColorB2 = 100;
    for (u32 seed = 0; seed < 4096; ++seed) {
        if (s32(effectRandomTables.mFloat[(seed + 1) & 0xFFF] * 256.0f) != 128) continue;
        g.mRandomCounter2 = seed;
        u32 out = 0;
        EXPECT_EQ(g.pickColor2(out) & 0xFFu, 150u);
        return;
    }
    ADD_FAILURE() << "no draw gives t = 128";
}

}  // namespace
