// Material animation: copying clip blocks, evaluating every track kind and
// interpolation, procedural waves, time wrap, slot assignment, and the
// animated constant buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <cmath>

#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"
#include "render/support/DrawContextFixture.h"
#include "render/support/MaterialBlocks.h"

namespace {

using nDraw::Animation;
using nDraw::Material;
using nMaterialTest::Clip;
using nMaterialTest::ClipBlock;
using nMaterialTest::descriptorOf;
using nMaterialTest::keysOf;
using nMaterialTest::ParameterBlock;
using nMaterialTest::Track;
using nMaterialTest::waveOf;

constexpr u32 kBlock = 0x222;

class AnimationTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mMaterial.emplace();
        ParameterBlock block;
        block.addConstants(kBlock, std::vector<f32>(44, 0.0f));
        ASSERT_TRUE(block.buildInto(*mMaterial));
    }
    void TearDown() override {
        mMaterial->attachAnimation(nullptr);
        mMaterial->releaseParameters();
        mMaterial.reset();
        DrawContextTest::TearDown();
    }
    // Plays `clips` from slot 0 (clip 0) and answers element `element` at time `t`.
    f32 valueAt(const std::vector<Clip>& clips, f32 t, u32 element = 0) {
        ClipBlock block(clips);
        Animation* set = nDraw::allocate<Animation>(block.data(), block.size());
        mMaterial->attachAnimation(set);
        set->release();
        mMaterial->setAnimation(0, 0);
        mMaterial->updateAnimation(t);
        mMaterial->updateAnimation(0.0f);
        return mMaterial->getConstantData(kBlock)[element];
    }
    static Clip clipOf(Track track, u32 duration = 100, bool loop = false) {
        return Clip{duration, loop, false, "clip", {}, {std::move(track)}};
    }
    f32* data() { return mMaterial->getConstantData(kBlock); }

    std::optional<Material> mMaterial;
};

