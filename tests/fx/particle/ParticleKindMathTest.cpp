// The filter, light and model kinds' per-particle arithmetic on records
// laid out as those kinds keep them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/cEffectBlock.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/support/ParticlePictureSupport.h"

namespace {

// A kind block at body offset 16, fields written by offset.
struct KindBlock {
    std::vector<u8> mBody = std::vector<u8>(16 + 256, 0);
    KindBlock& u32At(u32 at, u32 v) {
        std::memcpy(mBody.data() + 16 + at, &v, 4);
        return *this;
    }
    KindBlock& color(u32 at, const KxVector4& c) {
        std::memcpy(mBody.data() + 16 + at, &c, 16);
        return *this;
    }
    KindBlock& f32At(u32 at, f32 v) {
        std::memcpy(mBody.data() + 16 + at, &v, 4);
        return *this;
    }
    cEffectBlock view() const { return cEffectBlock(mBody.data(), u32(mBody.size()), 16); }
};

void expectVector(const KxVector4& v, const KxVector4& e, const char* what) {
    EXPECT_FLOAT_EQ(v.x, e.x) << what;
    EXPECT_FLOAT_EQ(v.y, e.y) << what;
    EXPECT_FLOAT_EQ(v.z, e.z) << what;
    EXPECT_FLOAT_EQ(v.w, e.w) << what;
}

cFilterParticle filterParticle(u32 motionFlags = 0) {
    cFilterParticle p{};
    p.mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT;  // current slot 1, previous 0
    p.mMode = motionFlags;
    return p;
}

const KxVector4 kColor{2.0f, 1.0f, 0.5f, 0.8f};

}  // namespace

TEST(particleFilterResolveColor, SplitsChromaAndIntensityAndTakesEitherFromTheParticle) {
    struct Case {
        const char* what;
        u32 motionFlags;
        KxVector4 expected;
    };
    const Case cases[] = {
        {"no switch: unchanged", 0, kColor},
        {"bit 1: intensity from the factor", 2, {3.0f, 1.5f, 0.75f, 0.8f}},
        {"bit 0: colour from the particle", 1, {2.0f, 0.0f, 0.4f, 1.0f}},
    };
    for (const Case& c : cases) {
        cFilterParticle p = filterParticle(c.motionFlags);
        p.mFactor = 3.0f;
        p.mFilterColor = 255u | 0u << 8 | 51u << 16 | 255u << 24;
        expectVector(particleFilterResolveColor(p, kColor), c.expected, c.what);
    }
}

