// kxCopyObjectData copies the data after the class pointer and nothing else.
#include <gtest/gtest.h>

#include "core/object/KxCopyObjectData.h"
#include "core/object/KxObject.h"

namespace {

struct Plain : KxObject {
    s32 queryInteger() const override { return 1; }
    u32 mA = 0;
    u32 mB = 0;
};
struct Other : Plain {
    s32 queryInteger() const override { return 2; }
};

TEST(KxCopyObjectData, CopiesTheDataButKeepsTheDestinationsClass) {
    Other source;
    source.mA = 7;
    source.mB = 9;
    Plain copy;
    kxCopyObjectData(&copy, &source, sizeof(Plain), 0, __LINE__);
    EXPECT_EQ(copy.queryInteger(), 1);
    EXPECT_EQ(copy.mA, 7u);
    EXPECT_EQ(copy.mB, 9u);
}

TEST(KxCopyObjectData, ASizeOfZeroOrOfTheClassPointerAloneCopiesNothing) {
    for (u64 size : {u64{0}, u64{sizeof(void*)}}) {
        Plain source;
        source.mA = 7;
        Plain copy;
        kxCopyObjectData(&copy, &source, size, 0, __LINE__);
        EXPECT_EQ(copy.mA, 0u) << size;
    }
}

TEST(KxCopyObjectData, ASizeShortOfTheObjectLeavesTheRestAlone) {
    Plain source;
    source.mA = 7;
    source.mB = 9;
    Plain copy;
    // The class pointer, then mA.
    kxCopyObjectData(&copy, &source, sizeof(void*) + sizeof(u32), 0, __LINE__);
    EXPECT_EQ(copy.mA, 7u);
    EXPECT_EQ(copy.mB, 0u);
}

}  // namespace
