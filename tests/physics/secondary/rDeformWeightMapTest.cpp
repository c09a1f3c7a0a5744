// The deform weight map on the headless render system: the fixture's maps
// load into their textures, buffers and tables and save back byte for byte;
// every broken file is refused with nothing kept.
#include <gtest/gtest.h>

#include <cstring>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/DeformWeightMapWriter.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

namespace {

using nModelFixture::DwmFile;

class DeformWeightMapTest : public HeadlessRender {
protected:
    void TearDown() override {
        if (mpMap != nullptr) kxDelete(mpMap);
        HeadlessRender::TearDown();
    }
    rDeformWeightMap& map() {
        if (mpMap == nullptr) mpMap = kxNew<rDeformWeightMap>();
        return *mpMap;
    }
    bool load(std::vector<u8> bytes, u32* consumed = nullptr) {
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        const bool loaded = map().load(stream);
        if (consumed != nullptr) *consumed = stream.tell();
        return loaded;
    }
    std::vector<u8> saved() {
        KxMemoryStream stream;
        EXPECT_TRUE(map().save(stream));
        return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
    }
    void expectEmpty() {
        EXPECT_EQ(map().getLevelRecordNum(), 0u);
        EXPECT_EQ(map().mpLevel, nullptr);
        EXPECT_EQ(map().mpQuadVertexBuffer, nullptr);
        EXPECT_EQ(map().mPrimNum, 0u);
        EXPECT_EQ(map().mAuxDataNum, 0u);
        EXPECT_EQ(map().mpPrimSimFlag, nullptr);
    }
    rDeformWeightMap* mpMap = nullptr;
};

// 136 + sum(16 + 4096 R + S) + 12 + 4 M + 8 P.
size_t formulaLength(const DwmFile& file) {
    size_t length = 136 + 12 + 4 * file.aux.size() + 8 * file.simFlags.size();
    for (const nModelFixture::DwmLevel& level : file.levels) length += 16 + 4096 * size_t(level.rows) + level.stream.size();
    return length;
}

}  // namespace

TEST_F(DeformWeightMapTest, TheStripLoadsItsTexturesStreamAndTablesAndSavesByteForByte) {
    const DwmFile file = nModelFixture::softStrip(2, 3, 1, 64);
    const std::vector<u8> bytes = nModelFixture::writeDwm(file);
    ASSERT_EQ(bytes.size(), formulaLength(file));
    u32 consumed = 0;
    std::vector<u8> followed = bytes;
    followed.insert(followed.end(), {1, 2, 3, 4, 5});
    ASSERT_TRUE(load(followed, &consumed));
    // The reader gives back what it read ahead.
    EXPECT_EQ(consumed, bytes.size());

    EXPECT_EQ(map().getAttr(), 0x16u);
    ASSERT_EQ(map().getLevelRecordNum(), 1u);
    const rDeformWeightMap::Level& level = *map().getLevel(0);
    EXPECT_EQ(level.mVertexNum, 64u);
    EXPECT_EQ(level.mRowNum, 2u);
    EXPECT_TRUE(level.isSimulated());
    for (u32 k = 0; k < rDeformWeightMap::LEVEL_TEXTURES; ++k) {
        ASSERT_NE(level.texture(k), nullptr) << k;
        EXPECT_EQ(level.texture(k)->getWidth(), 32u);
        EXPECT_EQ(level.texture(k)->getHeight(), 2u);
        EXPECT_EQ(level.texture(k)->getFormat(), k == 10 || k == 11 ? 1u : 2u) << k;
    }
    EXPECT_EQ(level.getStreamSize(), 64u * 8u);
    ASSERT_NE(map().mpQuadVertexBuffer, nullptr);
    EXPECT_EQ(map().mpQuadVertexBuffer->mSize, 32u);
    EXPECT_EQ(map().mVertexStride, 8u);
    ASSERT_EQ(map().mAuxDataNum, 2u);
    EXPECT_EQ(map().mpAuxData[1], 11u);
    ASSERT_EQ(map().mPrimNum, 3u);
    EXPECT_EQ(map().getPrimSimFlag(1), 1u);
    EXPECT_EQ(map().getPrimSimFlag(0), 0u);
    EXPECT_EQ(map().getPrimSimFlag(3), 0u);

    // Pose texture 1 holds the rest positions in 32-bit floats.
    const std::vector<u8> pose = readBack(level.mpPoseTexture[1]->getHandle(), 0, 512, 2);
    f32 texel[4];
    std::memcpy(texel, pose.data() + 512 + 3 * 16, 16);
    EXPECT_FLOAT_EQ(texel[0], 0.3f);
    EXPECT_FLOAT_EQ(texel[1], -0.1f);
    EXPECT_EQ(saved(), bytes);
}

