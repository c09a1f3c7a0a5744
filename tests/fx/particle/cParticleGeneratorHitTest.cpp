// The hit-sphere kind: a list entry played to its first particle (the
// sphere's start, growth and limit from the entry's kind block), and the radius
// each update: shrinking to its end, growing to the limit, rescaled.
#include <gtest/gtest.h>

#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/particle/cParticleGeneratorHit.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

class HitGeneratorTest : public UnitParticleEntryFixture<cParticleGeneratorHit> {
protected:
    void play(f32 growth, f32 start, f32 range) {
        nEffectFixture::Block kind(0x50);
        kind.f32(0x48, growth).f32(0x40, start).f32(0x44, range);
        playAlive(nParticleTest::stillEntry(11, kind));
    }
    cHitRecord& particle() { return *static_cast<cHitRecord*>(mpGenerator->getLiveHead()); }
};

TEST_F(HitGeneratorTest, AParticleStartsAsASphereOfItsEntryAndShrinksToItsEnd) {
    play(-2.0f, 5.0f, 1.0f);
    if (HasFatalFailure()) return;
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorHit::DRAW_NONE);
    // Born at 5 and updated once in the same frame.
    const f32 scale = mpGenerator->mUniformScale;
    const cHitRecord* p = &particle();
    EXPECT_EQ(p->mLimit, 6.0f);
    EXPECT_NE(p->mFlags2 & cParticleGeneratorHit::FLAG2_GROWING, 0u);
    const u32 current = (p->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    EXPECT_EQ(p->mRadius[1 - current], 5.0f * scale) << "both copies start at the start radius";
    EXPECT_EQ(p->mRadius[current], 3.0f * scale);
    mpEffect->update();
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    EXPECT_EQ(particle().mBaseRadius, 1.0f);
    mpEffect->update();
    EXPECT_EQ(mpGenerator->getLiveHead(), nullptr) << "a radius below 0 ends the sphere";
    EXPECT_EQ(mpGenerator->getLiveCount(), 1u) << "the frame's count holds the sphere it freed";
    mpEffect->update();
    EXPECT_EQ(mpGenerator->getLiveCount(), 0u);

    play(0.0f, 5.0f, 1.0f);
    if (HasFatalFailure()) return;
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    EXPECT_EQ(particle().mFlags2 & cParticleGeneratorHit::FLAG2_GROWING, 0u) << "no growth, no grow bit";
    EXPECT_EQ(particle().mBaseRadius, 5.0f);
}

TEST_F(HitGeneratorTest, TheRadiusShrinksToItsEndGrowsToItsLimitAndFollowsTheScale) {
    play(0.0f, 1.0f, 0.0f);
    if (HasFatalFailure()) return;
    struct Case {
        f32 growth, start, limit;
        std::vector<f32> radii;  // after each update; the next one ends it
        bool ends;
        bool growingAfter;
    };
    const Case cases[] = {
        {-2.0f, 5.0f, 5.0f, {3.0f, 1.0f}, true, true},
        {-2.0f, 4.0f, 4.0f, {2.0f, 0.0f}, true, true},  // exactly 0 survives
        {5.0f, 1.0f, 4.0f, {4.0f, 4.0f, 4.0f}, false, false},
        {0.0f, 3.0f, 3.0f, {3.0f, 3.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + c.growth);
        cHitRecord p{};
        p.mGrowth = c.growth;
        p.mBaseRadius = c.start;
        p.mLimit = c.limit;
        if (c.growth != 0.0f) p.mFlags2 = cParticleGeneratorHit::FLAG2_GROWING;
        mpGenerator->mUniformScale = 1.0f;
        for (f32 radius : c.radii) {
            ASSERT_TRUE(mpGenerator->growParticle(p));
            EXPECT_EQ(p.mRadius[0], radius);
        }
        EXPECT_EQ(mpGenerator->growParticle(p), !c.ends);
        if (!c.ends) EXPECT_EQ((p.mFlags2 & cParticleGeneratorHit::FLAG2_GROWING) != 0, c.growingAfter);
    }
    cHitRecord still{};
    still.mBaseRadius = 3.0f;
    still.mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT;
    mpGenerator->mUniformScale = 2.0f;
    ASSERT_TRUE(mpGenerator->growParticle(still));
    EXPECT_EQ(still.mRadius[1], 6.0f) << "the current copy takes the generator's scale";
    EXPECT_EQ(still.mRadius[0], 0.0f);
}

}  // namespace
