// The scene system's unit table, its sort by kind and priority, and the
// upkeep of the local-light and wind trees.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "app/unit/cUnit.h"
#include "core/object/KxObject.h"
#include "render/scene/sScene.h"

namespace {

// A scene unit of a chosen kind and priority with a tree handle and a box.
class uSceneProbe : public cUnit, public sScene::TreeMember {
public:
    explicit uSceneProbe(s32 kind, u32 priority = 127, bool entersTree = true)
        : mKind(kind), mPriority(priority), mEntersTree(entersTree) {
        setBeFlag(BE_ALIVE);
    }
    void getSceneOrder(s32& kind, s32& order) override {
        kind = mKind;
        order = 255 - s32(mPriority & 0xFF);
    }
    sScene::BvhHandle* getBvhHandle() override { return &mHandle; }
    bool getBvhBox(sScene::Box& box) override {
        box = mBox;
        return true;
    }
    bool entersTree() const override { return mEntersTree; }

    s32 mKind;
    u32 mPriority;
    bool mEntersTree;
    sScene::BvhHandle mHandle;
    sScene::Box mBox{{0, 0, 0, 0}, {1, 1, 1, 0}};
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { mpScene = kxNew<sScene>(); }
    void TearDown() override {
        kxDelete(mpScene);
        for (u32 i = 0; i < mUnitNum; ++i) unit(i)->~uSceneProbe();
    }
    sScene& scene() { return *mpScene; }
    // Units are objects of the engine (no plain new): built in place here.
    uSceneProbe* add(s32 kind, u32 priority = 127, bool entersTree = true) {
        uSceneProbe* made = ::new (mBlocks[mUnitNum++]) uSceneProbe(kind, priority, entersTree);
        scene().registerUnit(made);
        return made;
    }
    uSceneProbe* unit(u32 i) { return std::launder(reinterpret_cast<uSceneProbe*>(mBlocks[i])); }

    alignas(16) unsigned char mBlocks[8][sizeof(uSceneProbe)];
    u32 mUnitNum = 0;
    sScene* mpScene = nullptr;
};

}  // namespace

TEST_F(SceneTest, TheSortGroupsKindsAndPutsHigherPrioritiesFirst) {
    uSceneProbe* fog = add(5);
    uSceneProbe* low = add(0, 10);
    uSceneProbe* high = add(0, 300);  // low 8 bits: 44
    uSceneProbe* global = add(1);
    uSceneProbe* dying = add(0, 255);
    dying->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ((sScene::sortKey(high) >> 52) & 0xFF, 211u);
    EXPECT_EQ(sScene::sortKey(dying) >> 60, 9u) << "a dying light sorts as kind 9";
    scene().update();
    ASSERT_EQ(scene().getUnitNum(), 5u);
    const std::vector<cUnit*> order = {high, low, global, fog, dying};
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(scene().getUnit(i), order[i]) << i;
    EXPECT_EQ(scene().getKindRange(0).mFirst, 0u);
    EXPECT_EQ(scene().getKindRange(0).mCount, 2u);
    EXPECT_EQ(scene().getKindRange(1).mFirst, 2u);
    EXPECT_EQ(scene().getKindRange(5).mFirst, 3u);
    EXPECT_EQ(scene().getKindRange(9).mFirst, 4u);
    EXPECT_EQ(scene().getKindRange(3).mCount, 0u);
    EXPECT_EQ(scene().getKindRange(3).mFirst, 0u);
}

TEST_F(SceneTest, UnregisteringLeavesANullUntilTheNextSort) {
    uSceneProbe* twice = add(5);
    scene().registerUnit(twice);
    uSceneProbe* last = add(6);
    scene().unregisterUnit(last);
    EXPECT_EQ(scene().getUnitNum(), 2u) << "the last entry only shortens the table";
    scene().unregisterUnit(twice);
    ASSERT_EQ(scene().getUnitNum(), 2u);
    EXPECT_EQ(scene().getUnit(0), nullptr) << "no entry moves while draws may read the table";
    EXPECT_EQ(scene().getUnit(1), twice) << "only the first occurrence goes";
    scene().update();
    EXPECT_EQ(scene().getUnitNum(), 1u);
    EXPECT_EQ(scene().getUnit(0), twice);
    scene().clear();
    EXPECT_EQ(scene().getUnitNum(), 0u);
}

TEST_F(SceneTest, DrawnLocalLightsAndPointWindsKeepTheirTrees) {
    uSceneProbe* light = add(sScene::KIND_LOCAL_LIGHT);
    uSceneProbe* global = add(sScene::KIND_LOCAL_LIGHT, 127, false);  // not a local light
    uSceneProbe* pointWind = add(sScene::KIND_WIND);
    uSceneProbe* globalWind = add(sScene::KIND_WIND, 127, false);
    scene().update();
    cDynamicBVHCollision& lights = *scene().getTree(sScene::TREE_LIGHTS);
    ASSERT_NE(light->mHandle.mpNode, nullptr);
    EXPECT_EQ(light->mHandle.mTree, 0u);
    EXPECT_EQ(global->mHandle.mpNode, nullptr);
    EXPECT_EQ(lights.getLeafCount(), 1u);
    ASSERT_NE(pointWind->mHandle.mpNode, nullptr);
    EXPECT_EQ(pointWind->mHandle.mTree, 1u);
    EXPECT_EQ(globalWind->mHandle.mpNode, nullptr) << "a global wind never enters the tree";

    light->mBox = {{5, 5, 5, 0}, {6, 6, 6, 0}};
    scene().update();
    EXPECT_EQ(light->mHandle.mpNode->mAABB.minpos.x, 5.0f) << "a changed box is refitted";
    scene().translate({1, 0, 0, 0});
    EXPECT_EQ(light->mHandle.mpNode->mAABB.maxpos.x, 7.0f);

    light->setDraw(false);
    scene().update();
    EXPECT_EQ(light->mHandle.mpNode, nullptr);
    EXPECT_EQ(light->mHandle.mTree, 0u);
    EXPECT_FALSE(lights.hasRoot()) << "the last leaf empties the tree";

    scene().clear();
    EXPECT_EQ(pointWind->mHandle.mpNode, nullptr);
    EXPECT_FALSE(scene().getTree(sScene::TREE_WINDS)->hasRoot());
}

TEST_F(SceneTest, SwitchesAndGroupNames) {
    EXPECT_EQ(scene().getBruteForceIdentity(), sScene::BRUTE_FORCE_IDENTITY);
    scene().setUseApproximateLighting(true);
    EXPECT_EQ(scene().getBruteForceIdentity(), sScene::APPROXIMATE_IDENTITY);
    scene().setUseApproximateLighting(false);
    EXPECT_EQ(scene().getBruteForceIdentity(), sScene::BRUTE_FORCE_IDENTITY);
    EXPECT_EQ(scene().getTextureDetail(), 0u);
    EXPECT_EQ(scene().getTextureMipLimit(), 1u);
    EXPECT_EQ(scene().getSmaaQuality(), 2u);
    const sApp::ValueName* lights = scene().getLightGroupNames();
    EXPECT_STREQ(lights[31].mpName, "GROUP_31");
    EXPECT_EQ(u32(lights[31].mValue), 1u << 31);
    EXPECT_EQ(lights[32].mpName, nullptr);
    const sApp::ValueName* winds = scene().getWindGroupNames();
    EXPECT_STREQ(winds[7].mpName, "GROUP_7");
    EXPECT_EQ(winds[8].mpName, nullptr);
}
