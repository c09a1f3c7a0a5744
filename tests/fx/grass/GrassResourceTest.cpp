// The grass field resource ("grs") from the grass fixture writer: loads with
// clusters, leaf boxes and the box tree, refusals that leave the resource as
// it was, saves, texture references, the chain blades' tables, and the
// sample data set's fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "fx/grass/rGrass.h"
#include "fx/grass/rGrassWind.h"
#include "grass_fixture/GrassFixture.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/support/HeadlessRender.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"

namespace {

using nGrassFixture::Grs;

bool load(rGrass& resource, const std::vector<uint8_t>& bytes) {
    return resource.loadBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> saved(rGrass& resource) {
    KxMemoryStream stream;
    EXPECT_TRUE(resource.save(stream));
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

Grs oneCluster(float sx, float sy, float sz) {
    Grs grs;
    grs.bladeType = 0;
    grs.vertexTotal = 4;
    grs.vertexStride = 16;
    grs.vertices.assign(64, 0);
    nGrassFixture::GrsCluster cluster;
    cluster.vertexCount = 4;
    cluster.indexCount = 6;
    cluster.scale[0] = sx;
    cluster.scale[1] = sy;
    cluster.scale[2] = sz;
    grs.clusters.push_back(cluster);
    return grs;
}

// Every leaf of the tree in walk order, each inner box holding its children's.
void collectLeaves(const rGrass::cClusterNode* node, std::vector<const rGrass::cClusterVolume*>& leaves) {
    if (node == nullptr) return;
    const rGrass::cClusterVolume* volume = node->mpVolume;
    ASSERT_NE(volume, nullptr);
    if (volume->mpData != nullptr) {
        EXPECT_EQ(node->mpLeft, nullptr);
        leaves.push_back(volume);
        return;
    }
    for (const rGrass::cClusterNode* child : {node->mpLeft, node->mpRight}) {
        ASSERT_NE(child, nullptr);
        const KxVector3* inner = child->mpVolume->mAABB;
        EXPECT_TRUE(inner[0].x >= volume->mAABB[0].x && inner[1].x <= volume->mAABB[1].x);
        EXPECT_TRUE(inner[0].z >= volume->mAABB[0].z && inner[1].z <= volume->mAABB[1].z);
        collectLeaves(child, leaves);
    }
}

class GrassResourceTest : public HeadlessRender {};

TEST_F(GrassResourceTest, AGeneratedFieldLoadsItsClustersSettingsAndTree) {
    const nGrassFixture::GrsFieldShape shape;
    rGrass grass;
    EXPECT_EQ(grass.getAttr(), 0x12u);
    EXPECT_STREQ(grass.getExtension(), "grs");
    EXPECT_EQ(grass.getSetting(0).mRatio, 1.0f);
    EXPECT_EQ(grass.getSetting(1).mRatio, 0.0f);
    ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(nGrassFixture::generatedField(shape))));
    EXPECT_TRUE(grass.isChain());
    EXPECT_FALSE(grass.mUseComp);
    ASSERT_EQ(grass.getClusterNum(), 16u);
    EXPECT_EQ(grass.mVertexTotal, 16u * 25 * 8);
    ASSERT_NE(grass.getVertexBuffer(), nullptr);
    EXPECT_EQ(grass.getCluster(3)->mVertexBase, 3 * 25 * 8);
    EXPECT_EQ(grass.getCluster(3)->mIndexCount, 25u * 18);
    EXPECT_EQ(grass.getCluster(0)->mWindSamples[1][3].x, 1.0f);
    EXPECT_EQ(grass.getSetting(1).mBegin, 0.5f);
    EXPECT_EQ(grass.getSetting(1).mWidth, 0.5f);
    EXPECT_EQ(grass.getSetting(1).mRatio, 1.0f);

    EXPECT_EQ(grass.mClusterTree.getLeafCount(), 16u);
    EXPECT_EQ(grass.mClusterTree.getPendingLeafCount(), 0u);
    std::vector<const rGrass::cClusterVolume*> leaves;
    collectLeaves(grass.mClusterTree.getRoot(), leaves);
    ASSERT_EQ(leaves.size(), 16u);
    std::vector<bool> seen(16, false);
    for (const rGrass::cClusterVolume* leaf : leaves) {
        for (u32 i = 0; i < 16; ++i) seen[i] = seen[i] || leaf->mpData == grass.getCluster(i);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 16);
    const rGrass::cClusterNode* root = grass.mClusterTree.getRoot();
    EXPECT_EQ(root->mpVolume->mAABB[0].x, -2100.0f);
    EXPECT_EQ(root->mpVolume->mAABB[1].x, 2100.0f);
    EXPECT_EQ(root->mpVolume->mAABB[0].y, 0.0f) << "leaf boxes do not grow downwards";

    // The flat form lists every node once, depth first and left first, and
    // each entry's skip lands just past its subtree.
    struct Entry {
        const rGrass::cClusterVolume* volume;
        u32 end;
    };
    std::vector<Entry> order;
    const std::function<void(const rGrass::cClusterNode*)> visit = [&](const rGrass::cClusterNode* node) {
        const size_t at = order.size();
        order.push_back({node->mpVolume, 0});
        if (node->mpLeft != nullptr) visit(node->mpLeft);
        if (node->mpRight != nullptr) visit(node->mpRight);
        order[at].end = u32(order.size());
    };
    visit(root);
    ASSERT_EQ(grass.mClusterTree.getFlatNodeCount(), order.size());
    const rGrass::cClusterTree::FlatNode* flat = grass.mClusterTree.getFlatNodes();
    for (u32 i = 0; i < order.size(); ++i) {
        EXPECT_EQ(flat[i].mpVolume, order[i].volume) << "node " << i;
        EXPECT_EQ(flat[i].mpData, order[i].volume->mpData) << "node " << i;
        EXPECT_EQ(flat[i].mSkip, order[i].end) << "node " << i;
        EXPECT_EQ(flat[i].mMin.x, order[i].volume->mAABB[0].x) << "node " << i;
        EXPECT_EQ(flat[i].mMax.z, order[i].volume->mAABB[1].z) << "node " << i;
    }

    grass.unload();
    EXPECT_EQ(grass.getClusterNum(), 0u);
    EXPECT_EQ(grass.mClusterTree.getRoot(), nullptr);
    EXPECT_EQ(grass.mClusterTree.getFlatNodeCount(), 0u);
    EXPECT_EQ(grass.getVertexBuffer(), nullptr);
    EXPECT_EQ(grass.getSetting(1).mBegin, 0.5f) << "unloading keeps the settings";
}

TEST_F(GrassResourceTest, OneClusterIsTheRootAndItsLeafReachesMaxLengthUpAndSideways) {
    rGrass grass;
    ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(oneCluster(100, 50, 100))));
    const rGrass::cClusterNode* root = grass.mClusterTree.getRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->mpVolume->mpData, grass.getCluster(0));
    EXPECT_EQ(root->mpLeft, nullptr);
    const KxVector3* box = root->mpVolume->mAABB;
    EXPECT_EQ(box[0].x, -100.0f);
    EXPECT_EQ(box[0].y, 0.0f);
    EXPECT_EQ(box[0].z, -100.0f);
    EXPECT_EQ(box[1].x, 200.0f);
    EXPECT_EQ(box[1].y, 150.0f);
    EXPECT_EQ(box[1].z, 200.0f);

    Grs empty = oneCluster(1, 1, 1);
    empty.clusters.clear();
    ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(empty)));
    EXPECT_EQ(grass.mClusterTree.getRoot(), nullptr);
}

