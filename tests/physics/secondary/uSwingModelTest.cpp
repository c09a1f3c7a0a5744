// The swing model units: their property lists, the per-draw set-up, the
// primitive loops with swing data (LOD by view depth, keys without the draw
// priority, the materials' streams and switches), the fall-backs to the
// base classes' loops and the reset after a draw.
#include "physics/secondary/uSwingModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/property/KxPropertyList.h"
#include "model/draw/ModelDrawSlots.h"
#include "physics/secondary/SwingSlots.h"
#include "physics/secondary/SwingTestSupport.h"

namespace {

using nModelFixture::SwingFile;
using nModelFixture::SwingRecord;

// Four primitives, each its own material, with LOD masks 1, 2, 4 and 1, and
// one swing record each: stride 16 at offset 0 over 32 vertices.
nModelFixture::Model lodBook() {
    nModelFixture::Model model = nModelFixture::flipBook();
    const uint32_t masks[4] = {1, 2, 4, 1};
    for (uint32_t k = 0; k < 4; ++k) model.primitives[k].lod = masks[k];
    return model;
}

SwingFile bookSwing(bool withTable = true) {
    SwingFile file;
    if (withTable) {
        for (u32 k = 0; k < 4; ++k) file.records.push_back({{1, 0, 0}, 0, {0, 0, 1}, 16, rSwingData::Record::FLAG_SHADING});
    }
    file.vertexBytes.assign(32 * 16, 0);
    return file;
}

class SwingModelUnitTest : public SwingDrawTest {
protected:
    void SetUp() override {
        SwingDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        directionalWind(1.0f, 1.0f);
        mpScene->update();
        mpModel = loadModel("swing\\book", lodBook());
        ASSERT_NE(mpModel, nullptr);
        for (u32 k = 0; k < 4; ++k) mMaterialsOf.push_back(makeMaterial(0.2f * f32(k), 0.5f, 0.5f));
    }
    template <class T>
    T* place(const KxVector3& at) {
        T* unit = kxNew<T>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(mpModel);
        for (u32 i = 0; i < mMaterialsOf.size(); ++i) unit->setMaterial(mMaterialsOf[i], i);
        unit->mPos = {at.x, at.y, at.z, 0.0f};
        // View depth 5 lies between these; the distance from the camera does not.
        unit->mLODMidDist = 3.0f;
        unit->mLODLowDist = 5.5f;
        unit->setLODType(-1);
        unit->move();
        return unit;
    }
    // The materials the draw opened, by index.
    std::vector<u32> drawnMaterials(uBaseModel* unit) {
        std::vector<size_t> before;
        for (ModelTestMaterial* m : mMaterialsOf) before.push_back(m->mOpenedIn.size());
        unit->draw(mDraw);
        std::vector<u32> opened;
        for (u32 k = 0; k < mMaterialsOf.size(); ++k) {
            if (mMaterialsOf[k]->mOpenedIn.size() != before[k]) opened.push_back(k);
        }
        return opened;
    }
    const nDraw::VertexBinding& streams() const { return mDraw.getCallerBinding(); }

