// The flag store's derived flags: a target set once all sources are, by
// the live set's rule list of the flag type; key 128 of the VX set's type 5
// decided by the VX manager's scene and heard topics.
#include <gtest/gtest.h>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/VXScenario.h"
#include "game/support/AreaTestSupport.h"

namespace {

using nAreaTest::AreaSystems;
using nAreaTest::Owned;

class DerivedFlagsTest : public ::testing::Test {
protected:
    void SetUp() override { mSystems.setEpisodeSet(sLauncher::EPISODE_VX); }
    sAppFlag& flags() { return *mSystems.mpFlag; }
    void set(u32 type, std::initializer_list<s32> indexes) {
        for (s32 index : indexes) flags().setFlag(type, index);
    }

    AreaSystems mSystems;
    Owned<nVX::sScenario> mpScenario{kxNew<nVX::sScenario>()};
};

TEST_F(DerivedFlagsTest, ATargetIsSetOnlyWhenEverySourceOfItsKeyIs) {
    set(2, {11, 13});
    flags().applyDerivedFlags(2, 104);
    EXPECT_FALSE(flags().getFlag(2, 56)) << "flag 12 clear";
    set(2, {12});
    flags().applyDerivedFlags(2, 11);
    EXPECT_FALSE(flags().getFlag(2, 56)) << "11 is no key";
    flags().applyDerivedFlags(2, 104);
    EXPECT_TRUE(flags().getFlag(2, 56));
    // Targets are never cleared by the rules.
    flags().clearFlag(2, 12);
    flags().applyDerivedFlags(2, 104);
    EXPECT_TRUE(flags().getFlag(2, 56));
    // The other lists of the set: type 4, and the last rule of type 5.
    set(4, {23, 24, 25, 26});
    flags().applyDerivedFlags(4, 93);
    EXPECT_TRUE(flags().getFlag(4, 113));
    set(5, {58, 59});
    flags().applyDerivedFlags(5, 141);
    EXPECT_TRUE(flags().getFlag(5, 147));
}

TEST_F(DerivedFlagsTest, KeyOneTwentyEightFollowsTheScene) {
    mpScenario->mSceneNo = 3;
    set(5, {38, 39, 40, 41});
    flags().applyDerivedFlags(5, 128);
    EXPECT_TRUE(flags().getFlag(5, 144));
    EXPECT_FALSE(flags().getFlag(5, 145)) << "only the first rule of the key is tried";

    for (s32 index : {38, 39, 40, 41, 144}) flags().clearFlag(5, index);
    mpScenario->mSceneNo = 4;
    set(5, {38, 39, 40, 41, 81, 82, 83});
    flags().applyDerivedFlags(5, 128);
    EXPECT_FALSE(flags().getFlag(5, 144));
    EXPECT_FALSE(flags().getFlag(5, 145)) << "the sources are heard topics, not flags";
    for (s32 index : {38, 39, 40, 41}) flags().clearFlag(5, index);
    for (s32 topic : {81, 82, 83}) mpScenario->setTopicHeard(topic, true);
    flags().applyDerivedFlags(5, 128);
    EXPECT_TRUE(flags().getFlag(5, 145));
}

TEST_F(DerivedFlagsTest, OtherSetsAndTypesHaveNoRulesToRun) {
    mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
    set(5, {38, 39, 40, 41});
    flags().applyDerivedFlags(5, 128);
    EXPECT_FALSE(flags().getFlag(5, 144));
    set(2, {3, 4});
    flags().applyDerivedFlags(2, 23);
    EXPECT_TRUE(flags().getFlag(2, 62)) << "the QK set's own type-2 list";
    set(3, {106, 107, 108});
    flags().applyDerivedFlags(3, 127);
    EXPECT_TRUE(flags().getFlag(3, 233));
    // The VX set has no rule keyed 23 in type 2.
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    set(2, {3, 4});
    flags().applyDerivedFlags(2, 23);
    EXPECT_FALSE(flags().getFlag(2, 62));
}

}  // namespace