TEST_F(GrassResourceTest, NoVertexBytesMakeNoBuffer) {
    for (const auto& [total, stride] : {std::pair{0u, 16u}, std::pair{100u, 0u}}) {
        Grs grs;
        grs.vertexTotal = total;
        grs.vertexStride = stride;
        grs.clusters.push_back({});
        rGrass grass;
        ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(grs))) << total;
        EXPECT_EQ(grass.getVertexBuffer(), nullptr);
        EXPECT_EQ(grass.getClusterNum(), 1u);
    }
}

TEST_F(GrassResourceTest, DamagedFilesAreRefusedAndLeaveTheResourceAsItWas) {
    struct Case {
        const char* what;
        std::function<void(Grs&)> damage;
        int cut = 0;  // bytes taken off the end
    };
    const Case cases[] = {
        {"wrong tag", [](Grs& g) { g.tag = 0x00535248; }},
        {"wrong version", [](Grs& g) { g.version = 4047; }},
        {"nine settings", [](Grs& g) { g.settings.resize(9); }},
        {"a path of 273 bytes", [](Grs& g) { g.settings[0].textures[1] = {std::string(272, 'a'), 1}; }},
        {"a vertex total whose bytes overflow", [](Grs& g) { g.vertexTotal = 0x10000; g.vertexStride = 0x10001; }},
        {"more vertex bytes than the file", [](Grs& g) { g.vertexTotal = 5; }},
        {"a run past the vertices", [](Grs& g) { g.clusters[0].vertexBase = 1; }},
        {"a negative base", [](Grs& g) { g.clusters[0].vertexBase = -4; }},
        {"indices past the run", [](Grs& g) { g.clusters[0].indexCount = 7; }},
        {"more clusters than the file", [](Grs& g) { g.clusterCountOverride = 40; }},
        {"a cut setting", [](Grs&) {}, 3},
        {"a path longer than the file", [](Grs& g) { g.settings[0].textures[0] = {"x", 1, 200}; }},
    };
    rGrass grass;
    const nGrassFixture::GrsFieldShape shape{0, 1, 2, 100.0f, 20.0f, 1};
    ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(nGrassFixture::generatedField(shape))));
    ASSERT_EQ(grass.getClusterNum(), 1u);
    for (const Case& c : cases) {
        Grs grs = oneCluster(10, 10, 10);
        grs.settings.resize(1);
        c.damage(grs);
        std::vector<uint8_t> bytes = nGrassFixture::writeGrs(grs);
        bytes.resize(bytes.size() - c.cut);
        EXPECT_FALSE(load(grass, bytes)) << c.what;
        EXPECT_EQ(grass.getCluster(0)->mVertexCount, 16u) << c.what;
        EXPECT_EQ(grass.mVertexTotal, 16u) << c.what;
        EXPECT_NE(grass.mClusterTree.getRoot(), nullptr) << c.what;
    }
}