    rModel* mpModel = nullptr;
    std::vector<ModelTestMaterial*> mMaterialsOf;
};

TEST_F(SwingModelUnitTest, PropertiesFollowTheBaseClasses) {
    for (bool skinned : {false, true}) {
        KxObject* unit = KxObject::DTI.findByName(skinned ? "uSwingJointModel" : "uSwingModel")->newInstance();
        ASSERT_NE(unit, nullptr);
        KxObject* base = KxObject::DTI.findByName(skinned ? "uModel" : "uBaseModel")->newInstance();
        KxPropertyList list, baseList;
        unit->buildPropertyList(list);
        base->buildPropertyList(baseList);
        ASSERT_EQ(list.count(), baseList.count() + 8);
        for (u32 i = 0; i < baseList.count(); ++i) EXPECT_STREQ(list.get(i)->mName, baseList.get(i)->mName);
        EXPECT_STREQ(list.get(baseList.count())->mName, "mWindMask");
        EXPECT_STREQ(list.get(baseList.count() + 7)->mName, "mpDepthBiasTexture");
        kxDelete(unit);
        kxDelete(base);
    }
}

TEST_F(SwingModelUnitTest, SwingDataDrawsByViewDepthAndUncached) {
    beginFrame();
    // At x = 4 the view depth is 5 (mid detail), the distance 6.4 (low).
    auto* swaying = place<uSwingModel>({4.0f, 0.0f, 0.0f});
    swaying->mSwing.setSwing(loadSwing("book", bookSwing()));
    EXPECT_EQ(drawnMaterials(swaying), (std::vector<u32>{1})) << "mask 2 by view depth";
    EXPECT_EQ(swaying->getCacheMode(), 0u);
    EXPECT_TRUE(holds(nSwingSlots::UNIT, nSwingSlots::UNIT_RIGID));
    EXPECT_TRUE(holds(nSwingSlots::MODEL, nSwingSlots::MODEL));
    EXPECT_TRUE(holds(nSwingSlots::VERTEX_SOURCE, nSwingSlots::VERTEX_SOURCE)) << "back after the loop";
    // Without a record table: the base's loop (LOD by distance), the
    // model-wide set-up still made.
    auto* plain = place<uSwingModel>({4.0f, 0.0f, 0.0f});
    plain->mSwing.setSwing(loadSwing("book_no_table", bookSwing(false)));
    mDraw.bindDefault(nSwingSlots::MODEL, nSwingSlots::NO_WIND);
    EXPECT_EQ(drawnMaterials(plain), (std::vector<u32>{2})) << "mask 4 by distance";
    EXPECT_TRUE(holds(nSwingSlots::MODEL, nSwingSlots::MODEL));
    // The skinned unit without joints draws through the animated model's loop.
    auto* jointless = place<uSwingJointModel>({4.0f, 0.0f, 0.0f});
    jointless->mSwing.setSwing(loadSwing("book_joints", bookSwing()));
    ASSERT_EQ(jointless->getJointNum(), 0u);
    EXPECT_EQ(drawnMaterials(jointless), (std::vector<u32>{2}));
    EXPECT_TRUE(holds(nSwingSlots::UNIT, nSwingSlots::UNIT_SKINNED));
}

TEST_F(SwingModelUnitTest, TheSkinnedUnitDecodesPositionsAndSwaysWithItsJoints) {
    rModel* arm = loadModel("swing\\arm", nModelFixture::skinnedArm());
    ASSERT_NE(arm, nullptr);
    auto* unit = kxNew<uSwingJointModel>();
    mUnits.push_back(unit);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(arm);
    ModelTestMaterial* material = makeMaterial(1.0f, 0.25f, 0.25f);
    unit->setMaterial(material, 0);
    unit->move();
    ASSERT_GT(unit->getJointNum(), 0u);
    SwingFile file = bookSwing();
    file.records.resize(arm->mPrimitiveNum, file.records[0]);
    unit->mSwing.setSwing(loadSwing("arm", file));
    beginFrame();
    const size_t opened = material->mOpenedIn.size();
    unit->draw(mDraw);
    EXPECT_GT(material->mOpenedIn.size(), opened);
    EXPECT_TRUE(holds(nSwingSlots::UNIT, nSwingSlots::UNIT_SKINNED));
    const f32 scale = arm->mPositionScale;
    const KxVector3& o = arm->mPositionOffset;
    const std::vector<f32> expected = {1.0f / scale, -o.x / scale, -o.y / scale, -o.z / scale, scale, o.x, o.y, o.z};
    EXPECT_EQ(block(nSwingSlots::BLOCK_POSITION, 8), expected);
    EXPECT_TRUE(holds(nSwingSlots::VERTEX_SOURCE, nSwingSlots::VERTEX_SOURCE));
    for (u32 stream = 1; stream <= 3; ++stream) EXPECT_EQ(streams().mpStreams[stream], nullptr) << stream;
}

TEST_F(SwingModelUnitTest, ASwayingUnitTheGpuUpdateServesGetsThePaletteItsProgramsSkinFrom) {
    rModel* arm = loadModel("swing\\arm_update", nModelFixture::skinnedArm(true));
    ASSERT_NE(arm, nullptr);
    for (bool swaying : {false, true}) {
        SCOPED_TRACE(swaying);
        auto* unit = kxNew<uSwingJointModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(arm);
        unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
        unit->mIsRCNEnable = true;
        unit->move();
        if (swaying) {
            SwingFile file = bookSwing();
            file.records.resize(arm->mPrimitiveNum, file.records[0]);
            unit->mSwing.setSwing(loadSwing("arm_update", file));
        }
        beginFrame();
        ASSERT_TRUE(unit->isGpuUpdateUsable(mDraw));
        mDraw.resetSlot(nModelDraw::BLOCK_MORPH);
        unit->prepareDraw(mDraw);
        // The palette path's morph block carries the joint count the
        // programs clamp the joint indices to.
        EXPECT_EQ(block(nModelDraw::BLOCK_MORPH, nModelDraw::MORPH_WORDS)[4] == f32(unit->getJointNum()), swaying);
        endFrame();
    }
}

TEST_F(SwingModelUnitTest, OpaqueKeysIgnoreTheDrawPriority) {
    beginFrame();
    rSwingData* data = loadSwing("keys", bookSwing());
    u32 keys[2] = {};
    for (u32 k = 0; k < 2; ++k) {
        auto* unit = place<uSwingModel>({0.0f, 0.0f, 0.0f});
        unit->mSwing.setSwing(data);
        unit->setDrawPriority(k == 0 ? 0 : 5);
        mDraw.setBasePriority(0);
        EXPECT_EQ(drawnMaterials(unit), (std::vector<u32>{1}));
        keys[k] = mDraw.getCurrentKey();
    }
    EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(SwingModelUnitTest, LaterDrawsStartWithoutSwingStreams) {
    beginFrame();
    auto* swaying = place<uSwingModel>({0.0f, 0.0f, 0.0f});
    swaying->mSwing.setSwing(loadSwing("later", bookSwing()));
    swaying->draw(mDraw);
    for (u32 stream = 1; stream <= 3; ++stream) {
        EXPECT_EQ(streams().mpStreams[stream], nullptr) << stream;
        EXPECT_EQ(mDraw.getStreamLayout(stream), 0u) << stream;
    }
    EXPECT_EQ(mDraw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue, nullptr);
}

TEST_F(SwingModelUnitTest, VelocityPassDrawsNothingWithSwingData) {
    beginFrame(0, kVelocityPass);
    auto* swaying = place<uSwingModel>({0.0f, 0.0f, 0.0f});
    swaying->mSwing.setSwing(loadSwing("velocity", bookSwing()));
    swaying->move();  // moved twice: the base would draw its motion
    const u32 first = mDraw.getItemCount();
    swaying->draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), first);
}

