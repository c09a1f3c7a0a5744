// Generated lists of one force entry played by an effect unit: the wind
// each particle owns, what the generator writes into it frame by frame,
// the resource the winds play, and the ends of particle and wind.
#include <gtest/gtest.h>

#include "app/unit/sUnit.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/grass/rGrassWind.h"
#include "fx/particle/cParticleGeneratorForce.h"
#include "fx/particle/uSynchroGrassWinds.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::ForceKind;

class ForceGeneratorTest : public ParticleEntryFixture<cParticleGeneratorForce> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpUnitSystem = kxNew<sUnit>();
    }
    void TearDown() override {
        release();
        if (mpUnitSystem != nullptr) kxDelete(mpUnitSystem);
        ParticleEntryFixture::TearDown();
    }
    // The entry played to its first particle, with `resource` as its grass wind.
    void play(const ForceKind& kind, rGrassWind* resource = nullptr) {
        loadEntry(nParticleTest::stillEntry(24, nEffectFixture::forceKindBlock(kind)));
        if (HasFatalFailure()) return;
        rEffectList::EntryState& state = entryState();
        state.mBindFlags &= ~(rEffectList::MISSING_GRASS_WIND | 1u << rEffectList::SLOT_GRASS_WIND);
        state.mpResource[rEffectList::SLOT_GRASS_WIND] = resource;
        startUnit(true);
        if (HasFatalFailure()) return;
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpEffect->update();
    }
    void release() {
        if (mpList != nullptr) entryState().mpResource[rEffectList::SLOT_GRASS_WIND] = nullptr;
        ParticleEntryFixture::release();
    }
    cForceRecord& particle() { return *static_cast<cForceRecord*>(mpGenerator->getLiveHead()); }
    template <class Wind>
    Wind* wind() {
        if (mpGenerator->getLiveHead() == nullptr) return nullptr;
        cUnit* unit = particle().mpSynchroUnit;
        return kxCast<Wind>(unit);
    }

    sUnit* mpUnitSystem = nullptr;
};

}  // namespace

TEST_F(ForceGeneratorTest, APointParticleOwnsAPointWindAtItsPlaceInItsGroup) {
    ForceKind kind;
    kind.windGroup = 6;
    play(kind);
    if (HasFatalFailure()) return;
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorForce::DRAW_NONE);
    auto* w = wind<uSynchroGrassWindPoint>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mLink.mpOwner, mpEffect);
    EXPECT_EQ(w->getResource(), nullptr) << "no path: the constructor's defaults";
    particle().current() = {3, 4, 5, 0};
    particle().previous() = {1, 0, 0, 0};
    mpGenerator->mSubFrame = 0.5f;
    mpGenerator->postUpdate();
    EXPECT_EQ(w->mPoint.x, 2.0f);
    EXPECT_EQ(w->mPoint.y, 2.0f);
    EXPECT_EQ(w->mWindGroup, 6u);
}

TEST_F(ForceGeneratorTest, ALineTrailsThroughThePointsHistory) {
    ForceKind kind;
    kind.shape = cParticleGeneratorForce::SHAPE_LINE;
    kind.points = 1;
    play(kind);
    if (HasFatalFailure()) return;
    auto* single = wind<uSynchroGrassWindLine>();
    ASSERT_NE(single, nullptr);
    particle().current() = particle().previous() = {7, 0, 0, 0};
    mpGenerator->updateParticles();
    mpGenerator->mSubFrame = 1.0f;
    mpGenerator->postUpdate();
    EXPECT_EQ(single->mHeadPoint.x, 7.0f) << "one point: head and tail on the particle";
    EXPECT_EQ(single->mTailPoint.x, 7.0f);

    kind.points = 3;
    play(kind);
    if (HasFatalFailure()) return;
    auto* line = wind<uSynchroGrassWindLine>();
    ASSERT_NE(line, nullptr);
    const f32 xs[] = {1, 2, 3};
    for (f32 x : xs) {
        particle().current() = particle().previous() = {x, 0, 0, 0};
        mpGenerator->updateParticles();
    }
    mpGenerator->mSubFrame = 1.0f;
    mpGenerator->postUpdate();
    EXPECT_EQ(line->mHeadPoint.x, 3.0f);
    EXPECT_EQ(line->mTailPoint.x, 1.0f) << "the tail is where the particle was two frames before";
    line->update();
    EXPECT_EQ(line->mSegment.x, 2.0f);
}

