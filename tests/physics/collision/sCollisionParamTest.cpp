#include "physics/collision/sCollisionParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "registry/KxClassRegistry.h"

namespace {

// Whether the report is about a class of the class table: the test
// program's own fixture classes (the model tests' materials, lights) are not
// in the tree by design.
bool aboutTableClass(const char* message) {
    const std::string text = message;
    const std::string prefix = "class '";
    const size_t end = text.find("' is not in the class tree");
    if (text.rfind(prefix, 0) != 0 || end == std::string::npos) return true;
    const std::string name = text.substr(prefix.size(), end - prefix.size());
    for (const KxClassTableEntry& entry : kxClassTable)
        if (name == entry.mpName) return true;
    return false;
}

void expectDefaults(const sCollision::Param& param) {
    EXPECT_EQ(0x7FFFFFFFu, param.mTypeMask);
    EXPECT_EQ(0x3FFFFFFFu, param.mAttributeMask);
    EXPECT_EQ(1u, param.mGroupMask);
    EXPECT_EQ(0u, param.mSurfaceFlags);
    EXPECT_EQ(10u, param.mTuneCount[0]);
    EXPECT_EQ(3u, param.mTuneCount[1]);
    const f32 tuning[] = {0.1f, 0.0f, 0.0f, 0.001f, 5.0f, 0.1f, 0.25f, 0.0f};
    EXPECT_EQ(0, std::memcmp(tuning, param.mTuning, sizeof(tuning)));
    EXPECT_EQ(0.0f, param.mMotion.x);
    EXPECT_EQ(0.0f, param.mMotion.y);
    EXPECT_EQ(0.0f, param.mMotion.z);
    EXPECT_EQ(0.0f, param.mMotion.w);
    const u8 options[] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1};
    EXPECT_EQ(0, std::memcmp(options, param.mOptionFlags, sizeof(options)));
    EXPECT_EQ(15u, param.mTargetFlags);
    EXPECT_EQ(0u, param.mShapeMode);
    EXPECT_EQ(0u, param.mExcludeKind);
    EXPECT_EQ(nullptr, param.mpIgnoreOwner);
    EXPECT_EQ(nullptr, param.mpNotifyObject);
    EXPECT_EQ(nullptr, param.mpFilterObject);
    EXPECT_EQ(0u, param.mNotifyValue);
}

TEST(sCollisionParam, DefaultParametersAreInPlaceFromLoad) {
    expectDefaults(kxCollisionDefaultParam);
    EXPECT_EQ(&sCollision::Param::DTI, kxCollisionDefaultParam.getDTI());
}

TEST(sCollisionParam, CreatedThroughItsRecordUnderKxObject) {
    const KxDTI& record = sCollision::Param::DTI;
    EXPECT_STREQ("sCollision::Param", record.getName());
    EXPECT_EQ(&KxObject::DTI, record.getParent());
    u32 tableFaults = 0;
    kxCheckClassRecords(
        [](const char* message, void* faults) {
            if (!aboutTableClass(message)) return;
            ++*static_cast<u32*>(faults);
            ADD_FAILURE() << message;
        },
        &tableFaults);
    EXPECT_EQ(0u, tableFaults);
    sCollision::Param* param = sCollision::Param::create();
    ASSERT_NE(nullptr, param);
    expectDefaults(*param);
    delete param;
}

TEST(sCollisionParam, ArgumentsReachTheirFields) {
    const sCollision::Param param(0x10, 0x20, 7, 0x4, 0x80000000, false);
    EXPECT_EQ(0x10u, param.mTypeMask);
    EXPECT_EQ(0x20u, param.mAttributeMask);
    EXPECT_EQ(7u, param.mTuneCount[0]);
    EXPECT_EQ(3u, param.mTuneCount[1]);
    EXPECT_EQ(0x4u, param.mGroupMask);
    EXPECT_EQ(0x80000000u, param.mSurfaceFlags);
    EXPECT_EQ(0, param.mOptionFlags[3]);
    EXPECT_EQ(1, param.mOptionFlags[7]);
}

TEST(sCollisionParam, FullArgumentListAndFiltersAreKept) {
    int owner = 0;
    sCollision::Param param(0x7FFFFFFF, 0x3FFFFFFF, 5, 6, 10, &owner, true, 1, 0, true);
    EXPECT_EQ(0x7FFFFFFFu, param.mTypeMask);
    EXPECT_EQ(0x3FFFFFFFu, param.mAttributeMask);
    EXPECT_EQ(5u, param.mQueryWords[0]);
    EXPECT_EQ(6u, param.mQueryWords[1]);
    EXPECT_EQ(10u, param.mTuneCount[0]);
    EXPECT_EQ(&owner, param.mpSubject);
    EXPECT_TRUE(param.mSubjectOption);
    EXPECT_EQ(1u, param.mGroupMask);
    EXPECT_EQ(0u, param.mSurfaceFlags);
    EXPECT_EQ(1, param.mOptionFlags[3]);
    param.setFilter(0xFFFFFFFF, 0x3FFFFFFE, 4, true);
    param.setIgnoreOwner(&owner);
    EXPECT_EQ(0xFFFFFFFFu, param.mTypeMask);
    EXPECT_EQ(0x3FFFFFFEu, param.mAttributeMask);
    EXPECT_EQ(4u, param.mGroupMask);
    EXPECT_TRUE(param.mFilterOption);
    EXPECT_EQ(&owner, param.mpIgnoreOwner);
}

}  // namespace
