#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/DrawMaterialStd.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class sEffectTest : public ::testing::Test {
protected:
    KxProperty* property(const char* name) {
        if (!mBuilt) mpEffect->buildPropertyList(mList);
        mBuilt = true;
        return mList.findByName(name);
    }

    Owned<sEffect> mpEffect{kxNew<sEffect>()};
    KxPropertyList mList;
    bool mBuilt = false;
};

TEST_F(sEffectTest, DefaultsAndTheOneInstance) {
    EXPECT_EQ(sEffect::getInstance(), mpEffect.get());
    EXPECT_TRUE(mpEffect->isThreaded());
    EXPECT_EQ(mpEffect->mKillNoMin, 1);
    EXPECT_EQ(mpEffect->mKillNoMax, 1);
    EXPECT_EQ(mpEffect->getParticleVolume(), sEffect::VOLUME_HIGH);
    EXPECT_EQ(mpEffect->mDefaultLODType, 6u);
    EXPECT_EQ(mpEffect->getCollisionFilter1(), 0x7fffffffu);
    EXPECT_EQ(mpEffect->getCollisionFilter2(), 0x3fffffffu);
    const u32 priorities[] = {4100, 26000, 1024, 1000};
    for (u32 kind = 0; kind < sEffect::FILTER_GROUP_NUM; ++kind) {
        EXPECT_EQ(mpEffect->getFilterGroup(kind).mDrawPriority, priorities[kind]);
        EXPECT_EQ(mpEffect->getFilterGroup(kind).mPass, 5);
        EXPECT_EQ(mpEffect->getFilterGroup(kind).mCapacity, 16);
    }
    EXPECT_EQ(mpEffect->getCullDist(0), 20000.0f);
    EXPECT_EQ(mpEffect->getCullPair(7)->mDistSq, 1000.0f * 1000.0f);
    Owned<KxObject> screen{mpEffect->newEffect2D()};
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isKindOf(&uEffect2D::DTI));
    Owned<KxObject> simple{mpEffect->newSimpleEffect()};
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(simple->isKindOf(&uSimpleEffect::DTI));
    Owned<KxObject> effect{reinterpret_cast<KxObject*>(mpEffect->newEffect())};
    EXPECT_NE(effect, nullptr);
}

TEST_F(sEffectTest, KillRangeSettersKeepTheEndsInOrder) {
    property("mKillNoMax")->setU32(5);
    property("mKillNoMin")->setU32(8);
    EXPECT_EQ(mpEffect->mKillNoMin, 8);
    EXPECT_EQ(mpEffect->mKillNoMax, 8);
    for (u32 refused : {0u, 65536u}) {
        mpEffect->setKillNoMin(refused);
        mpEffect->setKillNoMax(refused);
    }
    EXPECT_EQ(mpEffect->mKillNoMin, 8);
    mpEffect->setKillNoMax(3);
    EXPECT_EQ(mpEffect->mKillNoMin, 3);
    EXPECT_EQ(mpEffect->mKillNoMax, 3);
}

