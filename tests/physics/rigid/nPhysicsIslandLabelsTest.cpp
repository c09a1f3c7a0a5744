#include <gtest/gtest.h>

#include <vector>

#include "physics/rigid/nPhysicsIslandLabels.h"

namespace {

struct IslandLabelsFixture {
    std::vector<u32> mLabels;
    nPhysics::IslandLabels mIslands;
    IslandLabelsFixture(u32 linkNum, u32 extraNum) : mLabels(linkNum + extraNum + 1, 0xABCDu) {
        mIslands.init(mLabels.data(), linkNum, extraNum);
    }
};

}  // namespace

TEST(nPhysicsIslandLabels, InitClearsLinkAndExtraEntriesOnly) {
    IslandLabelsFixture fixture(3, 2);
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(fixture.mLabels[i], nPhysics::IslandLabels::NO_LABEL);
    EXPECT_EQ(fixture.mLabels[5], 0xABCDu) << "nothing past the extra entries is written";
    EXPECT_EQ(fixture.mIslands.mGroupNum, 0u);
    EXPECT_EQ(fixture.mIslands.mNextLabel, 0u);
}

TEST(nPhysicsIslandLabels, LinksFormAndMergeGroups) {
    struct LinkCase {
        const char* mName;
        std::vector<std::pair<u32, u32>> mLinks;
        u32 mGroupNum;
        u32 mNextLabel;
        std::vector<u32> mGroups;  // per link node; NO_LABEL when unlabelled
    };
    constexpr u32 kNone = nPhysics::IslandLabels::NO_LABEL;
    const LinkCase cases[] = {
        {"self link makes a group of one", {{1, 1}}, 1, 1, {kNone, 0, kNone, kNone}},
        {"two chains merge under label 0", {{0, 1}, {2, 3}, {1, 2}}, 1, 2, {0, 0, 0, 0}},
        {"merge from the higher side keeps the lower leader", {{0, 1}, {2, 3}, {3, 0}}, 1, 2, {0, 0, 0, 0}},
        {"unlabelled a joins b's group", {{0, 1}, {2, 1}}, 1, 1, {0, 0, 0, kNone}},
        {"unlabelled b joins a's group", {{0, 1}, {1, 3}}, 1, 1, {0, 0, kNone, 0}},
        {"a link inside one group changes nothing", {{0, 1}, {1, 0}}, 1, 1, {0, 0, kNone, kNone}},
        {"three groups merge in turn", {{0, 0}, {1, 1}, {2, 2}, {2, 1}, {0, 2}}, 1, 3, {0, 0, 0, kNone}},
        {"a static partner as a gives b a group of its own", {{4, 0}, {4, 1}}, 2, 2, {0, 1, kNone, kNone}},
        {"a static partner as b is ignored", {{0, 4}, {1, 5}}, 0, 0, {kNone, kNone, kNone, kNone}},
    };
    for (const LinkCase& c : cases) {
        IslandLabelsFixture fixture(4, 2);
        for (const auto& [a, b] : c.mLinks) fixture.mIslands.link(a, b);
        EXPECT_EQ(fixture.mIslands.mGroupNum, c.mGroupNum) << c.mName;
        EXPECT_EQ(fixture.mIslands.mNextLabel, c.mNextLabel) << c.mName;
        for (u32 node = 0; node < 4; ++node) {
            const u32 group = fixture.mLabels[node] == kNone ? kNone : fixture.mIslands.groupOf(node);
            EXPECT_EQ(group, c.mGroups[node]) << c.mName << ", node " << node;
        }
        EXPECT_EQ(fixture.mLabels[4], kNone) << c.mName << ": static partners never keep a label";
        EXPECT_EQ(fixture.mLabels[5], kNone) << c.mName;
    }
}

TEST(nPhysicsIslandLabels, LinkToStaticPartnerTouchesNothing) {
    IslandLabelsFixture fixture(2, 2);
    fixture.mLabels[2] = 7;  // a stale extra entry stays as it is
    fixture.mIslands.link(0, 2);
    EXPECT_EQ(fixture.mLabels[0], nPhysics::IslandLabels::NO_LABEL);
    EXPECT_EQ(fixture.mLabels[2], 7u);
}

TEST(nPhysicsIslandLabels, LabelsPastTheLastShareOneUncountedLabel) {
    constexpr u32 kPairs = 258;
    IslandLabelsFixture fixture(kPairs * 2, 0);
    for (u32 pair = 0; pair < 255; ++pair) fixture.mIslands.link(pair * 2, pair * 2 + 1);
    EXPECT_EQ(fixture.mIslands.mGroupNum, 255u);
    EXPECT_EQ(fixture.mLabels[254 * 2], 254u);
    for (u32 pair = 255; pair < kPairs; ++pair) {
        fixture.mIslands.link(pair * 2, pair * 2 + 1);
        EXPECT_EQ(fixture.mLabels[pair * 2], nPhysics::IslandLabels::SHARED_LABEL);
        EXPECT_EQ(fixture.mLabels[pair * 2 + 1], nPhysics::IslandLabels::SHARED_LABEL);
        EXPECT_EQ(fixture.mIslands.mGroupNum, 255u);
        EXPECT_EQ(fixture.mIslands.mNextLabel, 255u);
    }
}

TEST(nPhysicsIslandLabels, MergesAfterTheSharedLabelIsReusedStillEnd) {
    // The shared label is merged into one group, reset by a new group, merged
    // into a second group, and then the two groups merge: the chains cross.
    IslandLabelsFixture fixture(520, 0);
    for (u32 pair = 0; pair < 255; ++pair) fixture.mIslands.link(pair * 2, pair * 2 + 1);
    fixture.mIslands.link(510, 511);  // label 255
    fixture.mIslands.link(0, 510);    // 255 joins group 0
    fixture.mIslands.link(512, 513);  // label 255 again, reset
    fixture.mIslands.link(2, 512);    // 255 joins group 1
    fixture.mIslands.link(0, 2);      // groups 0 and 1
    fixture.mIslands.link(4, 0);
    EXPECT_EQ(fixture.mIslands.groupOf(0), fixture.mIslands.groupOf(2));
    EXPECT_EQ(fixture.mIslands.groupOf(4), fixture.mIslands.groupOf(0));
}
