// The shadow system's choices: unique keys, the distances it keeps apart,
// the priority of a shadow in view, which candidate gets which map slot
// from frame to frame, the fade, and what removing nodes leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <deque>

#include "fx/shadow/ShadowTestUnit.h"
#include "fx/shadow/cShadowPriorityState.h"
#include "fx/shadow/sShadow.h"
#include "fx/shadow/sShadowResources.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

TEST(ShadowKeyTest, AHeldKeyIsReplacedAndAFullTableRecordsNothing) {
    sShadow shadows(2);
    EXPECT_EQ(shadows.registerKey(7), 7u);
    EXPECT_EQ(shadows.registerKey(7), 3902016u);
    // The table is full: the key comes back unrecorded.
    EXPECT_EQ(shadows.registerKey(9), 9u);
    shadows.releaseKey(9);
    EXPECT_EQ(shadows.registerKey(7), 3902080u) << "7 is still held";
    shadows.releaseKey(7);
    EXPECT_EQ(shadows.registerKey(7), 7u);
}

TEST(ShadowDistanceTest, FadeStaysBelowTheVisibleDistance) {
    const struct {
        bool fade;
        f32 written, fadeStored, visibleStored;
    } cases[] = {{true, 5000.0f, 3999.0f, 4000.0f}, {false, 100.0f, 3000.0f, 3001.0f}, {true, 2000.0f, 2000.0f, 4000.0f}};
    for (const auto& c : cases) {
        sShadow shadows;
        if (c.fade) {
            shadows.setFadeDistance(c.written);
        } else {
            shadows.setVisibleDistance(c.written);
        }
        EXPECT_EQ(shadows.getFadeDistance(), c.fadeStored) << c.written;
        EXPECT_EQ(shadows.getVisibleDistance(), c.visibleStored) << c.written;
    }
}

class ShadowSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
        mShadows->mManagementEnable = true;
        mShadows->mQueryEnable = false;
    }
    // A shadow of radius 10 at distance z in front of the camera.
    uTestSpotShadow& add(f32 z, f32 bias = 0.0f) {
        mUnits.emplace_back(std::in_place, KxSphere{{0.0f, 0.0f, -z}, 10.0f});
        mUnits.back()->mPriorityBias = bias;
        return *mUnits.back();
    }
    u32 slotOf(const uShadow& unit) const {
        for (u32 i = 0; i < sShadow::CANDIDATE_NUM; ++i) {
            const sShadow::Candidate& entry = mShadows->getCandidate(0, i);
            if (entry.mpNode != nullptr && entry.mpNode->mpShadow == &unit) return entry.mResource;
        }
        return sShadow::NO_SLOT;
    }
    const cShadowPriorityState& stateOf(const uShadow& unit) const {
        return *mShadows->findNode(&unit)->mpState[0];
    }

    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpCamera{kxNew<uFreeCamera>()};
    std::optional<sShadow> mShadows{std::in_place};
    std::deque<std::optional<uTestSpotShadow>> mUnits;
};

TEST_F(ShadowSlotTest, ALargeNearShadowHasTheComputedPriority) {
    mShadows->setResourceNum(1);
    uTestSpotShadow& shadow = add(1000.0f);
    shadow.mSphere.r = 2000.0f;
    mShadows->update();
    const cShadowPriorityState& state = stateOf(shadow);
    EXPECT_FLOAT_EQ(cShadowPriorityState::computeScreenCoverage(mShadows->getViewSnapshot(), {-2000, -2000, -3000, 0},
                                                                {2000, 2000, 1000, 0}),
                    1.0f);
    EXPECT_NEAR(state.mPriority, 0.9166667f, 1e-6f);
    EXPECT_EQ(state.mAttenuationDistance, 1.0f);
    EXPECT_EQ(slotOf(shadow), 0u);
}

TEST_F(ShadowSlotTest, CoverageOfBoxesBehindTheCameraOrOfAnEmptyViewportIsZero) {
    mShadows->update();
    sShadow::ViewSnapshot view = mShadows->getViewSnapshot();
    ASSERT_TRUE(view.mValid);
    EXPECT_EQ(cShadowPriorityState::computeScreenCoverage(view, {-10, -10, 100, 0}, {10, 10, 120, 0}), 0.0f);
    view.mRegion[2] = view.mRegion[0];
    EXPECT_EQ(cShadowPriorityState::computeScreenCoverage(view, {-10, -10, -120, 0}, {10, 10, -100, 0}), 0.0f);
}