TEST_F(sEffectTest, LodLevelsFollowTheRowOfTheType) {
    struct Case {
        u32 mType;
        f32 mDistance;
        u32 mLevel;
    };
    const Case cases[] = {{0, 1999.9f, 0}, {0, 2000.0f, 1}, {0, 5000.0f, 3}, {3, 100.0f, 3},
                          {2, 4000.0f, 0}, {5, 6000.0f, 0}, {6, 9000.0f, 0}, {7, 9000.0f, 0}, {15, 0.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(mpEffect->getLodLevel(c.mType, c.mDistance), c.mLevel) << c.mType;
    // The pair reads as (smaller, difference) and is written as (near, near + length).
    KxProperty* pair = property("mLMHDist");
    ASSERT_NE(pair, nullptr);
    pair->setEaseCurve(cWind::Range{100.0f, 50.0f});
    EXPECT_EQ(mpEffect->getLodLevel(3, 120.0f), 1u);
    EXPECT_EQ(mpEffect->getLodLevel(3, 150.0f), 0u);
    mpEffect->mLod[3] = {300.0f, 100.0f};
    cWind::Range range{};
    pair->getRangeF(range);
    EXPECT_EQ(range.mMin, 100.0f);
    EXPECT_EQ(range.mLength, 200.0f);
}

TEST_F(sEffectTest, TemporarySlicesStayInsideTheBuffer) {
    u8* base = mpEffect->getTempSlice(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(mpEffect->getTempBuffer(2, 0x8000), base + 0x10000);
    EXPECT_EQ(mpEffect->getTempBuffer(2, 0x8001), nullptr);
    EXPECT_EQ(mpEffect->getTempBuffer(2, 0), nullptr);
    EXPECT_EQ(mpEffect->getTempSlice(15), base + 15 * 0x8000);
    EXPECT_EQ(mpEffect->getTempSlice(16), nullptr);
    EXPECT_EQ(mpEffect->getTempBuffer(16, 1), nullptr);
    // The last byte of the last slice can be written.
    mpEffect->getTempSlice(15)[0x7fff] = 1;
}

TEST_F(sEffectTest, CullDistancesKeepTheirSquaresAndGroupsPastTheTableHaveNone) {
    KxProperty* cull = property("mCullDist");
    ASSERT_NE(cull, nullptr);
    cull->mIndex = 3;
    cull->setF32(100.0f);
    EXPECT_EQ(mpEffect->getCullPair(3)->mDistSq, 10000.0f);
    EXPECT_EQ(cull->getF32(), 100.0f);
    for (u32 group = 8; group < 16; ++group) EXPECT_EQ(mpEffect->getCullPair(group), nullptr);
}

TEST_F(sEffectTest, ForceSettersKeepVectorDirectionAndPower) {
    mpEffect->setForceVec({0, 3, 4, 0});
    EXPECT_EQ(mpEffect->mForcePower, 5.0f);
    EXPECT_FLOAT_EQ(mpEffect->mForceDir.y, 0.6f);
    mpEffect->setForcePower(10.0f);
    EXPECT_FLOAT_EQ(mpEffect->mForceVec.z, 8.0f);
    mpEffect->setForceDir({1, 0, 0, 0});
    EXPECT_EQ(mpEffect->mForceVec.x, 10.0f);
    mpEffect->setForceVec({});
    EXPECT_EQ(mpEffect->mForcePower, 0.0f);
    EXPECT_EQ(mpEffect->mForceDir.x, 0.0f);
    mpEffect->setForcePower(2.0f);
    EXPECT_EQ(mpEffect->mForceVec.length(), 0.0f);
}

TEST_F(sEffectTest, UpdateCountsFramesAndStepsTheWindOnlyWhenOn) {
    mpEffect->update();
    EXPECT_EQ(mpEffect->getFrameCounter(), 1u);
    EXPECT_EQ(mpEffect->mForcePower, 0.0f);
    mpEffect->mWindMove = true;
    mpEffect->mWindDeltaTimeActive = true;
    mpEffect->mWindDeltaTime = 2.0f;
    cWind expected = mpEffect->mWind;
    const KxVector3 wind = expected.evaluate(2.0f);
    mpEffect->update();
    EXPECT_EQ(mpEffect->getFrameCounter(), 2u);
    EXPECT_FLOAT_EQ(mpEffect->mForceVec.x, wind.x);
    EXPECT_FLOAT_EQ(mpEffect->mForcePower, wind.length());
    EXPECT_TRUE(mpEffect->reset());
    EXPECT_EQ(mpEffect->getFrameCounter(), 0u);
    EXPECT_EQ(mpEffect->mForcePower, 0.0f);
    EXPECT_TRUE(mpEffect->mWindMove);  // not a per-run setting
}

TEST_F(sEffectTest, AdhesionCounterStaysWithinItsLimits) {
    mpEffect->removeAdhesion();
    EXPECT_EQ(mpEffect->mAdhesionLimitCount, 0u);
    mpEffect->setAdhesionLimitMax(257);
    EXPECT_EQ(mpEffect->getAdhesionLimitMax(), 32u);
    mpEffect->setAdhesionLimitMax(1);
    EXPECT_TRUE(mpEffect->canAddAdhesion());
    mpEffect->addAdhesion();
    EXPECT_FALSE(mpEffect->canAddAdhesion());
    mpEffect->setAdhesionDivideMax(0);
    mpEffect->setAdhesionDivideMax(256);
    EXPECT_EQ(mpEffect->mAdhesionDivideMax, 16);
}

TEST_F(sEffectTest, BloomEntriesCarryTheBlurNamesAndReachTheBlurGroup) {
    ASSERT_NE(property("mKillNoMin"), nullptr);
    u32 blurNames = 0;
    for (u32 i = 0; i < mList.count(); ++i) {
        if (std::string(mList.get(s32(i))->mName) == "mMBFPass") ++blurNames;
    }
    EXPECT_EQ(blurNames, 2u);
    ASSERT_NE(property("mMGRFDrawPriority"), nullptr);
    property("mMBFDrawPriority")->setU32(77);
    property("mMBFPass")->setU32(3);
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLUR).mDrawPriority, 77u);
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLUR).mPass, 3);
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLOOM).mDrawPriority, 1000u);
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLOOM).mPass, 5);
    // Every entry of that name, the first as well as the last, reaches the blur group.
    for (u32 i = 0; i < mList.count(); ++i) {
        KxProperty* entry = mList.get(s32(i));
        if (std::string(entry->mName) == "mMBFNum") entry->setU32(9);
    }
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLUR).mCapacity, 9);
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLOOM).mCapacity, 16);
}

