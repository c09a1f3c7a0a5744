// The second grass kind's resources from the fixture writer: header and
// count refusals, the reader's bounds, blade generation over a painted
// ground (where blades grow, their vertex bytes, stepped generation), and
// saving baked, unbaked and byte-swapped.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/grass/rGrass2.h"
#include "fx/grass/rGrass2Setting.h"
#include "grass_fixture/Grass2Fixture.h"
#include "render/texture/rTexture.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/support/HeadlessRender.h"
#include "render/support/RootPackageRender.h"
#include "app/resource/sResource.h"

namespace {

using nGrassFixture::Gr2;
using nGrassFixture::Gr2PaintShape;

bool load(rGrass2& grass, const Gr2& file) {
    const std::vector<uint8_t> bytes = nGrassFixture::writeGr2(file);
    return grass.loadBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> saved(rGrass2& grass, u32 platform) {
    KxMemoryStream stream;
    EXPECT_TRUE(grass.save(stream, platform));
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

std::vector<uint8_t> bufferBytes(const rGrass2::BladeCache& cache) {
    if (cache.mpVertexBuffer == nullptr) return {};
    const u8* bytes = static_cast<const u8*>(cache.mpVertexBuffer->lock(0));
    EXPECT_NE(bytes, nullptr);
    if (bytes == nullptr) return {};
    std::vector<uint8_t> out(bytes, bytes + cache.mBlades * rGrass2::BLADE_BYTES);
    cache.mpVertexBuffer->unlock();
    return out;
}

// One flat triangle filling the cluster's square, with the same bytes at
// every corner and one cell over the whole cluster.
Gr2 oneTriangle(uint32_t density, uint32_t run = 64) {
    Gr2PaintShape shape;
    shape.quads = 1;
    shape.run = 0;
    Gr2 file = nGrassFixture::paintedGround(shape);
    nGrassFixture::Gr2Cluster& cluster = file.clusters[0];
    cluster.triangles.resize(1);
    const float size = shape.clusterSize;
    const float corners[3][2] = {{0, 0}, {0, size}, {size, 0}};
    cluster.triangles[0].cumulativeArea = cluster.totalArea = 0.5 * size * size;
    for (int k = 0; k < 3; ++k) {
        nGrassFixture::Gr2Vertex& v = cluster.triangles[0].corners[k];
        v.pos[0] = corners[k][0];
        v.pos[2] = corners[k][1];
        v.density = density;
        v.weight[0] = 255;
        v.weight[1] = 0;
    }
    for (nGrassFixture::Gr2Cell& cell : cluster.cells) cell = {};
    nGrassFixture::Gr2Cell& all = cluster.cells[0];
    all.max[0] = all.max[2] = shape.clusterSize;
    all.max[1] = shape.cellHeight;
    all.count[0] = run;
    cluster.bladeCount[0] = run;
    cluster.bladeCount[1] = cluster.bladeCount[2] = 0;
    return file;
}

class Grass2ResourceTest : public HeadlessRender {};

TEST_F(Grass2ResourceTest, WrongHeadersAndSettingCountsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(Gr2&)> damage;
    };
    const Case cases[] = {
        {"tag", [](Gr2& f) { f.tag = 0x53524751; }},
        {"version", [](Gr2& f) { f.version = 8; }},
        {"byte 6", [](Gr2& f) { f.byte6 = 4; }},
        {"byte 7", [](Gr2& f) { f.byte7 = 2; }},
    };
    for (const Case& c : cases) {
        Gr2 file = nGrassFixture::paintedGround({});
        c.damage(file);
        rGrass2 grass;
        grass.mDensity = 7.0f;
        EXPECT_FALSE(load(grass, file)) << c.what;
        EXPECT_EQ(grass.mDensity, 7.0f) << c.what << ": a wrong header changes nothing";
        EXPECT_EQ(grass.getClusterNum(), 0u);
    }

    nGrassFixture::Gr2s settings;
    settings.settings[3].scale = 42.0f;
    rGrass2Setting good;
    EXPECT_EQ(good.getAttr(), 0x16u);
    EXPECT_STREQ(good.getExtension(), "gr2s");
    const std::vector<uint8_t> bytes = nGrassFixture::writeGr2s(settings);
    ASSERT_TRUE(good.loadBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(good.mSettingList[3].mScale, 42.0f);
    KxMemoryStream stream;
    ASSERT_TRUE(good.save(stream));
    EXPECT_EQ(std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell()), bytes);
    for (const auto& [version, count] : {std::pair{10u, 7u}, std::pair{9u, 8u}, std::pair{10u, 9u}}) {
        nGrassFixture::Gr2s wrong;
        wrong.version = version;
        wrong.count = count;
        wrong.settings.resize(count);
        const std::vector<uint8_t> damaged = nGrassFixture::writeGr2s(wrong);
        rGrass2Setting setting;
        EXPECT_FALSE(setting.loadBytes(damaged.data(), damaged.size())) << version << " " << count;
    }
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 100);
    EXPECT_FALSE(rGrass2Setting().loadBytes(cut.data(), cut.size()));
}

TEST_F(Grass2ResourceTest, TheReaderRefusesWhatItsBytesOrSlotsCannotHold) {
    struct Case {
        const char* what;
        std::function<void(Gr2&)> damage;
    };
    const Case cases[] = {
        {"cluster count past the bytes", [](Gr2& f) { f.clusterCountOverride = 1000000; }},
        {"triangle count past the bytes", [](Gr2& f) { f.clusters[0].triangleCountOverride = 5000; }},
        {"run past the slots", [](Gr2& f) { f.clusters[0].cells[24].count[2] += 1; }},
        {"first past the slots", [](Gr2& f) { f.clusters[0].cells[3].first[0] = 0xFFFFFFF0u; }},
        {"runs sharing slots", [](Gr2& f) { f.clusters[0].cells[7].first[1] = f.clusters[0].cells[7].first[0] + 4; }},
        {"cumulative area falling", [](Gr2& f) { f.clusters[0].triangles[5].cumulativeArea = 1.0; }},
        {"cumulative area repeated",
         [](Gr2& f) { f.clusters[0].triangles[5].cumulativeArea = f.clusters[0].triangles[4].cumulativeArea; }},
        {"cut in the settings", [](Gr2& f) { f.settings[2] = "grass\\channel2"; }},
        {"baked blades past the slots",
         [](Gr2& f) {
             f.baked = true;
             f.clusters[0].cache.vertices.assign(8 * 64, 0);
             f.clusters[0].cache.bladeOverride = 25 * 3 * 8 + 1;
         }},
        {"baked blades past the bytes",
         [](Gr2& f) {
             f.baked = true;
             f.clusters[0].cache.bladeOverride = 4;
         }},
    };
    for (const Case& c : cases) {
        Gr2 file = nGrassFixture::paintedGround({});
        c.damage(file);
        std::vector<uint8_t> bytes = nGrassFixture::writeGr2(file);
        if (std::string(c.what) == "cut in the settings") bytes.resize(bytes.size() - 4);
        rGrass2 grass;
        EXPECT_FALSE(grass.loadBytes(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(grass.getClusterNum(), 0u) << c.what;
    }
}

TEST_F(Grass2ResourceTest, BladesGrowOnlyOnThePaintInTheirChannelsCellsAndSlots) {
    const Gr2PaintShape shape;
    rGrass2 grass;
    EXPECT_EQ(grass.getAttr(), 0x12u);
    EXPECT_STREQ(grass.getExtension(), "gr2");
    ASSERT_TRUE(load(grass, nGrassFixture::paintedGround(shape)));
    ASSERT_EQ(grass.getClusterNum(), 1u);
    const rGrass2::Cluster& cluster = *grass.getCluster(0);
    ASSERT_NE(cluster.mpCache, nullptr);
    const rGrass2::BladeCache& cache = *cluster.mpCache;
    EXPECT_TRUE(cache.mDone);
    EXPECT_EQ(cache.mDelay, 3u);
    EXPECT_EQ(cache.mAttempts, 2000u) << "20 attempts per 10,000 units over 1000 x 1000";
    EXPECT_EQ(cache.mpVertices, nullptr);
    EXPECT_EQ(cache.mChannelBlades[2], 0u);
    EXPECT_GT(cache.mChannelBlades[0], 0u);
    EXPECT_GT(cache.mChannelBlades[1], 0u);
    EXPECT_EQ(cache.mBlades, cache.mChannelBlades[0] + cache.mChannelBlades[1]);
    ASSERT_NE(cache.mpVertexBuffer, nullptr);
    EXPECT_EQ(cache.mpVertexBuffer->mSize, cache.mBlades * 64);

    // Every run on the paint is filled: it takes more attempts than slots.
    const std::vector<uint8_t> vertices = bufferBytes(cache);
    ASSERT_EQ(vertices.size(), cache.mBlades * 64u);
    u32 packed = 0;
    for (u32 i = 0; i < rGrass2::CELLS; ++i) {
        const rGrass2::Cell& cell = cluster.mCells[i];
        // The paint ends at x = 500, channel 0 gives way to 1 at z = 500.
        const bool painted = cell.mMin.x < 500.0f;
        const bool inChannel[3] = {cell.mMin.z < 500.0f, cell.mMax.z > 500.0f, false};
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            const u32 grown = cache.mCells[i].mCount[c];
            const bool expected = painted && inChannel[c];
            EXPECT_EQ(grown, expected ? shape.run : 0u) << "cell " << i << " channel " << c;
            EXPECT_EQ(cache.mCells[i].mFirst[c], packed) << "runs follow each other in the buffer";
            EXPECT_EQ(cache.mCells[i].mMin.x, cell.mMin.x);
            packed += grown;
            for (u32 b = 0; b < grown; ++b) {
                const u64 slot = cache.mCells[i].mFirst[c] + b;
                ASSERT_LE((slot + 1) * 64, vertices.size());
                const u8* blade = vertices.data() + slot * 64;
                const f32 x = cell.mMin.x + f32(blade[0]) / 255.0f * (cell.mMax.x - cell.mMin.x);
                const f32 z = cell.mMin.z + f32(blade[2]) / 255.0f * (cell.mMax.z - cell.mMin.z);
                uint32_t channel = 9;
                EXPECT_TRUE(nGrassFixture::paintedAt(shape, x - 1.0f, z, &channel)) << x << " " << z;
                EXPECT_EQ(blade[1], 0) << "flat ground at the cell's floor";
                EXPECT_NEAR(blade[5], 200, 1) << "colour byte of the paint";
                for (u32 k = 0; k < 8; ++k) {
                    EXPECT_EQ(blade[k * 8 + 3] >> 4 & 7, k);
                    EXPECT_EQ(blade[k * 8 + 7], (k / 2) * 85);
                }
            }
        }
    }
    EXPECT_EQ(packed, cache.mBlades);
}

TEST_F(Grass2ResourceTest, SteppedGenerationWritesTheSameBladesAsOneCall) {
    Gr2PaintShape shape;
    shape.online = true;
    shape.run = 40;  // more slots than blades: runs fill part-way
    rGrass2 grass;
    ASSERT_TRUE(load(grass, nGrassFixture::paintedGround(shape)));
    rGrass2::Cluster& cluster = *grass.getCluster(0);
    EXPECT_EQ(cluster.mpCache, nullptr) << "online fields leave generation to the drawing";
    rGrass2::BladeCache* whole = rGrass2::BladeCache::create();
    rGrass2::BladeCache* stepped = rGrass2::BladeCache::create();
    grass.generate(cluster, *whole, rGrass2::UNLIMITED);
    u32 steps = 0;
    while (!stepped->mDone && steps < 100) {
        grass.generate(cluster, *stepped, 100);
        ++steps;
    }
    EXPECT_EQ(steps, 20u);
    EXPECT_EQ(stepped->mAttempts, whole->mAttempts);
    ASSERT_EQ(stepped->mBlades, whole->mBlades);
    const std::vector<uint8_t> a = bufferBytes(*whole);
    const std::vector<uint8_t> b = bufferBytes(*stepped);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 8 != 3) ASSERT_EQ(a[i], b[i]) << "byte " << i;
    }
    rGrass2::BladeCache::destroy(whole);
    rGrass2::BladeCache::destroy(stepped);
}