TEST_F(ShadowSlotTest, EqualPrioritiesKeepRegistrationOrder) {
    mShadows->setResourceNum(2);
    uTestSpotShadow& first = add(500.0f);
    uTestSpotShadow& second = add(500.0f);
    mShadows->update();
    EXPECT_EQ(mShadows->getCandidate(0, 0).mpNode->mpShadow, &first);
    EXPECT_EQ(mShadows->getCandidate(0, 1).mpNode->mpShadow, &second);
}

TEST_F(ShadowSlotTest, AKeptCandidateKeepsItsSlotWhateverItsRank) {
    mShadows->setResourceNum(2);
    uTestSpotShadow& far = add(2000.0f);
    uTestSpotShadow& near = add(1000.0f);
    mShadows->update();
    ASSERT_EQ(slotOf(near), 0u);
    ASSERT_EQ(slotOf(far), 1u);
    far.mSphere.pos.z = -100.0f;  // now ranked first
    mShadows->update();
    EXPECT_EQ(mShadows->getCandidate(0, 0).mpNode->mpShadow, &far);
    EXPECT_EQ(slotOf(far), 1u);
    EXPECT_EQ(slotOf(near), 0u);
}

TEST_F(ShadowSlotTest, ANewcomerShortOfTheMarginLeavesTheOwnerOnItsSlot) {
    mShadows->setResourceNum(1);
    uTestSpotShadow& owner = add(1000.0f);
    mShadows->update();
    ASSERT_EQ(slotOf(owner), 0u);
    uTestSpotShadow& newcomer = add(1000.0f, 0.05f);
    mShadows->update();
    EXPECT_EQ(slotOf(newcomer), sShadow::NO_SLOT);
    EXPECT_EQ(slotOf(owner), 0u);
    EXPECT_EQ(mShadows->getCandidate(0, 0).mPriority, 0.0f);
}

TEST_F(ShadowSlotTest, ANewcomerPastTheMarginWaitsUntilTheOwnerHasFadedOut) {
    mShadows->setResourceNum(1);
    mShadows->mAttenuationDelta = 0.5f;
    uTestSpotShadow& owner = add(1000.0f);
    mShadows->update();
    mShadows->update();
    ASSERT_EQ(stateOf(owner).mState, u32(cShadowPriorityState::FADE_ON));
    uTestSpotShadow& newcomer = add(1000.0f, 0.5f);
    mShadows->update();
    EXPECT_EQ(slotOf(owner), 0u);
    EXPECT_EQ(stateOf(owner).mState, u32(cShadowPriorityState::FADE_OUT));
    mShadows->update();
    EXPECT_EQ(stateOf(owner).mState, u32(cShadowPriorityState::FADE_OFF));
    mShadows->update();
    EXPECT_EQ(slotOf(newcomer), 0u);
}

TEST_F(ShadowSlotTest, AFreeSlotBeatsAHeldOne) {
    mShadows->setResourceNum(2);
    uTestSpotShadow& gone = add(3000.0f);
    mShadows->update();
    ASSERT_EQ(slotOf(gone), 0u);
    gone.setShown(false);
    uTestSpotShadow& newcomer = add(100.0f);
    mShadows->update();
    EXPECT_EQ(slotOf(newcomer), 1u);
}

TEST_F(ShadowSlotTest, AShadowFadesInOverTenFramesOfTheAttenuationStep) {
    // Visible a frame before it gets a slot, so it does not switch on at once.
    uTestSpotShadow& shadow = add(1000.0f);
    mShadows->update();
    ASSERT_EQ(stateOf(shadow).mState, u32(cShadowPriorityState::FADE_OFF));
    mShadows->setResourceNum(1);
    u32 frames = 0;
    while (stateOf(shadow).mState != cShadowPriorityState::FADE_ON && frames < 20) {
        mShadows->update();
        ++frames;
    }
    EXPECT_EQ(frames, 10u);
    EXPECT_EQ(stateOf(shadow).mAttenuationFade, 1.0f);
    f32 weight = 0.0f;
    EXPECT_TRUE(mShadows->getVisibility(0, &shadow, weight));
    EXPECT_EQ(weight, 1.0f);
    EXPECT_FALSE(mShadows->getVisibility(8, &shadow, weight));
    EXPECT_EQ(weight, 0.0f);
}