TEST_F(DeformWeightMapTest, StoredLevelCountsVersionsAndBooleansRoundTripAsTheyAreWritten) {
    // Level count 0 holds one level, in memory and in the file; empty levels
    // make no device objects and are not simulated.
    for (const nModelFixture::Named& file : nModelFixture::validDwmFiles()) {
        ASSERT_TRUE(load(file.bytes)) << file.name;
        EXPECT_EQ(saved(), file.bytes) << file.name;
    }
    DwmFile zero = nModelFixture::softStrip(1);
    zero.levelCount = 0;
    ASSERT_TRUE(load(nModelFixture::writeDwm(zero)));
    EXPECT_EQ(map().getLevelNum(), 0u);
    EXPECT_EQ(map().getLevelRecordNum(), 1u);

    DwmFile three = nModelFixture::softStrip(2, 2, 1);
    three.levelCount = 3;
    three.levels.push_back(nModelFixture::softStripLevel(1, 0.2f, 0));  // rows, no stream
    three.levels.push_back(nModelFixture::DwmLevel{});                  // neither: 16 bytes
    const std::vector<u8> bytes = nModelFixture::writeDwm(three);
    EXPECT_EQ(bytes.size(), formulaLength(three));
    ASSERT_TRUE(load(bytes));
    ASSERT_EQ(map().getLevelRecordNum(), 3u);
    EXPECT_NE(map().getLevel(1)->mpInitTexture, nullptr);
    EXPECT_EQ(map().getLevel(1)->mpVertexBuffer, nullptr);
    EXPECT_FALSE(map().getLevel(1)->isSimulated());
    EXPECT_EQ(map().getLevel(2)->mpForceTexture, nullptr);
    EXPECT_FALSE(map().getLevel(2)->isSimulated());
    EXPECT_EQ(saved(), bytes);

    // Version 0x1235 and a boolean stored as 2 are written back as 0x35 and 1.
    DwmFile odd = nModelFixture::softStrip(1);
    odd.settings[0] = 2;
    std::vector<u8> expected = nModelFixture::writeDwm(odd);
    nModelFixture::patch32(expected, nModelFixture::DWM_OFFSET_GRASS_WIND, 1);
    odd.version = 0x1235;
    ASSERT_TRUE(load(nModelFixture::writeDwm(odd)));
    EXPECT_TRUE(map().mSettings.mGrassWind);
    EXPECT_EQ(map().mVersion, 0x35u);
    EXPECT_EQ(saved(), expected);
}

TEST_F(DeformWeightMapTest, BrokenFilesAndWrongHeadersAreRefusedWithNothingKept) {
    const std::vector<u8> strip = nModelFixture::writeDwm(nModelFixture::softStrip());
    for (const nModelFixture::Named& file : nModelFixture::brokenDwmFiles()) {
        ASSERT_TRUE(load(strip));
        EXPECT_FALSE(load(file.bytes)) << file.name;
        expectEmpty();
    }
    // A wrong magic or version byte leaves the settings of the last load.
    DwmFile settings = nModelFixture::softStrip();
    settings.settings[3] = 0x42c80000;  // mWindScalePoint 100
    ASSERT_TRUE(load(nModelFixture::writeDwm(settings)));
    for (u32 patch : {0u, 4u}) {
        std::vector<u8> bad = strip;
        bad[patch] ^= 0x01;
        EXPECT_FALSE(load(bad)) << patch;
        expectEmpty();
        EXPECT_EQ(map().mSettings.mWindScalePoint, 100.0f);
    }
    ASSERT_TRUE(load(strip));
    map().unload();
    expectEmpty();
    EXPECT_EQ(map().mSettings.mWindScalePoint, 80.0f);
}
