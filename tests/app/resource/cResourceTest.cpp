#include "app/resource/cResource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/resource/ResourceTestClasses.h"
#include "app/resource/sResource.h"

namespace {

KxDTI* archiveRecord() { return cResource::DTI.findInChildren("rArchive"); }

}  // namespace

TEST(ResourceKeyTest, KeysFollowTheClassIdAndTheCollapsedPath) {
    ASSERT_NE(archiveRecord(), nullptr);
    struct Case {
        const char* path;
        u64 key;
    };
    const Case cases[] = {
        {"sample\\title\\title", 0x73850D05F34F9D3Dull},
        {"\\sample\\title\\title", 0x73850D05F34F9D3Dull},  // one leading backslash dropped
        {"sample\\\\title\\title", 0x73850D05F34F9D3Dull},  // a doubled backslash is one
        {"sample\\title\\\\title", 0x73850D05F34F9D3Dull},
        {"Sample\\title\\title", 0x73850D05AE09250Dull},    // case is kept
        {"sample/title/title", 0x73850D052D2DB156ull},      // '/' is an ordinary character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sResource::makeKey(archiveRecord(), c.path), c.key) << c.path;
    }
    // Only one leading backslash is dropped.
    EXPECT_NE(sResource::makeKey(archiveRecord(), "\\\\x"), sResource::makeKey(archiveRecord(), "x"));
    EXPECT_EQ(sResource::makeKey(&rTestBlob::DTI, "a") >> 32, rTestBlob::DTI.getId());
}

TEST(ResourceKeyTest, LongPathsHashOnlyTheirFirst127Characters) {
    const std::string base(127, 'p');
    EXPECT_EQ(sResource::makeKey(&rTestBlob::DTI, (base + "tail").c_str()),
              sResource::makeKey(&rTestBlob::DTI, base.c_str()));
}

TEST(ResourceBaseTest, FreshResourceAndStateWordAccessors) {
    rTestBlob* resource = kxNew<rTestBlob>();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getRefCount(), 1);
    EXPECT_EQ(resource->getQuality(), 2u);
    EXPECT_EQ(resource->getState(), 0u);
    EXPECT_EQ(resource->getTag(), 0u);
    EXPECT_STREQ(resource->getPath(), "");
    EXPECT_EQ(resource->getMarker(), 0x5253u);
    EXPECT_EQ(resource->getId(), 0u);

    resource->setPropertyU32("mQuality", 9, 0);
    EXPECT_EQ(resource->getQuality(), 1u);
    resource->setState(0x41);
    resource->setPropertyU32("mTag", 0x12345, 0);
    // The stamp keeps state and quality; the state setter keeps the rest.
    EXPECT_EQ(resource->getTag(), 0x12345u);
    EXPECT_EQ(resource->getState(), 0x41u);
    EXPECT_EQ(resource->getQuality(), 1u);
    resource->setPropertyU32("mState", 0x110, 0);
    EXPECT_EQ(resource->getState(), 0x10u);
    EXPECT_EQ(resource->getTag(), 0x12345u);
    EXPECT_EQ(resource->getQuality(), 1u);
    kxDelete(resource);
}