TEST_F(ShadowSlotTest, OnlyAFreshlyVisibleShadowSwitchesOnAtOnceWithoutQueries) {
    mShadows->setResourceNum(1);
    uTestSpotShadow& shadow = add(1000.0f);
    mShadows->update();
    EXPECT_EQ(stateOf(shadow).mState, u32(cShadowPriorityState::FADE_ON));
    EXPECT_EQ(stateOf(shadow).mAttenuationFade, 1.0f);
}

TEST_F(ShadowSlotTest, WithQueriesAShadowWithoutResultsFallsOutAndLateResultsAreBoundedByAge) {
    mShadows->mQueryEnable = true;
    mShadows->mQueryVisibleThresholdPixelNumber = 10;
    mShadows->setResourceNum(1);
    uTestSpotShadow& shadow = add(1000.0f);
    for (u32 frame = 0; frame < 6; ++frame) mShadows->update();
    EXPECT_EQ(stateOf(shadow).mPriority, 0.0f);
    EXPECT_EQ(mShadows->getCandidate(0, 0).mpNode, nullptr);

    cShadowPriorityState state(false);
    const struct {
        u32 pixels, age, history;
    } results[] = {{11, 2, 0x7u}, {10, 0, 0x6u}, {500, 8, 0x6u}, {500, 0xFFFFFFFFu, 0x6u}, {0, 7, 0x0u}};
    for (const auto& result : results) {
        state.applyOcclusionResult(*mShadows, result.pixels, result.age);
        EXPECT_EQ(state.mOcclusionVisibleHistory, result.history) << result.pixels << " " << result.age;
    }
}

TEST_F(ShadowSlotTest, UnmanagedAndUndrawnShadowsAreNeverCandidates) {
    mShadows->setResourceNum(2);
    uTestSpotShadow& visibility = add(1000.0f);
    visibility.mManagedType = uShadow::MANAGED_VISIBILITY;
    uTestSpotShadow& hidden = add(1000.0f);
    hidden.setShown(false);
    mShadows->update();
    EXPECT_EQ(mShadows->getCandidate(0, 0).mpNode, nullptr);
    EXPECT_EQ(stateOf(visibility).mAttenuationDistance, 1.0f);
    EXPECT_EQ(stateOf(hidden).mOcclusionVisibleHistory, 0xFFFFFFFFu);
    EXPECT_EQ(stateOf(hidden).mPriority, 0.0f);
}

TEST_F(ShadowSlotTest, ABindingHandsOverTheSlotTexturesAndFailsWithoutASlot) {
    mShadows->setResourceNum(1);
    uTestSpotShadow& shadow = add(1000.0f);
    uTestSpotShadow& other = add(3000.0f);
    mShadows->update();
    cShadowMapBinding binding;
    ASSERT_TRUE(mShadows->getShadowMapBinding(0, &shadow, binding));
    EXPECT_EQ(binding.getMapSize(), 128u);
    EXPECT_NE(binding.getDepthMap(), nullptr);
    EXPECT_TRUE(binding.isVisible());
    EXPECT_FALSE(mShadows->getShadowMapBinding(0, &other, binding));
    EXPECT_FALSE(mShadows->getShadowMapBinding(8, &shadow, binding));
    const cShadowMapBinding empty;
    EXPECT_EQ(empty.getMapSize(), 128u);
    EXPECT_EQ(empty.getAttenuation(), 0.0f);
    EXPECT_FALSE(empty.isVisible());
    shadow.assignViewportResources(0);
    EXPECT_EQ(shadow.mpDepthMap, binding.getDepthMap());
    EXPECT_TRUE(shadow.mDrawEnable);
    other.assignViewportResources(0);
    EXPECT_EQ(other.mpDepthMap, nullptr);
    EXPECT_FALSE(other.mDrawEnable);
}

