// Generated lists of one light entry played by an effect unit: the light
// each particle keeps, what the generator writes into it frame by frame,
// and the light's end and replacement.
#include <gtest/gtest.h>

#include "effect_fixture/EffectFixture.h"
#include "fx/particle/cParticleGeneratorLight.h"
#include "fx/particle/uSynchroLights.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::LightKind;

class LightGeneratorTest : public UnitParticleEntryFixture<cParticleGeneratorLight> {
protected:
    // The entry played to its first particle and its light written.
    void play(const LightKind& kind) {
        playAlive(nParticleTest::stillEntry(10, nEffectFixture::lightKindBlock(kind)));
        if (HasFatalFailure()) return;
        mpGenerator->mSubFrame = 1.0f;
    }
    cLightRecord& particle() { return *static_cast<cLightRecord*>(mpGenerator->getLiveHead()); }
    template <class Light>
    Light* light() {
        if (mpGenerator->getLiveHead() == nullptr) return nullptr;
        cUnit* unit = particle().mpSynchroUnit;
        return kxCast<Light>(unit);
    }
    // One more frame of the particles and the light written after it.
    void step() {
        mpGenerator->updateParticles();
        mpGenerator->postUpdate();
    }
};

}  // namespace

TEST_F(LightGeneratorTest, APointLightTakesTheParticlesPlaceColourAndModes) {
    struct Case {
        u32 flags;
        s32 mode;
        f32 balance;
        u32 attr;
    };
    for (const Case& c : {Case{0, 0, 0.0f, 0x48}, Case{0x2, 0, 0.0f, 0x42}, Case{0x12, 1, 1.0f, 0x48}}) {
        SCOPED_TRACE(c.flags);
        LightKind kind;
        kind.flags = c.flags;
        kind.colorA = kind.colorB = 0xFF0080FFu;  // (255, 128, 0, 255)
        kind.shadowGroup0 = 3;
        kind.shadowGroup1 = 4;
        play(kind);
        if (HasFatalFailure()) return;
        EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorLight::DRAW_NONE);
        auto* point = light<uSynchroPointLight>();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->mLink.mpOwner, mpEffect);
        EXPECT_EQ(point->mShadowGroup0, 3.0f);
        EXPECT_EQ(point->mShadowGroup1, 4.0f);
        particle().current() = {3, 4, 5, 0};
        particle().previous() = {1, 0, 0, 0};
        mpGenerator->mSubFrame = 0.5f;
        mpGenerator->postUpdate();
        EXPECT_EQ(point->mPos.x, 2.0f);
        EXPECT_EQ(point->mPos.y, 2.0f);
        EXPECT_NEAR(point->mColor.x, 1.0f, 1e-6f);
        EXPECT_NEAR(point->mColor.y, 0.501961f, 1e-6f);
        EXPECT_EQ(point->mColor.z, 0.0f);
        EXPECT_EQ(point->mStart, 100.0f);
        EXPECT_EQ(point->mEnd, 300.0f);
        EXPECT_EQ(point->mMode, c.mode);
        EXPECT_EQ(point->mBalance, c.balance);
        EXPECT_EQ(point->getAttr() & 0xFFu, c.attr);
        EXPECT_EQ(point->getPriorityValue(), mpEffect->mLightPriority);
    }
}

TEST_F(LightGeneratorTest, TheRangeNeverClosesAndEndsWhenBothDistancesReachZero) {
    struct Case {
        f32 start, end, wantEnd;
    };
    for (const Case& c : {Case{200, 200, 201}, Case{300, 100, 301}, Case{0, 0, 1}}) {
        SCOPED_TRACE(c.start);
        LightKind kind;
        kind.start = {c.start, 0.0f};
        kind.end = {c.end, 0.0f};
        play(kind);
        if (HasFatalFailure()) return;
        auto* point = light<uSynchroPointLight>();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->mStart, c.start);
        EXPECT_EQ(point->mEnd, c.wantEnd);
    }

    LightKind shrinking;
    shrinking.startRate = {-60.0f, 0.0f};
    shrinking.endRate = {-100.0f, 0.0f};
    play(shrinking);
    if (HasFatalFailure()) return;
    auto* point = light<uSynchroPointLight>();
    ASSERT_NE(point, nullptr);
    // The frame of the birth took the first step.
    mpGenerator->postUpdate();
    EXPECT_EQ(point->mStart, 40.0f);
    EXPECT_EQ(point->mEnd, 200.0f);
    step();
    EXPECT_EQ(point->mStart, 0.0f) << "held at 0 from below";
    EXPECT_EQ(point->mEnd, 100.0f);
    step();
    EXPECT_EQ(mpGenerator->getLiveCount(), 0u) << "both distances at 0 end the particle";
}

TEST_F(LightGeneratorTest, SpotConeAndSpreadStayWithinHalfATurn) {
    LightKind kind;
    kind.kind = cParticleGeneratorLight::KIND_SPOT;
    kind.cone = {10.0f, 0.0f};
    kind.coneRate = {-4.0f, 0.0f};
    kind.spread = {170.0f, 0.0f};
    kind.spreadRate = {4.0f, 0.0f};
    play(kind);
    if (HasFatalFailure()) return;
    auto* spot = light<uSynchroSpotLight>();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->mFalloff, 1.0f);
    // The frame of the birth took the first step.
    const f32 cones[] = {6, 2, 0, 0}, spreads[] = {174, 178, 180, 180};
    mpGenerator->postUpdate();
    for (u32 i = 0; i < 4; ++i) {
        if (i > 0) step();
        EXPECT_EQ(spot->mCone, cones[i]) << i;
        EXPECT_EQ(spot->mSpread, spreads[i]) << i;
    }
}

TEST_F(LightGeneratorTest, TheSpotPointsAlongItsAxisAndAxesPastSixGiveNone) {
    struct Case {
        u16 axisWord;
        f32 length;
    };
    for (const Case& c : {Case{0x604, 1.0f}, Case{0x600, 1.0f}, Case{0x607, 0.0f}, Case{0x60F, 0.0f}}) {
        SCOPED_TRACE(c.axisWord);
        LightKind kind;
        kind.kind = cParticleGeneratorLight::KIND_SPOT;
        kind.axisWord = c.axisWord;
        play(kind);
        if (HasFatalFailure()) return;
        auto* spot = light<uSynchroSpotLight>();
        ASSERT_NE(spot, nullptr);
        const KxVector3 d{spot->mDir.x, spot->mDir.y, spot->mDir.z, 0.0f};
        EXPECT_NEAR(d.length(), c.length, 1e-5f);
    }
}

TEST_F(LightGeneratorTest, ADeadLightIsMadeAgainAndLightsEndWithTheirOwner) {
    play(LightKind{});
    if (HasFatalFailure()) return;
    auto* first = light<uSynchroPointLight>();
    ASSERT_NE(first, nullptr);
    first->setBeFlag(cUnit::BE_ALIVE);
    first->requestDelete();
    mpGenerator->postUpdate();
    auto* second = light<uSynchroPointLight>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a new light for the particle";
    EXPECT_EQ(second->mStart, 100.0f);
    second->setBeFlag(cUnit::BE_ALIVE);
    mpEffect->setBeFlag(cUnit::BE_DELETING);
    second->update();
    EXPECT_EQ(second->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    mpEffect->setBeFlag(cUnit::BE_ALIVE);

    // Without a move line to file it on, no light is kept, nor its particle.
    release();
    kxDelete(mpUnitSystem);
    mpUnitSystem = nullptr;
    play(LightKind{});
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->getLiveHead(), nullptr);
}
