// The swing data resource: the fixture's files load whole and save back
// byte for byte; broken files are refused and leave nothing held; records
// and vertex ranges past the data are reported as not covered.
#include "physics/secondary/rSwingData.h"

#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/SwingDataWriter.h"
#include "physics/secondary/SwingTestSupport.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {

bool loadSwingBytes(rSwingData& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

std::vector<u8> savedSwingBytes(rSwingData& resource) {
    KxMemoryStream stream;
    EXPECT_TRUE(resource.save(stream));
    return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

struct HeldSwingData {
    rSwingData* mp = kxNew<rSwingData>();
    ~HeldSwingData() { kxDelete(mp); }
};

class SwingDataTest : public SwingDrawTest {};

TEST_F(SwingDataTest, ValidFilesLoadWholeAndSaveBack) {
    for (const nModelFixture::Named& file : nModelFixture::validSwingFiles()) {
        SCOPED_TRACE(file.name);
        HeldSwingData held;
        ASSERT_TRUE(loadSwingBytes(*held.mp, file.bytes));
        EXPECT_EQ(savedSwingBytes(*held.mp), file.bytes);
        const bool empty = file.name == "no_records";
        EXPECT_EQ(held.mp->getRecordTable() == nullptr, empty);
        EXPECT_EQ(held.mp->getVertexBuffer() == nullptr, empty);
    }
    HeldSwingData two;
    ASSERT_TRUE(loadSwingBytes(*two.mp, nModelFixture::validSwingFiles()[1].bytes));
    const rSwingData& data = *two.mp;
    EXPECT_STREQ(two.mp->getExtension(), "swd");
    ASSERT_EQ(data.getRecordNum(), 2u);
    EXPECT_TRUE(data.mExtendedFormat);
    EXPECT_TRUE(data.mShadingA);
    EXPECT_FALSE(data.mShadingB);
    EXPECT_TRUE(data.mShadingC);
    EXPECT_EQ(data.mShadingVariant, 3u);
    EXPECT_EQ(data.mFrequency, 0.5f);
    EXPECT_EQ(data.getVertexBuffer()->mSize, 64u);
    const rSwingData::Record& first = *data.getRecord(0);
    EXPECT_EQ(first.getStride(), 16u);
    EXPECT_EQ(first.mVector1[2], 1.0f);
    EXPECT_EQ(first.mFlags, rSwingData::Record::FLAG_SHADING | (16u << 16));
    const rSwingData::Record& second = *data.getRecord(1);
    EXPECT_EQ(second.mVertexOffset, 32u);
    EXPECT_EQ(second.mVector0[1], 2.0f);
    EXPECT_EQ(second.getStride(), 0u);
    EXPECT_EQ(data.getRecord(2), nullptr) << "past the table";
}

TEST_F(SwingDataTest, BrokenFilesAreRefusedAndHoldNothing) {
    for (const nModelFixture::Named& file : nModelFixture::brokenSwingFiles()) {
        SCOPED_TRACE(file.name);
        HeldSwingData held;
        EXPECT_FALSE(loadSwingBytes(*held.mp, file.bytes));
        EXPECT_EQ(held.mp->getRecordTable(), nullptr);
        EXPECT_EQ(held.mp->getVertexBuffer(), nullptr);
        EXPECT_EQ(held.mp->getRecordNum(), 0u);
    }
    // A loaded resource that then reads a broken file lets go of the old data.
    HeldSwingData held;
    ASSERT_TRUE(loadSwingBytes(*held.mp, nModelFixture::validSwingFiles()[0].bytes));
    EXPECT_FALSE(loadSwingBytes(*held.mp, nModelFixture::brokenSwingFiles()[2].bytes));
    EXPECT_EQ(held.mp->getRecordTable(), nullptr);
}

TEST_F(SwingDataTest, VertexRangesPastTheBytesAreNotCovered) {
    HeldSwingData held;
    ASSERT_TRUE(loadSwingBytes(*held.mp, nModelFixture::validSwingFiles()[0].bytes));  // 64 vertex bytes
    rSwingData::Record record = *held.mp->getRecord(0);
    struct Case {
        u32 offset, stride, count;
        bool covered;
    };
    for (const Case& c : {Case{0, 16, 4, true}, Case{0, 16, 5, false}, Case{48, 16, 1, true}, Case{49, 16, 1, false},
                          Case{0, 0, 1, false}, Case{0xFFFFFFF0u, 255, 0xFFFFFFFFu, false}}) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.stride << " " << c.count);
        record.mVertexOffset = c.offset;
        record.mFlags = c.stride << 16;
        EXPECT_EQ(held.mp->coversVertices(record, c.count), c.covered);
    }
}

}  // namespace