TEST_F(ShadowSlotTest, RemovedNodesLeaveNoCandidateBehind) {
    mShadows->setResourceNum(3);
    add(1000.0f);
    add(2000.0f);
    add(3000.0f);
    mShadows->update();
    ASSERT_NE(mShadows->getCandidate(0, 2).mpNode, nullptr);
    mUnits.pop_front();
    EXPECT_EQ(mShadows->getNodeCount(), 2u);
    EXPECT_EQ(mShadows->getCandidate(0, 0).mpNode, nullptr);

    KxPropertyList list;
    mShadows->buildPropertyList(list);
    KxProperty* nodes = list.findByName("Nodes");
    ASSERT_NE(nodes, nullptr);
    nodes->setArrayCount(1);
    EXPECT_EQ(mShadows->getNodeCount(), 1u);
    for (u32 i = 0; i < 3; ++i) {
        const sShadow::Candidate& entry = mShadows->getCandidate(0, i);
        EXPECT_TRUE(entry.mpNode == nullptr || entry.mpNode->mpShadow == &*mUnits[0]) << i;
    }
    // A unit whose node went keeps working and its destructor finds nothing.
    mShadows->update();
    mUnits.clear();
    EXPECT_EQ(mShadows->getNodeCount(), 0u);
}

TEST_F(ShadowSlotTest, CandidatesBorrowCachedMapsAndGiveThemBackWhenTheyLeave) {
    mShadows->setShadowMapCacheEnable(true);
    mShadows->setResourceNum(2);
    const sShadow::ResourceGroup& spots = *mShadows->getResourceGroup(0);
    ASSERT_EQ(spots.getFreeCount(), 2u);
    uTestSpotShadow& stays = add(1000.0f);
    uTestSpotShadow& leaves = add(2000.0f);
    uTestSpotShadow& point = add(3000.0f);
    point.mKind = uShadow::KIND_POINT;
    mShadows->update();
    EXPECT_NE(mShadows->findNode(&stays)->mpVCResource, nullptr);
    EXPECT_NE(mShadows->findNode(&leaves)->mpVCResource, nullptr);
    EXPECT_EQ(mShadows->findNode(&point)->mpVCResource, nullptr) << "only two slots";
    EXPECT_EQ(spots.getFreeCount(), 0u);
    leaves.setShown(false);
    mShadows->update();
    EXPECT_EQ(mShadows->findNode(&leaves)->mpVCResource, nullptr);
    EXPECT_NE(mShadows->findNode(&point)->mpVCResource, nullptr);
    EXPECT_EQ(mShadows->findNode(&point)->mpVCResource->mKind, 1u);
    EXPECT_EQ(spots.getFreeCount(), 1u);
    // A removed node's map goes back too.
    mUnits.pop_front();
    EXPECT_EQ(spots.getFreeCount(), 2u);
}

TEST_F(ShadowSlotTest, SettingUpAViewportHandsEveryUnitItsMaps) {
    mShadows->setResourceNum(1);
    uTestSpotShadow& shadow = add(1000.0f);
    mShadows->update();
    cDraw context;
    context.setViewportNumber(0);
    mShadows->setupViewport(context);
    EXPECT_NE(shadow.mpDepthMap, nullptr);
    EXPECT_EQ(shadow.mShadowAttn, 1.0f);
    mShadows->mManagementEnable = false;
    context.setViewportNumber(1);
    shadow.mShadowAttn = 0.5f;
    mShadows->setupViewport(context);
    EXPECT_EQ(shadow.mShadowAttn, 0.5f) << "viewport 1 shows nothing";
}

TEST_F(ShadowSlotTest, CasterHashesStayUnsetWithoutContinuousValidation) {
    mShadows->update();
    EXPECT_EQ(mShadows->getCacheHash(0, 0), sShadow::NO_HASH);
    EXPECT_EQ(mShadows->getCacheHash(0, 1), sShadow::NO_HASH);
    EXPECT_EQ(mShadows->getCacheHash(0, 2), sShadow::NO_HASH);
}

}  // namespace
