// The attribute test every triangle candidate passes through, and the query
// parameters' filter, surface word and copy.
#include <gtest/gtest.h>

#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/SbcScene.h"

namespace nCollisionAttributeTest {

TEST(CollisionAttribute, SharedBitsPassUnlessBit30TurnsTheTest) {
    struct Case {
        u32 mask;
        u32 word;
        bool hit;
    };
    const Case cases[] = {
        {0x3FFFFFFF, 0, false},          {0x3FFFFFFF, 0x40000001, false}, {0x3FFFFFFF, 1, true},
        {0x40000001, 2, true},           {0x40000001, 1, false},          {0x40000001, 0x40000001, true},
        {0x3FFFFFFF, 0x80000000, false}, {0x7FFFFFFF, 0x40000000, false}, {0x40000000, 0x40000000, false},
    };
    SbcOwned<sCollision> collision(sCollision::create());
    for (const Case& c : cases) {
        const u32 record[8] = {c.word, 0xFFFFFFFF};
        EXPECT_EQ(collision->isAttributeHit(c.mask, record), c.hit) << std::hex << c.mask << " " << c.word;
    }
    EXPECT_FALSE(collision->isAttributeHit(0x3FFFFFFF, nullptr));
}

TEST(CollisionAttribute, ParamsSetTheirSurfaceWordFiltersAndCopies) {
    struct Case {
        u32 before;
        bool keep;
        u32 after;
    };
    const Case cases[] = {{0x80000000, true, 0x80000005}, {0x80000000, false, 5}, {0x12, true, 5}, {0, false, 5}};
    for (const Case& c : cases) {
        sCollision::Param param;
        param.mSurfaceFlags = c.before;
        param.setSurfaceFlags(5, c.keep);
        EXPECT_EQ(param.mSurfaceFlags, c.after) << std::hex << c.before << " " << c.keep;
    }
    sCollision::Param filtered;
    filtered.mOptionFlags[8] = 0;
    filtered.setFilter(0x10, 0x40000001, 6);
    EXPECT_EQ(filtered.mTypeMask, 0x10u);
    EXPECT_EQ(filtered.mAttributeMask, 0x40000001u);
    EXPECT_EQ(filtered.mGroupMask, 6u);
    EXPECT_EQ(filtered.mOptionFlags[8], 1);
    EXPECT_EQ(filtered.mTargetFlags, 15u);

    int owner = 0, own = 0;
    sCollision::Param source;
    source.setIgnoreOwner(&owner);
    source.mTargetFlags = 5;
    source.mExcludeKind = 2;
    source.mOptionFlags[6] = 9;
    source.mMotion = {1, 2, 3, 7};
    sCollision::Param copy;
    copy.setIgnoreOwner(&own);
    copy.copy(source);
    EXPECT_EQ(copy.mpIgnoreOwner, &own) << "the ignored owner stays";
    EXPECT_EQ(copy.mOptionFlags[6], 0) << "option byte 6 stays";
    EXPECT_EQ(copy.mTargetFlags, 5u);
    EXPECT_EQ(copy.mExcludeKind, 2u);
    EXPECT_EQ(copy.mMotion.z, 3.0f);
    EXPECT_EQ(copy.mMotion.w, 0.0f);
}

}  // namespace nCollisionAttributeTest
