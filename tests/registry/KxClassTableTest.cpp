#include "registry/KxAllocatorNameList.h"
#include "registry/KxClassTable.h"

#include <gtest/gtest.h>

#include "ClassTableLookup.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<u32> childCounts() {
    std::vector<u32> counts(kxClassTableCount, 0);
    for (u32 i = 1; i < kxClassTableCount; ++i) ++counts[kxClassTable[i].mParent];
    return counts;
}

u32 depthOf(u32 index) {
    u32 depth = 0;
    for (s32 i = kxClassTable[index].mParent; i >= 0; i = kxClassTable[i].mParent) ++depth;
    return depth;
}

TEST(KxClassTable, IsOneTreeUnderKxObjectWithParentsFirst) {
    EXPECT_STREQ(kxClassTable[0].mpName, "KxObject");
    EXPECT_EQ(kxClassTable[0].mParent, -1);
    for (u32 i = 1; i < kxClassTableCount; ++i) {
        ASSERT_GE(kxClassTable[i].mParent, 0) << kxClassTable[i].mpName;
        ASSERT_LT(u32(kxClassTable[i].mParent), i) << kxClassTable[i].mpName;
    }
}

TEST(KxClassTable, HasTheStatedShape) {
    std::vector<u32> counts = childCounts();
    EXPECT_EQ(counts[0], 1019u);
    EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](u32 n) { return n > 0; }), 180);
    EXPECT_EQ(counts[classEntry("nQK::uCharacter")], 186u);
    EXPECT_EQ(counts[classEntry("uAppGUI")], 101u);
    EXPECT_EQ(counts[classEntry("nVX::uCharacter")], 98u);

    u32 deepest = 0;
    for (u32 i = 0; i < kxClassTableCount; ++i) deepest = std::max(deepest, depthOf(i));
    EXPECT_EQ(deepest, 8u);
    EXPECT_EQ(depthOf(classEntry("nQK::uChr000")), 8u);
}

TEST(KxClassTable, FlagCountsMatch) {
    std::map<u8, u32> byFlags;
    for (const KxClassTableEntry& entry : kxClassTable) ++byFlags[entry.mFlags];
    EXPECT_EQ(byFlags[0], 2100u);
    EXPECT_EQ(byFlags[1], 85u);
    EXPECT_EQ(byFlags[2], 33u);
    EXPECT_EQ(byFlags[3], 1u);
    EXPECT_EQ(kxClassTable[classEntry("uMultiFilter")].mFlags, 3);
    EXPECT_EQ(kxClassTable[classEntry("KxObject")].mFlags, 1);
}

TEST(KxClassTable, NineNamesOccurTwiceWithSeparateStorage) {
    const std::set<std::string> expected = {"aScenario",      "aScenarioPreJump",    "uAppCameraModel",
                                            "aTest",          "aBackLogTest",        "aLoadingIconGUITest",
                                            "aMessageTest",   "aPageNoGUITest",      "aParallaxGUITest"};
    std::map<std::string, std::vector<u32>> byName;
    for (u32 i = 0; i < kxClassTableCount; ++i) byName[kxClassTable[i].mpName].push_back(i);
    std::set<std::string> repeated;
    for (const auto& [name, indices] : byName) {
        if (indices.size() > 1) repeated.insert(name);
    }
    EXPECT_EQ(repeated, expected);
    EXPECT_EQ(std::count_if(std::begin(kxClassTable), std::end(kxClassTable),
                            [](const KxClassTableEntry& e) { return e.mSet != KxClassSet::None; }),
              18);

    for (const std::string& name : expected) {
        const std::vector<u32>& copies = byName[name];
        ASSERT_EQ(copies.size(), 2u) << name;
        const KxClassTableEntry& qk = kxClassTable[copies[0]];
        const KxClassTableEntry& vx = kxClassTable[copies[1]];
        EXPECT_EQ(qk.mSet, KxClassSet::QK) << name;
        EXPECT_EQ(vx.mSet, KxClassSet::VX) << name;
        EXPECT_NE(qk.mpName, vx.mpName) << name;
        EXPECT_EQ(qk.mFlags, vx.mFlags) << name;
    }
    // Each copy of a test area's children hangs under its own set's aTest.
    EXPECT_EQ(kxClassTable[classEntry("aMessageTest", KxClassSet::QK)].mParent, classEntry("aTest", KxClassSet::QK));
    EXPECT_EQ(kxClassTable[classEntry("aMessageTest", KxClassSet::VX)].mParent, classEntry("aTest", KxClassSet::VX));
    EXPECT_EQ(kxClassTable[classEntry("nVX::uBg")].mParent, classEntry("uAppCameraModel", KxClassSet::VX));
}

TEST(KxAllocatorNameList, HoldsTheStartupAssignments) {
    EXPECT_STREQ(kxAllocatorNameList[0].mpName, "sMain");
    EXPECT_EQ(kxAllocatorNameList[0].mSlot, 0);
    EXPECT_STREQ(kxAllocatorNameList[kxAllocatorNameListCount - 1].mpName, "nGUISample::Control");
    EXPECT_EQ(kxAllocatorNameList[kxAllocatorNameListCount - 1].mSlot, 19);

    std::vector<s32> uuidSlots;
    std::map<s32, u32> perSlot;
    for (const KxAllocatorNameAssignment& entry : kxAllocatorNameList) {
        EXPECT_GE(entry.mSlot, 0);
        EXPECT_LT(entry.mSlot, 64);
        ++perSlot[entry.mSlot];
        if (std::strcmp(entry.mpName, "cUUID") == 0) uuidSlots.push_back(entry.mSlot);
    }
    EXPECT_EQ(uuidSlots, (std::vector<s32>{6, 10}));
    EXPECT_EQ(perSlot[10], 17u);
    EXPECT_EQ(perSlot[18], 14u);
}

}  // namespace