TEST_F(GrassResourceTest, SavingDropsEmptyClustersAndWritesEightSettings) {
    Grs grs = nGrassFixture::generatedField({0, 2, 2, 100.0f, 20.0f, 2});
    grs.clusters[1].vertexCount = 0;
    grs.clusters[1].indexCount = 0;
    grs.settings[1].tables[5][2] = 7.0f;
    grs.settings[1].baseColor[0] = 0.25f;
    rGrass grass;
    ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(grs)));
    const std::vector<uint8_t> bytes = saved(grass);
    rGrass::Layout layout;
    ASSERT_TRUE(rGrass::parse(bytes.data(), bytes.size(), layout));
    EXPECT_EQ(layout.mClusterCount, 3u);
    EXPECT_EQ(layout.mSettingCount, 8u);
    EXPECT_EQ(layout.mVertexBytes, grs.vertices.size());
    EXPECT_TRUE(std::equal(grs.vertices.begin(), grs.vertices.end(), bytes.begin() + rGrass::HEADER_BYTES))
        << "the vertex buffer is read back as it was loaded";

    rGrass again;
    ASSERT_TRUE(load(again, bytes));
    ASSERT_EQ(again.getClusterNum(), 3u);
    EXPECT_EQ(again.getCluster(1)->mVertexBase, grs.clusters[2].vertexBase);
    EXPECT_EQ(again.getSetting(1).mPositionTable[5].z, 7.0f);
    // Loading runs no table builder: the stored base colour stays although
    // the colours keep their defaults.
    EXPECT_EQ(again.getSetting(1).mBaseColor.x, 0.25f);
    EXPECT_EQ(again.getSetting(1).mColorOne.r, 255);
    EXPECT_EQ(again.getSetting(2).mRatio, grass.getSetting(2).mRatio);
}

TEST_F(GrassResourceTest, TextureReferencesMakeOnlyTextureClasses) {
    kxSetCurrentDirectory(".");
    sResource* manager = kxNew<sResource>();
    ASSERT_NE(manager, nullptr);
    Grs grs = oneCluster(10, 10, 10);
    grs.settings.resize(1);
    grs.settings[0].textures[0] = {"grass\\not_a_texture", rGrassWind::DTI.getId()};
    grs.settings[0].textures[1] = {"grass\\unknown_class", 0x7FFFFFF1};
    {
        rGrass grass;
        ASSERT_TRUE(load(grass, nGrassFixture::writeGrs(grs)));
        EXPECT_EQ(grass.getSetting(0).getAlbedoMap(), nullptr);
        EXPECT_EQ(grass.getSetting(0).getMaskMap(), nullptr);
        EXPECT_EQ(manager->getResource(&rGrassWind::DTI, "grass\\not_a_texture", sResource::OPTION_FIND_ONLY), nullptr)
            << "a class id from the file made a resource that is no texture";
    }
    kxDelete(manager);
}

