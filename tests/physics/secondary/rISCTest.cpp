// The image-space collision resource: the fixture's files load into the
// parameter block and save back byte for byte (the back-pass word as 0 or
// 1); files of another magic or version, or shorter than the layout, are
// refused with the block left as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/IscWriter.h"
#include "physics/secondary/rISC.h"

namespace {

using nModelFixture::IscFile;

bool load(rISC& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

std::vector<u8> saved(rISC& resource) {
    KxMemoryStream stream;
    EXPECT_TRUE(resource.save(stream));
    return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

struct Held {
    rISC* mp = kxNew<rISC>();
    ~Held() { kxDelete(mp); }
};

}  // namespace

TEST(IscResource, ANewResourceHoldsTheDefaultBlockAndSavesTheDefaultFile) {
    Held held;
    rISC& resource = *held.mp;
    EXPECT_EQ(resource.getAttr(), 16u);
    EXPECT_STREQ(resource.getExtension(), "isc");
    for (u32 word : resource.mClusterMask) EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_EQ(resource.mCam.extent.x, 100.0f);
    EXPECT_EQ(resource.mJointBase.m[3][3], 1.0f);
    EXPECT_EQ(saved(resource), nModelFixture::writeIsc(IscFile{}));
}

TEST(IscResource, ValidFilesLoadTheirFieldsAndSaveBackWithTheSwitchAsOneOrZero) {
    for (const nModelFixture::Named& file : nModelFixture::validIscFiles()) {
        SCOPED_TRACE(file.name);
        Held held;
        ASSERT_TRUE(load(*held.mp, file.bytes));
        std::vector<u8> expected = file.bytes;
        if (file.name == "use_back_5") {
            EXPECT_TRUE(held.mp->mUseBack);
            expected[nModelFixture::ISC_OFFSET_USE_BACK] = 1;
        }
        EXPECT_EQ(saved(*held.mp), expected);
    }
    Held turned;
    ASSERT_TRUE(load(*turned.mp, nModelFixture::validIscFiles()[1].bytes));
    const rISC& r = *turned.mp;
    EXPECT_EQ(r.mClusterMask[0], 8u);
    EXPECT_EQ(r.mClusterMask[1], 0u);
    EXPECT_EQ(r.mClusterMask[15], 0x80000000u);
    EXPECT_EQ(r.mIscID, 7u);
    EXPECT_EQ(r.mJoint, 2u);
    EXPECT_TRUE(r.mUseBack);
    EXPECT_EQ(r.mCam.coord.m[0][2], -1.0f);
    EXPECT_EQ(r.mCam.coord.m[3][1], 20.0f);
    EXPECT_EQ(r.mCam.extent.z, 7.0f);
    EXPECT_EQ(r.mJointBase.m[3][0], -4.0f);
}

TEST(IscResource, BrokenFilesAreRefusedAndLeaveTheBlockAsItWas) {
    for (const nModelFixture::Named& file : nModelFixture::brokenIscFiles()) {
        SCOPED_TRACE(file.name);
        Held held;
        held.mp->mIscID = 3;
        EXPECT_FALSE(load(*held.mp, file.bytes));
        EXPECT_EQ(held.mp->mIscID, 3u);
        EXPECT_EQ(held.mp->mCam.extent.x, 100.0f);
        EXPECT_EQ(held.mp->mJointBase.m[0][0], 1.0f);
        EXPECT_EQ(held.mp->mClusterMask[0], 0xFFFFFFFFu);
    }
}