TEST_F(Grass2ResourceTest, GenerationEdgeCases) {
    // Triangles outside the cluster's box: done, no blade, no buffer, even
    // when stepped (a step that accepts nothing does not start over).
    {
        Gr2PaintShape shape;
        shape.online = true;
        Gr2 file = nGrassFixture::paintedGround(shape);
        for (auto& t : file.clusters[0].triangles) {
            for (auto& v : t.corners) v.pos[1] = 500.0f;
        }
        rGrass2 grass;
        ASSERT_TRUE(load(grass, file));
        rGrass2::BladeCache* cache = rGrass2::BladeCache::create();
        for (int i = 0; i < 100 && !cache->mDone; ++i) grass.generate(*grass.getCluster(0), *cache, 100);
        EXPECT_TRUE(cache->mDone);
        EXPECT_EQ(cache->mAttempts, 2000u);
        EXPECT_EQ(cache->mBlades, 0u);
        EXPECT_EQ(cache->mpVertexBuffer, nullptr);
        rGrass2::BladeCache::destroy(cache);
    }
    // The channel mask keeps channel 1 out; its attempts still count.
    {
        Gr2 file = nGrassFixture::paintedGround({});
        file.channelMask = 1;
        rGrass2 grass;
        ASSERT_TRUE(load(grass, file));
        const rGrass2::BladeCache& cache = *grass.getCluster(0)->mpCache;
        EXPECT_EQ(cache.mAttempts, 2000u);
        EXPECT_GT(cache.mChannelBlades[0], 0u);
        EXPECT_EQ(cache.mChannelBlades[1], 0u);
    }
    // Vertical normal: h = 0.5, so blade 0 turns by 127; equal scales 0.5 give 127.
    {
        Gr2 file = oneTriangle(255);
        file.values[4] = file.values[5] = 0.5f;
        rGrass2 grass;
        ASSERT_TRUE(load(grass, file));
        const rGrass2::BladeCache& cache = *grass.getCluster(0)->mpCache;
        ASSERT_GT(cache.mBlades, 1u);
        const std::vector<uint8_t> blades = bufferBytes(cache);
        EXPECT_EQ(blades[4], 127);
        EXPECT_EQ(blades[64 + 4], u8(s64(31.415926f + 127.5f)));
        for (u32 b = 0; b < cache.mBlades; ++b) EXPECT_EQ(blades[b * 64 + 6], 127) << b;
    }
    // A full run takes no further blade, so the blades stay in their slots.
    {
        rGrass2 grass;
        ASSERT_TRUE(load(grass, oneTriangle(255, 3)));
        EXPECT_EQ(grass.getCluster(0)->mpCache->mBlades, 3u);
        EXPECT_EQ(grass.getCluster(0)->mpCache->mAttempts, 1000u);
    }
}