TEST(GrassClusterTreeTest, SplitsCutAtTheMedianOfTheirAxisOrInTheMiddleWhenAllAgree) {
    std::vector<rGrass::cClusterVolume*> leaves;
    for (f32 x : {5.0f, 1.0f, 4.0f, 2.0f, 3.0f}) {
        leaves.push_back(rGrass::cClusterVolume::make(nullptr, {x, 0, 7, 0}, {x, 0, 7, 0}, 0));
    }
    EXPECT_EQ(rGrass::cClusterTree::splitX(leaves.data(), 5), 3u);
    for (u32 i = 0; i < 3; ++i) EXPECT_LE(leaves[i]->mAABB[0].x, 3.0f);
    EXPECT_EQ(rGrass::cClusterTree::splitZ(leaves.data(), 5), 3u) << "equal keys cut at (n + 1) / 2";
    EXPECT_EQ(rGrass::cClusterTree::splitY(leaves.data(), 4), 2u);
    for (rGrass::cClusterVolume* leaf : leaves) kxDelete(leaf);
}

TEST(GrassSettingTest, BladeTablesFollowScaleAspectCurveAndColours) {
    rGrass::cSetting setting;
    setting.mColorOne = {255, 0, 0, 0};
    setting.mColorTwo = {0, 255, 0, 0};
    setting.mColorRange.w = 0.5f;
    setting.setScale(100.0f);
    EXPECT_EQ(setting.mRootWeight, 0.0f);
    EXPECT_EQ(setting.mTipWeight, 1.0f);
    for (u32 blade = 0; blade < 2; ++blade) {
        const KxVector4* v = setting.mPositionTable + 8 * blade;
        EXPECT_NEAR(std::hypot(v[0].x - v[1].x, v[0].y - v[1].y, v[0].z - v[1].z), 200.0f, 1e-3f);
        EXPECT_EQ(v[0].w, 0.0f) << "the root row does not sway";
        EXPECT_EQ(v[7].w, 1.0f);
        for (u32 r = 1; r < 4; ++r) EXPECT_GT(v[2 * r].y, v[2 * r - 2].y) << "rows rise from the root";
        for (u32 i = 0; i < 8; ++i) {
            const KxVector4& n = setting.mNormalTable[8 * blade + i];
            const KxVector4& t = setting.mTangentTable[8 * blade + i];
            EXPECT_NEAR(std::hypot(n.x, n.y, n.z), 1.0f, 1e-4f);
            EXPECT_NEAR(std::hypot(t.x, t.y, t.z), 1.0f, 1e-4f);
        }
    }
    EXPECT_EQ(setting.mTexCoordTable[9].x, 0.0f);
    EXPECT_EQ(setting.mTexCoordTable[10].y, 0.66667f);
    EXPECT_FLOAT_EQ(setting.mBaseColor.x, 1.0f);
    EXPECT_FLOAT_EQ(setting.mColorRange.x, -1.0f);
    EXPECT_FLOAT_EQ(setting.mColorRange.y, 1.0f);
    EXPECT_EQ(setting.mColorRange.w, 0.5f);

    setting.setAspect(0.001f);
    setting.setScale(0.001f);
    const KxVector4* v = setting.mPositionTable;
    EXPECT_NEAR(std::hypot(v[0].x - v[1].x, v[0].y - v[1].y, v[0].z - v[1].z), 0.02f, 1e-5f)
        << "half widths below 0.01 count as 0.01";
    for (u32 r = 1; r < 4; ++r) EXPECT_TRUE(std::isfinite(v[2 * r].y));
}

}  // namespace

namespace {

// The sample data set's textures are written for linear colour.
class GrassSampleTest : public RootPackageRender {
protected:
    u32 renderFlags() const override { return kFlags | sRender::FLAG_NO_SRGB; }
};

TEST_F(GrassSampleTest, TheSampleFieldsLoadThroughTheResourceManager) {
    for (const char* path : {"effect\\sample\\grass_field", "effect\\sample\\grass_quads"}) {
        cResource* resource = mpManager->getResource(&rGrass::DTI, path, sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr) << path;
        EXPECT_TRUE(resource->isLoaded()) << path;
        auto* grass = static_cast<rGrass*>(resource);
        EXPECT_EQ(grass->getClusterNum(), 16u);
        EXPECT_NE(grass->mClusterTree.getRoot(), nullptr);
        EXPECT_NE(grass->getVertexBuffer(), nullptr);
        // Every setting's blade texture comes loaded from the manager.
        const cResource* albedo = grass->getSetting(0).getAlbedoMap();
        ASSERT_NE(albedo, nullptr) << path;
        EXPECT_TRUE(albedo->isLoaded()) << path;
        EXPECT_NE(static_cast<const rTexture*>(albedo)->getTexture(), nullptr) << path;
        mpManager->release(resource);
    }
}

}  // namespace