TEST_F(SwingModelUnitTest, PrimitiveBoxesAreTheirCornersMoved) {
    rModel::BoundInfo bound{};
    bound.mMin = {-1.0f, -2.0f, -3.0f, 0.0f};
    bound.mMax = {1.0f, 2.0f, 3.0f, 0.0f};
    rModel::Primitive prim{};
    prim.mpBound = &bound;
    KxMatrix44 world = KxMatrix44::identity();
    world.m[3][0] = 10.0f;
    world.m[0][0] = 2.0f;
    const sScene::Box fallback{{0, 0, 0, 0}, {0, 0, 0, 0}};
    sScene::Box box = nSwingDraw::SwingBinder::primitiveBox(prim, world, fallback);
    EXPECT_EQ(box.minpos.x, 8.0f);
    EXPECT_EQ(box.maxpos.x, 12.0f);
    EXPECT_EQ(box.minpos.z, -3.0f);
    // A quarter turn about z (x to y, y to -x) swaps and mirrors the extents.
    world = KxMatrix44::identity();
    world.m[0][0] = 0.0f;
    world.m[0][1] = 1.0f;
    world.m[1][0] = -1.0f;
    world.m[1][1] = 0.0f;
    world.m[3][1] = 5.0f;
    bound.mMin = {0.0f, -2.0f, -3.0f, 0.0f};
    bound.mMax = {1.0f, 1.0f, 3.0f, 0.0f};
    box = nSwingDraw::SwingBinder::primitiveBox(prim, world, fallback);
    EXPECT_EQ((std::vector<f32>{box.minpos.x, box.minpos.y, box.maxpos.x, box.maxpos.y}), (std::vector<f32>{-1.0f, 5.0f, 2.0f, 6.0f}));
    bound.mMin = {-1.0f, -2.0f, -3.0f, 0.0f};
    bound.mMax = {1.0f, 2.0f, 3.0f, 0.0f};
    // Homogeneous corners are divided by their w; w = 0 gives the origin.
    world = KxMatrix44::identity();
    world.m[3][3] = 2.0f;
    box = nSwingDraw::SwingBinder::primitiveBox(prim, world, fallback);
    EXPECT_EQ(box.maxpos.y, 1.0f);
    world.m[3][3] = 0.0f;
    box = nSwingDraw::SwingBinder::primitiveBox(prim, world, fallback);
    EXPECT_EQ(box.minpos.x, 0.0f);
    EXPECT_EQ(box.maxpos.x, 0.0f);
    prim.mpBound = nullptr;
    box = nSwingDraw::SwingBinder::primitiveBox(prim, world, {{-5, -5, -5, 0}, {5, 5, 5, 0}});
    EXPECT_EQ(box.maxpos.x, 5.0f) << "no record: the model's box";
}

}  // namespace
