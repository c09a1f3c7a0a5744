#include "registry/KxClassSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassTableLookup.h"
#include "core/object/KxObject.h"
#include "registry/KxClassRegistry.h"

namespace {

std::vector<KxClassMatch> search(const KxDTI& start, const KxClassSearchOptions& options) {
    std::vector<KxClassMatch> matches(kxClassTableCount);
    matches.resize(kxSearchClasses(start, options, matches.data(), static_cast<u32>(matches.size())));
    return matches;
}

const KxDTI& recordOf(const char* name, KxClassSet set = KxClassSet::None) {
    return kxClassTreeRecord(static_cast<u32>(classEntry(name, set)));
}

TEST(KxClassSearch, DefaultsLeaveOutAbstractAndHiddenClassesButSearchBelowThem) {
    const std::vector<KxClassMatch> matches = search(KxObject::DTI, {});
    EXPECT_EQ(matches.size(), 2100u);
    for (const KxClassMatch& match : matches) {
        ASSERT_FALSE(match.mpRecord->isAbstract() || match.mpRecord->isHidden()) << match.mpRecord->getName();
    }
    EXPECT_STREQ(matches.front().mpRecord->getName(), "BitIO");
    EXPECT_EQ(matches.front().mDepth, 1u);
    // Below the abstract KxAllocator.
    EXPECT_EQ(matches[1].mpRecord, &recordOf("KxBlockAllocator"));
    EXPECT_EQ(matches[1].mDepth, 2u);
}

TEST(KxClassSearch, EverythingInTreeOrderWithBothInclusions) {
    KxClassSearchOptions options;
    options.mIncludeAbstract = true;
    options.mIncludeHidden = true;
    const std::vector<KxClassMatch> matches = search(KxObject::DTI, options);
    ASSERT_EQ(matches.size(), kxClassTableCount);
    for (u32 i = 0; i < kxClassTableCount; ++i) ASSERT_EQ(matches[i].mpRecord, &kxClassTreeRecord(i));
    EXPECT_EQ(matches[classEntry("nQK::uChr000")].mDepth, 8u);
}

TEST(KxClassSearch, NestingDepthLimitsTheLevelsBelowTheStart) {
    KxClassSearchOptions options;
    options.mIncludeAbstract = true;
    options.mNestDepth = 0;
    EXPECT_EQ(search(recordOf("cUnit"), options).size(), 1u);
    options.mNestDepth = 1;
    EXPECT_EQ(search(recordOf("cUnit"), options).size(), 54u);  // cUnit and its 53 children
    options.mIncludeAbstract = false;
    EXPECT_EQ(search(recordOf("uFilter"), options).size(), 18u);  // 23 children less 5 hidden ones
}

TEST(KxClassSearch, SortingOrdersByNameAndKeepsTheQkCopyFirst) {
    KxClassSearchOptions options;
    options.mSortNames = true;
    options.mIncludeAbstract = true;
    options.mIncludeHidden = true;
    const std::vector<KxClassMatch> matches = search(KxObject::DTI, options);
    ASSERT_EQ(matches.size(), kxClassTableCount);
    for (u32 i = 1; i < matches.size(); ++i) {
        ASSERT_LE(std::strcmp(matches[i - 1].mpRecord->getName(), matches[i].mpRecord->getName()), 0);
    }
    EXPECT_STREQ(matches.front().mpRecord->getName(), "AuthTicketFlag");
    for (u32 i = 0; i + 1 < matches.size(); ++i) {
        if (matches[i].mpRecord == &recordOf("aTest", KxClassSet::QK)) {
            EXPECT_EQ(matches[i + 1].mpRecord, &recordOf("aTest", KxClassSet::VX));
        }
    }
}

TEST(KxClassSearch, CountsBeyondTheCapacity) {
    KxClassMatch few[3];
    EXPECT_EQ(kxSearchClasses(recordOf("KxAllocator"), {}, few, 3), 6u);
    EXPECT_EQ(few[2].mpRecord, &recordOf("KxExHeapAllocator"));
    EXPECT_EQ(kxSearchClasses(recordOf("KxAllocator"), {}, nullptr, 0), 6u);
}

TEST(KxClassSearch, ListOptionsStandForTheSearchOptions) {
    KxDtiArray::DtiSearchParam param;
    const KxClassSearchOptions defaults = kxClassSearchOptionsOf(param);
    const KxClassSearchOptions plain;
    EXPECT_EQ(defaults.mNestSpaces, plain.mNestSpaces);
    EXPECT_EQ(defaults.mSortNames, plain.mSortNames);
    EXPECT_EQ(defaults.mNestDepth, plain.mNestDepth);
    EXPECT_EQ(defaults.mIncludeAbstract, plain.mIncludeAbstract);
    EXPECT_EQ(defaults.mIncludeHidden, plain.mIncludeHidden);

    KxDtiArray::DtiSearchParam changed;
    changed.mNestSpaces = false;
    changed.mSortNames = true;
    changed.mNestDepth = 3;
    changed.mIncludeAbstract = true;
    changed.mIncludeHidden = true;
    const KxClassSearchOptions options = kxClassSearchOptionsOf(changed);
    EXPECT_FALSE(options.mNestSpaces);
    EXPECT_TRUE(options.mSortNames);
    EXPECT_EQ(options.mNestDepth, 3);
    EXPECT_TRUE(options.mIncludeAbstract);
    EXPECT_TRUE(options.mIncludeHidden);
}

TEST(KxClassSearch, FillingAListMakesOneEntryPerMatchAndReplacesTheOldOnes) {
    KxDtiArray list;
    list.mDtiSearchParam.mNestDepth = 1;
    list.mDtiSearchParam.mIncludeAbstract = true;
    list.mDtiSearchParam.mSortNames = true;
    const std::vector<KxClassMatch> matches = search(recordOf("cUnit"), kxClassSearchOptionsOf(list.mDtiSearchParam));
    ASSERT_EQ(matches.size(), 54u);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(kxFillDtiArray(list, recordOf("cUnit")));
        ASSERT_EQ(list.DtiArray.getLength(), 54u);
        for (u32 i = 0; i < 54; ++i) {
            const KxDtiArray::DtiSave* entry = list.getEntry(i);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->mpDti, matches[i].mpRecord);
            EXPECT_EQ(entry->mDepth, matches[i].mDepth);
        }
    }

    list.mDtiSearchParam.mIncludeAbstract = false;
    list.mDtiSearchParam.mNestDepth = 0;
    ASSERT_TRUE(kxFillDtiArray(list, recordOf("KxAllocator")));
    EXPECT_EQ(list.DtiArray.getLength(), 0u);
}

}  // namespace