TEST_F(sEffectTest, FilterRequestsMakeUnitsPerSlotWithTheGroupSettings) {
    Owned<sUnit> units{kxNew<sUnit>()};
    sEffect::FilterGroup& group = mpEffect->getFilterGroup(sEffect::FILTER_GOD_RAYS);
    struct Case {
        u8 mPass, mDrawMax;
        s32 mUnitPass;
        u32 mUnitDrawMax;
    };
    const Case cases[] = {{4, 0, 5, 1}, {6, 9, 6, 4}, {1, 3, 1, 3}};
    for (const Case& c : cases) {
        mpEffect->reset();
        group.mPass = c.mPass;
        group.mDrawMax = c.mDrawMax;
        uMultiGodRaysFilter::Entry request;
        request.mHead.mViewMask = 0x5;  // slots 0 and 2
        mpEffect->requestMultiGodRays(request);
        ASSERT_NE(group.mpUnits[0], nullptr);
        EXPECT_EQ(group.mpUnits[1], nullptr);
        ASSERT_NE(group.mpUnits[2], nullptr);
        uMultiFilter* unit = group.mpUnits[2];
        EXPECT_TRUE(unit->isKindOf(&uMultiGodRaysFilter::DTI));
        EXPECT_EQ(unit->mPass, c.mUnitPass);
        EXPECT_EQ(unit->getDrawMax(), c.mUnitDrawMax);
        EXPECT_EQ(unit->mPriority, 1024);
        EXPECT_EQ(unit->getDrawNum(), 16u);
        EXPECT_EQ(unit->getDrawView(), 0x5u);
        EXPECT_EQ(unit->getMoveLine(), sEffect::FILTER_UNIT_MOVE_LINE);
        EXPECT_EQ(unit->getEntryNum(), 1u);
        // A second request goes to the same units.
        mpEffect->requestMultiGodRays(request);
        EXPECT_EQ(group.mpUnits[2], unit);
        EXPECT_EQ(unit->getEntryNum(), 2u);
        // A unit that is no longer alive is forgotten by the pre-step.
        unit->requestDelete();
        mpEffect->beginFrame();
        EXPECT_EQ(group.mpUnits[2], nullptr);
        EXPECT_NE(group.mpUnits[0], nullptr);
        group.mpUnits[0]->requestDelete();
    }
    // A group whose capacity is 0 makes no unit.
    mpEffect->reset();
    mpEffect->getFilterGroup(sEffect::FILTER_BLOOM).mCapacity = 0;
    uMultiBloomFilter::Entry request;
    request.mHead.mViewMask = 1;
    mpEffect->requestMultiBloom(request);
    EXPECT_EQ(mpEffect->getFilterGroup(sEffect::FILTER_BLOOM).mpUnits[0], nullptr);
}

TEST_F(sEffectTest, EventSeedRestartsTheEventSequence) {
    const u32 first = mpEffect->nextRandom(true);
    mpEffect->nextRandom(true);
    property("EventRandomSeed")->setU32(sEffect::EVENT_RANDOM_SEED);
    EXPECT_EQ(mpEffect->nextRandom(true), first);
    EXPECT_EQ(KxRandom(sEffect::EVENT_RANDOM_SEED).next(), first);
}

TEST_F(sEffectTest, OnlyTheSevenStandardModelMaterialsAreSupported) {
    Owned<KxObject> standard{kxNew<nDraw::MaterialStd>()};
    Owned<KxObject> decal{kxNew<nDraw::MaterialNonSkinDecalVC>()};
    Owned<KxObject> toon{kxNew<nDraw::MaterialToon>()};
    EXPECT_TRUE(mpEffect->isModelMaterialSupported(standard.get()));
    EXPECT_TRUE(mpEffect->isModelMaterialSupported(decal.get()));
    EXPECT_FALSE(mpEffect->isModelMaterialSupported(toon.get()));
    EXPECT_FALSE(mpEffect->isModelMaterialSupported(nullptr));
}

}  // namespace