TEST_F(ForceGeneratorTest, ALineWithoutPointsAndAnUnknownShapeFailTheParticle) {
    for (u8 shape : {u8(2), u8(3)}) {
        SCOPED_TRACE(shape);
        ForceKind kind;
        kind.shape = shape;
        kind.points = 0;
        play(kind);
        if (HasFatalFailure()) return;
        EXPECT_EQ(mpGenerator->getLiveCount(), 0u);
    }
}

TEST_F(ForceGeneratorTest, TheDirectionWindFollowsTheParticlesScale) {
    ForceKind kind;
    kind.shape = cParticleGeneratorForce::SHAPE_DIRECTION;
    play(kind);
    if (HasFatalFailure()) return;
    auto* w = wind<uSynchroGrassWindDirection>();
    ASSERT_NE(w, nullptr);
    mpGenerator->mSubFrame = 1.0f;
    particle().mGrowth[0] = particle().mGrowth[1] = 1.0f;
    mpGenerator->postUpdate();
    const KxVector3 unit{w->mDirection.x, w->mDirection.y, w->mDirection.z, 0.0f};
    EXPECT_NEAR(unit.length(), 1.0f, 1e-5f);
    particle().mGrowth[0] = particle().mGrowth[1] = 2.5f;
    mpGenerator->postUpdate();
    EXPECT_NEAR(w->mDirection.x, 2.5f * unit.x, 1e-5f);
    EXPECT_NEAR(w->mDirection.y, 2.5f * unit.y, 1e-5f);
    EXPECT_NEAR(w->mDirection.z, 2.5f * unit.z, 1e-5f);
    const KxVector4 strong = w->getWind({0, 0, 0, 0});
    particle().mGrowth[0] = particle().mGrowth[1] = 1.0f;
    mpGenerator->postUpdate();
    const KxVector4 weak = w->getWind({0, 0, 0, 0});
    EXPECT_NEAR(strong.x, 2.5f * weak.x, 1e-3f);
    EXPECT_NEAR(strong.z, 2.5f * weak.z, 1e-3f);
}

TEST_F(ForceGeneratorTest, TheWindPlaysTheResourceAndItsEndEndsTheParticle) {
    rGrassWind resource;
    resource.mMaxFrame = 2;
    resource.mAutoDeath = true;
    resource.mPriority = 30;
    auto* set = static_cast<rGrassWind::cParamSet*>(rGrassWind::cParamSet::DTI.newInstance());
    set->mName = "mAttenuation";
    set->mMin = set->mMax = 25.0f;
    resource.addParamSet(set);
    play(ForceKind{}, &resource);
    if (HasFatalFailure()) return;
    auto* w = wind<uSynchroGrassWindPoint>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getResource(), &resource);
    EXPECT_EQ(w->mPriority, 30u);
    w->setBeFlag(cUnit::BE_ALIVE);
    w->update();
    EXPECT_EQ(w->mAttenuation, 25.0f) << "the resource drives the wind's floats";
    w->update();
    EXPECT_EQ(w->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "auto-death at the last frame";
    mpGenerator->updateParticles();
    EXPECT_EQ(mpGenerator->getLiveCount(), 0u) << "the particle ends with its wind";
    w->setResource(nullptr);
}

TEST_F(ForceGeneratorTest, WindsEndWhenTheirOwnerDies) {
    play(ForceKind{});
    if (HasFatalFailure()) return;
    auto* w = wind<uSynchroGrassWindPoint>();
    ASSERT_NE(w, nullptr);
    w->setBeFlag(cUnit::BE_ALIVE);
    mpEffect->setBeFlag(cUnit::BE_DELETING);
    w->update();
    EXPECT_EQ(w->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    mpEffect->setBeFlag(cUnit::BE_ALIVE);
}