TEST_F(AnimationTest, ProceduralWavesGiveTheirPhases) {
    struct Case {
        const char* what;
        u32 curve, wave, period;
        f32 argument, t, expected;
    };
    const Case cases[] = {
        {"triangle at 5", 1, 1, 20, 0, 5, 0.5f},     {"triangle at 10", 1, 1, 20, 0, 10, 1.0f},
        {"triangle at 15", 1, 1, 20, 0, 15, 0.5f},   {"triangle at 0", 1, 1, 20, 0, 0, 0.0f},
        {"saw at 5", 1, 0, 20, 0, 5, 0.25f},         {"reverse saw at 5", 1, 2, 20, 0, 5, 0.75f},
        {"power 2 of triangle at 5", 2, 1, 20, 2, 5, 0.25f},
        {"sine of saw at 5", 3, 0, 20, 1, 5, 1.0f},  {"period 1 is constant", 1, 1, 1, 0, 5, 0.25f},
        {"period 0 is constant", 1, 0, 0, 0, 5, 0.25f}, {"curve 9 is constant", 9, 1, 20, 0, 5, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u32> wave = waveOf(c.curve, c.wave, c.period, 0.25f, 1.25f, c.argument);
        const f32 value = valueAt({clipOf(Track{kBlock, 4, 0, descriptorOf(1, 1, 0), 1, wave})}, c.t);
        const f32 expected = c.period < 2 || c.curve > 4 ? c.expected : 0.25f + c.expected;
        EXPECT_NEAR(value, expected, 1e-5f);
    }
}

TEST_F(AnimationTest, ProceduralComponentsFillAVectorOrTwoUvRows) {
    std::vector<u32> keys;
    for (f32 to : {1.0f, 2.0f, 3.0f, 4.0f}) {
        const std::vector<u32> wave = waveOf(1, 0, 10, 0, to, 0);  // saw: phase 0.5 at 5
        keys.insert(keys.end(), wave.begin(), wave.end());
    }
    valueAt({clipOf(Track{kBlock, 4, 0, descriptorOf(1, 4, 4), 4, keys})}, 5);
    EXPECT_EQ((std::vector<f32>(data() + 4, data() + 8)), (std::vector<f32>{0.5f, 1, 1.5f, 2}));
    valueAt({clipOf(Track{kBlock, 4, 0, descriptorOf(2, 4, 20), 4, keys})}, 5);
    EXPECT_EQ((std::vector<f32>(data() + 20, data() + 28)), (std::vector<f32>{1.5f, 0, 0, 0.5f, 0, 2, 0, 1}));
}

TEST_F(AnimationTest, KeyedTracksInterpolateAsTheirFlagsSay) {
    struct Case {
        const char* what;
        u32 interpolation;
        std::vector<u32> keys;
        u32 keyCount;
        u32 duration;
        bool loop;
        f32 t, expected;
    };
    const Case cases[] = {
        {"linear", 0x10, keysOf({{0, 0}, {10, 10}}), 2, 100, false, 5, 5},
        {"step takes the key at or before the frame", 0x00, keysOf({{0, 0}, {5, 3}, {10, 10}}), 3, 100, false, 7.5f, 3},
        {"after the last key without a loop", 0x10, keysOf({{0, 0}, {10, 10}}), 2, 100, false, 50, 10},
        {"linear across the end", 0x30, keysOf({{0, 0}, {10, 10}}), 2, 20, true, 15, 5},
        {"cubic of two keys is one-sided", 0x20, keysOf({{0, 0}, {20, 10}}), 2, 100, false, 5, 2.5f},
        {"cubic with a key after", 0x20, keysOf({{0, 0}, {10, 10}, {20, 0}}), 3, 100, false, 5, 6.25f},
        {"cubic looping", 0x40, keysOf({{0, 0}, {10, 10}}), 2, 20, true, 5, 5},
        {"an unknown value is linear", 0x70, keysOf({{0, 0}, {10, 10}}), 2, 100, false, 2.5f, 2.5f},
        {"equal frames step", 0x30, keysOf({{0, 2}, {0, 6}}), 2, 0, true, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const f32 value =
            valueAt({clipOf(Track{kBlock, 0, c.interpolation, descriptorOf(1, 1, 3), c.keyCount, c.keys}, c.duration, c.loop)},
                    c.t, 3);
        EXPECT_NEAR(value, c.expected, 1e-5f);
    }
    // Vectors interpolate every component; integers always step.
    valueAt({clipOf(Track{kBlock, 1, 0x10, descriptorOf(1, 4, 8), 2, keysOf({{0, 0, 0, 0, 0}, {10, 10, 20, 30, 40}})})}, 5);
    EXPECT_EQ((std::vector<f32>(data() + 8, data() + 12)), (std::vector<f32>{5, 10, 15, 20}));
    valueAt({clipOf(Track{kBlock, 2, 0x10, descriptorOf(1, 1, 13), 2, {0, 7, 10, 9}})}, 5);
    u32 word;
    std::memcpy(&word, data() + 13, 4);
    EXPECT_EQ(word, 7u);
}

TEST_F(AnimationTest, UvTransformsWriteTwoRows) {
    const std::vector<u32> still = keysOf({{0, 0.25f, 0.5f, 2, 3, 0}});
    for (u32 kind : {6u, 7u}) {
        SCOPED_TRACE(kind);
        valueAt({clipOf(Track{kBlock, kind, 0, descriptorOf(2, 4, 20), 1, still})}, 0);
        EXPECT_EQ((std::vector<f32>(data() + 20, data() + 28)), (std::vector<f32>{2, 0, 0, 0.25f, 0, 3, 0, 0.5f}));
    }
    // A quarter turn about the centre: (0, -b, 0, 1 + u) and (a, 0, 0, v).
    valueAt({clipOf(Track{kBlock, 6, 0, descriptorOf(2, 4, 20), 1, keysOf({{0, 0.25f, 0.5f, 2, 3, 1.5707964f}})})}, 0);
    const f32 expected[8] = {0, -3, 0, 1.25f, 2, 0, 0, 0.5f};
    for (u32 i = 0; i < 8; ++i) EXPECT_NEAR(data()[20 + i], expected[i], 1e-5f) << i;
    // A file's descriptor asking for four rows gets the two, then zeros.
    std::fill(data() + 20, data() + 36, 9.0f);
    valueAt({clipOf(Track{kBlock, 7, 0, descriptorOf(4, 4, 20), 1, still})}, 0);
    EXPECT_EQ((std::vector<f32>(data() + 20, data() + 36)),
              (std::vector<f32>{2, 0, 0, 0.25f, 0, 3, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(AnimationTest, ClipTimesWrapOrStop) {
    const Track ramp{kBlock, 0, 0x10, descriptorOf(1, 1, 0), 2, keysOf({{0, 0}, {10, 10}})};
    struct Case {
        const char* what;
        bool loop;
        u32 duration;
        std::vector<f32> steps;
        f32 time;
    };
    const Case cases[] = {
        {"a clip stops at its duration", false, 10, {25}, 10},  {"and at 0", false, 10, {-3}, 0},
        {"a loop wraps forwards", true, 10, {25}, 5},           {"and backwards", true, 10, {-3}, 7},
        {"a loop of duration 0 keeps 0", true, 0, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipBlock block({Clip{c.duration, c.loop, false, "c", {}, {ramp}}});
        Animation* set = nDraw::allocate<Animation>(block.data(), block.size());
        mMaterial->attachAnimation(set);
        set->release();
        mMaterial->setAnimation(0, 0);
        for (f32 step : c.steps) mMaterial->updateAnimation(step);
        EXPECT_EQ(mMaterial->getAnimationTime(0), c.time);
        EXPECT_FALSE(std::isnan(data()[0]));
    }
    // A stopped clip keeps writing its last values; the speed scales steps.
    EXPECT_EQ(valueAt({clipOf(ramp, 10)}, 25), 10.0f);
    data()[0] = 0;
    mMaterial->updateAnimation(5);
    EXPECT_EQ(data()[0], 10.0f);
    mMaterial->mAnimationSpeed = 2;
    mMaterial->setAnimation(0, 0);
    mMaterial->updateAnimation(2);
    EXPECT_EQ(mMaterial->getAnimationTime(0), 4.0f);
}

TEST_F(AnimationTest, AutoPlayClipsTakeTheFirstFourSlotsWhenASetIsAttached) {
    std::vector<Clip> clips;
    for (u32 i = 0; i < 6; ++i) clips.push_back(Clip{10, true, i != 1, "clip" + std::to_string(i), {}, {}});
    ClipBlock block(clips);
    Animation* set = nDraw::allocate<Animation>(block.data(), block.size());
    ASSERT_TRUE(set->isValid());
    EXPECT_EQ(set->find("clip4"), 4);
    EXPECT_EQ(set->find("clip9"), -1);
    mMaterial->attachAnimation(set);
    EXPECT_EQ(set->getRefCount(), 2);
    EXPECT_EQ((std::vector<s16>{mMaterial->getAnimation(0), mMaterial->getAnimation(1), mMaterial->getAnimation(2),
                                mMaterial->getAnimation(3)}),
              (std::vector<s16>{0, 2, 3, 4}));
    mMaterial->setAnimation(0, 1);
    mMaterial->updateAnimation(3);
    mMaterial->attachAnimation(set);
    EXPECT_EQ(set->getRefCount(), 2) << "the same set is not taken again";
    EXPECT_EQ(mMaterial->getAnimation(0), 0);
    EXPECT_EQ(mMaterial->getAnimationTime(0), 0.0f);
    EXPECT_FALSE(mMaterial->hasAnimatedConstants());
    mMaterial->attachAnimation(nullptr);
    EXPECT_EQ(set->getRefCount(), 1);
    EXPECT_EQ(mMaterial->getAnimation(0), -1);
    set->release();
}

TEST_F(AnimationTest, BlocksThatLeaveTheirBytesGiveAnEmptySet) {
    const Track ramp{kBlock, 0, 0x10, descriptorOf(1, 1, 0), 2, keysOf({{0, 0}, {10, 10}})};
    struct Case {
        const char* what;
        size_t at;  // byte changed
        u32 word;
    };
    // Offsets: 8 header + 8 clip pointer; the clip at 16, its track pointer at
    // 40, the track at 48 (identity, flags, descriptor, keys).
    const Case cases[] = {{"a clip count past the block", 0, 9},
                          {"a track pointer outside", 44, 0x7FFF},
                          {"a key count past the block", 52, 0x10 | 0xFFFFFFu << 8},
                          {"a track count past the block", 20, 0x3FFFCu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipBlock block({clipOf(ramp)});
        std::memcpy(block.bytes().data() + c.at, &c.word, 4);
        Animation set(block.data(), block.size());
        EXPECT_FALSE(set.isValid());
        EXPECT_EQ(set.getClipCount(), 0u);
    }
    // Tracks of kinds 8-15 are left out and skipped.
    ClipBlock block({Clip{10, false, false, "c", {}, {Track{kBlock, 9, 0, 0, 0, {}}, ramp}}});
    Animation set(block.data(), block.size());
    ASSERT_TRUE(set.isValid());
    EXPECT_EQ(set.mSize, 8u + 8 + 24 + 16 + 28);
    Animation::Clip clip;
    ASSERT_TRUE(set.getClip(0, clip));
    EXPECT_EQ(clip.track(0), nullptr);
    EXPECT_NE(clip.track(1), nullptr);
}

TEST_F(AnimationTest, TextureAndStateTracksSwapObjects) {
    nDraw::Texture* textures[2] = {makeTexture(7, nDraw::kUsageStatic), makeTexture(7, nDraw::kUsageStatic)};
    ParameterBlock block;
    block.add(Material::KIND_TEXTURE, 0x386);
    block.add(Material::KIND_STATE, 0x300, defaultOf(399).mpValue, mpShader->getIdentity(399));
    ASSERT_TRUE(block.buildInto(*mMaterial));
    std::vector<u32> keys;
    for (u32 k = 0; k < 2; ++k) {
        const u64 pointer = reinterpret_cast<uintptr_t>(textures[k]);
        keys.insert(keys.end(), {10 * k, 0, u32(pointer), u32(pointer >> 32)});
    }
    const std::vector<u32> states = {0, mpShader->getIdentity(404), 10, mpShader->getIdentity(413)};
    ClipBlock clips({Clip{20, true, true, "swap", {}, {Track{0x386, 3, 0, 0, 2, keys}, Track{0x300, 5, 0, 0, 2, states}}}});
    Animation* set = nDraw::allocate<Animation>(clips.data(), clips.size());
    EXPECT_EQ(textures[0]->getRefCount(), 2) << "the set holds its textures";
    mMaterial->attachAnimation(set);
    mMaterial->updateAnimation(12);
    EXPECT_EQ(mMaterial->getTexture(0x386), textures[0]);
    mMaterial->updateAnimation(0);
    EXPECT_EQ(mMaterial->getTexture(0x386), textures[1]);
    EXPECT_EQ(mMaterial->findParameter(2, 0x300)->getObject(), defaultOf(413).mpValue);
    mMaterial->attachAnimation(nullptr);
    set->release();
    mMaterial->releaseParameters();
    for (nDraw::Texture* texture : textures) {
        EXPECT_EQ(texture->getRefCount(), 1);
        texture->release();
    }
}

TEST_F(AnimationTest, AnimatedConstantsAreStoredPerParityAndBoundOrSnapshotted) {
    const Track ramp{kBlock, 0, 0x10, descriptorOf(1, 1, 0), 2, keysOf({{0, 0}, {10, 10}})};
    ClipBlock block({Clip{10, true, true, "c", {kBlock, 0x5000 | 0x300, kBlock}, {ramp}}});
    Animation* set = nDraw::allocate<Animation>(block.data(), block.size());
    mMaterial->attachAnimation(set);
    set->release();
    ASSERT_TRUE(mMaterial->hasAnimatedConstants());
    const nDraw::CBuffer* buffers = mMaterial->getCBufferSystem()->getAnimationBuffers();
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->getCount(), 2u) << "each slot number once";
    mMaterial->updateAnimation(5);
    mMaterial->updateAnimation(0);
    mMaterial->storeAnimatedConstants();
    const u32 parity = u32(sRender::getFrameNumber()) & 1;
    const f32* stored = static_cast<const f32*>(buffers->getData(kBlock, parity));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored[0], 5.0f);
    EXPECT_NE(stored, data());

    // Bound from the per-frame copies.
    mMaterial->mSnapshot = 0;
    mMaterial->applyState(&mDraw, 0);
    EXPECT_EQ(mDraw.getSlot(kBlock).mpValue, stored);
    EXPECT_EQ(mDraw.getSlot(kBlock).mWord, 0u);
    // Snapshotted into frame memory: a copy of the material's own data.
    mMaterial->mSnapshot = 1;
    mMaterial->applyState(&mDraw, 0);
    const f32* snapshot = static_cast<const f32*>(mDraw.getSlot(kBlock).mpValue);
    EXPECT_NE(snapshot, data());
    EXPECT_NE(snapshot, stored);
    EXPECT_EQ(std::memcmp(snapshot, data(), 44 * 4), 0);
}

TEST_F(AnimationTest, TheAnimationBuffersHoldAtMost256Identities) {
    std::vector<u32> identities;
    for (u32 slot = 1; slot <= 300; ++slot) identities.push_back(slot);
    ClipBlock block({Clip{10, false, false, "many", identities, {}}});
    Animation set(block.data(), block.size());
    nDraw::CBufferSystem system;
    system.build(&set, nullptr, 0);
    ASSERT_NE(system.getAnimationBuffers(), nullptr);
    EXPECT_EQ(system.getAnimationBuffers()->getCount(), 256u);
    EXPECT_EQ(system.getAnimationBuffers()->getIdentity(255), 256u);
}

}  // namespace