TEST_F(Grass2ResourceTest, EqualThresholdsAcceptDensitiesAtOrAboveThem) {
    struct Case {
        uint32_t density;
        float threshold;
        bool grows;
    };
    for (const Case& c : {Case{255, 1.0f, true}, Case{255, 0.5f, true}, Case{0, 0.5f, false}}) {
        Gr2 file = oneTriangle(c.density);
        file.values[2] = file.values[3] = c.threshold;
        rGrass2 grass;
        ASSERT_TRUE(load(grass, file));
        EXPECT_EQ(grass.getCluster(0)->mpCache->mBlades, c.grows ? 64u : 0u) << c.density << " " << c.threshold;
    }
}

TEST_F(Grass2ResourceTest, SavesBakedUnbakedAndSwapped) {
    rGrass2 grass;
    KxMemoryStream nothing;
    EXPECT_FALSE(grass.save(nothing, 0)) << "no clusters, nothing written";
    Gr2 file = nGrassFixture::paintedGround({});
    file.clusters.push_back(file.clusters[0]);
    nGrassFixture::Gr2Cluster& empty = file.clusters[1];
    for (auto& cell : empty.cells) cell = {};
    empty.bladeCount[0] = empty.bladeCount[1] = empty.bladeCount[2] = 0;
    ASSERT_TRUE(load(grass, file));
    ASSERT_EQ(grass.getClusterNum(), 2u);
    const std::vector<uint8_t> original = bufferBytes(*grass.getCluster(0)->mpCache);

    // Unbaked: triangles again, generated again at load to the same blades.
    rGrass2 unbaked;
    std::vector<uint8_t> bytes = saved(grass, 0);
    ASSERT_TRUE(unbaked.loadBytes(bytes.data(), bytes.size()));
    ASSERT_EQ(unbaked.getClusterNum(), 1u) << "a cluster without slots is not written";
    EXPECT_EQ(unbaked.getCluster(0)->mTriangleCount, 32u);
    EXPECT_EQ(bufferBytes(*unbaked.getCluster(0)->mpCache), original);

    // Baked: the caches and their vertices, no triangles.
    grass.mBaked = true;
    bytes = saved(grass, 0);
    rGrass2 baked;
    ASSERT_TRUE(baked.loadBytes(bytes.data(), bytes.size()));
    ASSERT_EQ(baked.getClusterNum(), 1u);
    EXPECT_EQ(baked.getCluster(0)->mTriangleCount, 0u);
    const rGrass2::BladeCache& cache = *baked.getCluster(0)->mpCache;
    EXPECT_TRUE(cache.mDone);
    EXPECT_EQ(cache.mBlades, grass.getCluster(0)->mpCache->mBlades);
    EXPECT_EQ(bufferBytes(cache), original);

    // Other platforms: big-endian and without vertex bytes.
    const std::vector<uint8_t> swapped = saved(grass, rGrass2::PLATFORM_SWAPPED_A);
    EXPECT_EQ(std::string(swapped.begin(), swapped.begin() + 4), "SRGP");
    EXPECT_EQ(swapped[4], 0);
    EXPECT_EQ(swapped[5], 9);
    EXPECT_EQ(swapped.size(), bytes.size() - original.size());
}

}  // namespace