TEST(particleFilterVectors, FadeEachFilterTowardItsNeutralValueByTheWeight) {
    struct Case {
        const char* what;
        KxVector4 (*vector)(const cFilterParticle&, const cEffectBlock&, f32);
        u32 at;  // where the block colour lies
        KxVector4 color;
        u32 word96, mode128;
        f32 t;
        KxVector4 expected;
    };
    const KxVector4 grey{1.0f, 0.5f, 0.5f, 0.0f};
    const Case cases[] = {
        {"god rays, t 0.5", particleFilterGodRaysVector, 144, kColor, 0, 0, 0.5f, {0.75f, 0.375f, 0.1875f, 0.4f}},
        {"god rays, t 1: the colour", particleFilterGodRaysVector, 144, kColor, 0, 0, 1.0f, kColor},
        {"bloom, t 0.5", particleFilterBloomVector, 96, kColor, 0, 0, 0.5f, {0.75f, 0.375f, 0.1875f, 0.4f}},
        {"correction mode 0", particleFilterColorCorrectionVector, 96, grey, 0, 0, 0.7f, {0.5f, 0.5f, 0.5f, 0.0f}},
        {"correction mode 3, t 0", particleFilterColorCorrectionVector, 96, grey, 0, 3, 0.0f, {0.5f, 0.5f, 0.5f, 0.0f}},
        {"correction mode 8, t 0", particleFilterColorCorrectionVector, 96, grey, 0, 8, 0.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
        {"correction mode 1, t 0.5", particleFilterColorCorrectionVector, 96, grey, 0, 1, 0.5f, {0.5f, 0.25f, 0.25f, 0.0f}},
        {"blur fading toward 1, t 0", particleFilterBlurVector, 128, kColor, 1u << 24, 0, 0.0f, {1.0f, 1.0f, 1.0f, 0.8f}},
        {"blur fading toward 0, t 0", particleFilterBlurVector, 128, kColor, 1u << 24 | 1, 0, 0.0f, {0.0f, 0.0f, 0.0f, 0.8f}},
        {"blur without fade", particleFilterBlurVector, 128, kColor, 1u << 25, 0, 0.5f, {2.0f, 1.0f, 0.5f, 0.4f}},
    };
    for (const Case& c : cases) {
        KindBlock block;
        block.u32At(96, c.word96).color(c.at, c.color).u32At(128, c.mode128);
        if (c.at == 128) block.color(128, c.color);
        expectVector(c.vector(filterParticle(), block.view(), c.t), c.expected, c.what);
    }
}

TEST(particleFilterRange, GrowsFromThePreviousSlotNeverBelowZeroNorItsEndBelowItsStart) {
    KindBlock block;
    block.u32At(64, 1u << 9 | 2).f32At(80, 1.0f).f32At(84, 1.5f).f32At(88, -2.0f).f32At(92, -1.0f);
    block.color(144, kColor);
    cFilterParticle p = filterParticle();
    particleFilterInitGodRays(p, block.view(), 0.5f);
    EXPECT_EQ(p.mFilterRange[0].mStart, 1.0f);
    EXPECT_EQ(p.mFilterWeight[0], 0.5f);
    expectVector(p.mFilterVector[0], {0.75f, 0.375f, 0.1875f, 0.4f}, "both slots at birth");
    particleFilterUpdateGodRays(p, block.view(), 1.0f);
    EXPECT_EQ(p.mFilterRange[1].mStart, 0.0f) << "1 - 2 is held at 0";
    EXPECT_EQ(p.mFilterRange[1].mEnd, 0.5f);
    EXPECT_EQ(p.mFilterWeight[1], 1.0f);
    EXPECT_EQ(p.mFilterWeight[0], 0.5f) << "the previous slot keeps the last step";
    expectVector(p.mFilterVector[1], kColor, "the current slot at t 1");
    block.f32At(92, -5.0f);
    particleFilterAdvanceRange(p, block.view(), 1.0f);
    EXPECT_EQ(p.mFilterRange[1].mEnd, 0.0f) << "an end below the new start is raised to it";
    // The blur's extra value scales with the weight when bit 26 asks.
    KindBlock blur;
    blur.u32At(96, 1u << 26).f32At(108, 4.0f);
    cFilterParticle b = filterParticle();
    particleFilterInitBlur(b, blur.view(), 0.25f);
    EXPECT_EQ(b.mFilterRange[0].mExtra, 1.0f);
    particleFilterUpdateBlur(b, blur.view(), 0.5f);
    EXPECT_EQ(b.mFilterRange[1].mExtra, 2.0f);
}

TEST(particleInitLightUnitMode, TakesTheTypeAndTheUnitsModeValueAndSwitch) {
    struct Case {
        u32 flags;
        u32 mode;
        f32 value;
        u8 lightSwitch;
    };
    const Case cases[] = {{1u << 4 | 1u << 1, 72, 1.0f, 1}, {1u << 1, 66, 0.0f, 0}, {0, 72, 0.0f, 0}};
    for (const Case& c : cases) {
        KindBlock block;
        block.u32At(64, c.flags).u32At(68, 1u << 8);
        cLightParticle p{};
        particleInitLightUnitMode(p, block.view());
        EXPECT_EQ(p.mLightType, 1u);
        EXPECT_EQ(p.mLightUnitMode, c.mode) << c.flags;
        EXPECT_EQ(p.mLightUnitValue, c.value) << c.flags;
        EXPECT_EQ(p.mLightUnitSwitch, c.lightSwitch) << c.flags;
    }
}

namespace {

// A model particle with room for a main and three extra scroll records
// after it: main at slot offsets (0.1, 0.2) / (0.3, 0.4), extra i at
// 0.5 + 0.25 i in u.
struct ModelRecord {
    struct alignas(16) Storage {
        cModelParticle mParticle;
        f32 mRecords[4][8];
    } mStorage{};
    cModelParticle& p = mStorage.mParticle;
    ModelRecord(u32 extras, u32 mainAt) {
        p.mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT;
        p.mMode = 1u << 4;  // the current slot alone
        const auto at = u16(reinterpret_cast<const u8*>(mStorage.mRecords) - reinterpret_cast<const u8*>(&p));
        p.mUvScrollOffset = at;
        p.mExtraUvScrollOffset = u16(at + 32);
        p.mLayerConfig = extras << 8 | mainAt << 10;
        const f32 main[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        std::memcpy(mStorage.mRecords[0], main, sizeof(main));
        for (u32 i = 0; i < 3; ++i) mStorage.mRecords[1 + i][2] = 0.5f + 0.25f * f32(i);
    }
};

}  // namespace

TEST(particleCollectLayerUvs, ListsThePatternOffsetOrEachLayersScrollInTheMainLayersPlace) {
    // Without scrolling: the pattern offset d on the masked layers.
    std::vector<uint8_t> bytes = nEffectFixture::gridAnim2x2();
    rEffectAnim anim;
    ASSERT_TRUE(nParticleTest::loadBytes(anim, bytes));
    ModelRecord patterned(0, 0);
    patterned.p.mUvScrollOffset = 0;
    patterned.p.mLayerPatternMask = 0b0101;
    patterned.p.mPatternFrame[0] = patterned.p.mPatternFrame[1] = 3.0f;  // pattern 0's last cell
    cLayerUvList list;
    particleCollectLayerUvs(patterned.p, list, &anim, 0.5f);
    ASSERT_EQ(list.mCount, 4u);
    const f32 expected[4][2] = {{0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f}, {0, 0}};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(list.mUv[i][0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(list.mUv[i][1], expected[i][1]) << i;
    }
    struct Case {
        const char* what;
        u32 extras, mainAt;
        std::vector<f32> us;  // the listed u offsets
    };
    const Case cases[] = {
        {"main first", 2, 0, {0.3f, 0.5f, 0.75f}},
        {"two extras, main at 2: extra 1, extra 0, main", 2, 2, {0.75f, 0.5f, 0.3f}},
        {"main at 1 without extras: nothing", 0, 1, {}},
        {"main past the extras takes the last place", 1, 3, {0.5f, 0.3f}},
    };
    for (const Case& c : cases) {
        ModelRecord r(c.extras, c.mainAt);
        cLayerUvList uvs;
        particleCollectLayerUvs(r.p, uvs, nullptr, 0.5f);
        ASSERT_EQ(uvs.mCount, c.us.size()) << c.what;
        for (u32 i = 0; i < uvs.mCount; ++i) EXPECT_FLOAT_EQ(uvs.mUv[i][0], c.us[i]) << c.what << " " << i;
    }
}

TEST(particleLayerUvCurrent, WrapsEachComponentByWholeNumbersIntoMinusOneToOne) {
    const f32 record[4] = {1.5f, -1.5f, 2.5f, 0.25f};
    const f32 none[2] = {0.0f, 0.0f};
    f32 out[2];
    particleLayerUvCurrent(record, 0, none, out);
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    particleLayerUvCurrent(record, 1, none, out);
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
}