namespace {

// The sample data set's textures are written for linear colour.
class Grass2SampleTest : public RootPackageRender {
protected:
    u32 renderFlags() const override { return kFlags | sRender::FLAG_NO_SRGB; }
};

TEST_F(Grass2SampleTest, ThePaintedGroundLoadsWithItsSettingResource) {
    cResource* resource = mpManager->getResource(&rGrass2::DTI, "effect\\sample\\painted_ground", sResource::OPTION_SYNC);
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->isLoaded());
    auto* grass = static_cast<rGrass2*>(resource);
    EXPECT_EQ(grass->getClusterNum(), 4u);
    EXPECT_TRUE(grass->mOnlineMode);
    ASSERT_NE(grass->getSetting(0), nullptr);
    EXPECT_EQ(grass->getSetting(0), grass->getSetting(1));
    EXPECT_EQ(grass->getSetting(2), nullptr);
    EXPECT_EQ(grass->getSetting(0)->mSettingList[0].mRatio, 1.0f);
    // The blade texture the setting names comes loaded from the manager.
    const cResource* albedo = grass->getSetting(0)->mSettingList[0].getAlbedoMap();
    ASSERT_NE(albedo, nullptr);
    ASSERT_TRUE(albedo->isKindOf(&rTexture::DTI));
    EXPECT_TRUE(albedo->isLoaded());
    EXPECT_STREQ(albedo->getPath(), "effect\\sample\\grass_blade");
    EXPECT_NE(static_cast<const rTexture*>(albedo)->getTexture(), nullptr);
    EXPECT_EQ(grass->getSetting(0)->mSettingList[1].getAlbedoMap(), nullptr);
    mpManager->release(resource);
}

}  // namespace
