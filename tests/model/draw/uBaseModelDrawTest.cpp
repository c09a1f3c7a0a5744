// What one draw of a model unit records and sets: transparency and pass
// rules, the LOD mask, the sort word, culling levels, and the per-draw
// set-up (world transform, noise, object space, the once-a-frame refresh).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"

namespace {

using namespace nModelFixture;
using namespace nModelDraw;

// The cube drawn in every pass.
Model anyPassCube() {
    Model model = cube();
    model.primitives[0].passMask = 0xFFFF;
    return model;
}

class ModelDrawTest : public ModelDrawFixture {
protected:
    uBaseModel* cubeUnit(const char* path = "model\\cube", const Model& model = anyPassCube()) {
        rModel* loaded = loadModel(path, model);
        if (loaded == nullptr) return nullptr;
        mpMaterial = makeMaterial(0.5f, 0.5f, 0.5f);
        uBaseModel* unit = makeUnit(loaded, {mpMaterial});
        unit->setCacheMode(0);
        return unit;
    }
    // The items one draw of `unit` adds to the open frame.
    u32 drawnItems(uBaseModel* unit) {
        const u32 before = mDraw.getItemCount();
        unit->draw(mDraw);
        return mDraw.getItemCount() - before;
    }
    static const f32* block(const cDraw& draw, u32 slot) { return static_cast<const f32*>(draw.getSlot(slot).mpValue); }

    ModelTestMaterial* mpMaterial = nullptr;
};

}  // namespace

TEST_F(ModelDrawTest, TransparencyAndPassesDecideWhatIsRecorded) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    struct Case {
        const char* name;
        f32 transparency;
        bool flat;
        u16 pass;
        u32 items;
        std::vector<u32> openedIn;
    };
    const Case cases[] = {
        {"opaque", 1.0f, false, 1, 1, {1}},
        {"invisible", 0.0f, false, 1, 0, {}},
        {"not a number", std::numeric_limits<f32>::quiet_NaN(), false, 1, 0, {}},
        {"flat prepass first", 0.5f, true, 1, 2, {0x8000, 1}},
        {"flat outside the scene pass", 0.5f, true, 2, 1, {2}},
        {"velocity pass", 1.0f, false, 0x21, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelTestMaterial* material = static_cast<ModelTestMaterial*>(unit->getMaterial(0));
        material->mOpenedIn.clear();
        unit->mTransparency = c.transparency;
        unit->setFlatTransparency(c.flat);
        beginFrame(0, c.pass);
        EXPECT_EQ(drawnItems(unit), c.items);
        EXPECT_EQ(material->mOpenedIn, c.openedIn);
        EXPECT_EQ(mDraw.getPassMask(), c.pass) << "the pass mask is restored";
        endFrame();
    }
}

TEST_F(ModelDrawTest, LODMaskByCameraDistance) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    struct Case {
        f32 low, mid, distance;
        s32 type;
        u32 mask;
    };
    const Case cases[] = {
        {500, 200, 350, -1, 2},
        {500, 200, 501, -1, 4},
        {500, 200, 200.5f, -1, 1},  // truncated to 200 first
        {1000, 3000, 2000, -1, 4},  // the constructor's values: no mid band
        {3000, 1000, 2000, -1, 2},
        {500, 200, 50, 2, 2},       // a fixed type at any distance
    };
    beginFrame();
    const KxVector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.mid << " at " << c.distance);
        unit->mLODLowDist = c.low;
        unit->mLODMidDist = c.mid;
        unit->setLODType(c.type);
        setCamera(c.distance);
        EXPECT_EQ(unit->getLODMask(mDraw, origin), c.mask);
    }
}

TEST_F(ModelDrawTest, OpaqueSortWordKeepsThreePriorityBits) {
    // Depth 105 (the unit at z = -100, the camera at 5) plus radius 0.75.
    Model model = cube();
    model.sphere = {0, 0, 0, 0.75f};
    model.primitives[0].priority = 2;
    uBaseModel* unit = cubeUnit("model\\sorted", model);
    ASSERT_NE(unit, nullptr);
    unit->mPos = KxVector3{0.0f, 0.0f, -100.0f, 0.0f};
    unit->setVFCullLevel(0);
    unit->move();
    u32 keys[2] = {};
    const u32 priorities[2] = {3, 11};
    for (u32 i = 0; i < 2; ++i) {
        unit->setDrawPriority(priorities[i]);
        beginFrame();
        mDraw.setMaterialSelector(3);
        ASSERT_EQ(drawnItems(unit), 1u);
        EXPECT_EQ(mDraw.getState().mSceneWord, 0x60000D63u) << "priority " << priorities[i];
        keys[i] = mDraw.getItem(mDraw.getItemCount() - 1)->mKey;
        endFrame();
    }
    EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(ModelDrawTest, CullLevelsDecideModelAndPrimitiveTests) {
    // Two primitives; the second's bounding record lies far to the right.
    Model model = cube();
    model.primitives.push_back(model.primitives[0]);
    Bound far;
    far.sphere = {50, 0, 0, 1};
    far.min = {49, -1, -1};
    far.max = {51, 1, 1};
    far.obb = translation(50, 0, 0);
    model.bounds = {Bound{}, far};
    uBaseModel* unit = cubeUnit("model\\two", model);
    ASSERT_NE(unit, nullptr);
    struct Case {
        const char* name;
        f32 x;
        s32 level;
        u32 items;
    };
    const Case cases[] = {
        {"outside, level 0 draws", 40.0f, 0, 2},
        {"outside, level 1 culls", 40.0f, 1, 0},
        {"fully inside skips the primitive tests", 0.0f, 3, 2},
        {"straddling, level 3 tests each primitive", 4.5f, 3, 1},
        {"straddling, level 1 tests the model only", 4.5f, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit->mPos = KxVector3{c.x, 0.0f, 0.0f, 0.0f};
        unit->setVFCullLevel(c.level);
        unit->move();
        beginFrame();
        EXPECT_EQ(drawnItems(unit), c.items);
        endFrame();
    }
}

TEST_F(ModelDrawTest, WorldTransformBlockOrTheFixedTransform) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    unit->mPos = KxVector3{1.0f, 2.0f, 3.0f, 0.0f};
    unit->move();
    beginFrame();
    const void* before = mDraw.getSlot(BLOCK_WORLD).mpValue;
    unit->setFixPosition(true);
    unit->prepareDraw(mDraw);
    EXPECT_EQ(mDraw.getSlot(SLOT_TRANSFORM).mpValue, mDraw.getDefault(OBJECT_FIXED_TRANSFORM));
    EXPECT_EQ(mDraw.getSlot(BLOCK_WORLD).mpValue, before) << "no block 0x17d with the fixed transform";
    unit->setFixPosition(false);
    unit->prepareDraw(mDraw);
    EXPECT_EQ(mDraw.getSlot(SLOT_TRANSFORM).mpValue, mDraw.getDefault(OBJECT_WORLD_TRANSFORM));
    const f32* rows = block(mDraw, BLOCK_WORLD);
    ASSERT_NE(rows, nullptr);
    const f32 expected[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
    for (u32 i = 0; i < 12; ++i) EXPECT_EQ(rows[i], expected[i]) << i;
    endFrame();
}

TEST_F(ModelDrawTest, ObjectSpaceBlockHoldsTheCofactorInverse) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    ModelTestMaterial* material = makeMaterial(1, 1, 1);
    material->mShaderObject = uBaseModel::OBJECT_SPACE_SHADER;
    installModelMaterial(model, 0, material);
    uBaseModel* unit = makeUnit(model, {});
    ASSERT_NE(unit->getFlagA() & uBaseModel::FLAG_A_OBJECT_SPACE, 0u);
    unit->mPos = KxVector3{4.0f, -5.0f, 6.0f, 0.0f};
    unit->move();
    beginFrame();
    unit->prepareDraw(mDraw);
    const f32* words = block(mDraw, BLOCK_OBJECT_SPACE);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[3], model->mPositionScale);
    const f32 world[12] = {1, 0, 0, 4, 0, 1, 0, -5, 0, 0, 1, 6};
    const f32 inverse[12] = {1, 0, 0, -4, 0, 1, 0, 5, 0, 0, 1, -6};
    for (u32 i = 0; i < 12; ++i) {
        EXPECT_EQ(words[4 + i], world[i]) << i;
        EXPECT_EQ(words[16 + i], inverse[i]) << i;
    }
    endFrame();
}

TEST_F(ModelDrawTest, NoiseMaterialsGetSixteenValuesAndBadBlocksAreSkipped) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    std::vector<f32> source(44, 0.0f);
    source[41] = 120.0f;
    ModelTestMaterial* material = makeMaterial({{0x260, source}, {0x262, std::vector<f32>(16, -1.0f)}});
    material->mShaderObject = uBaseModel::NOISE_SHADER_A;
    installModelMaterial(model, 0, material);
    uBaseModel* unit = makeUnit(model, {});
    ASSERT_NE(unit->getFlagA() & uBaseModel::FLAG_A_NOISE, 0u);
    beginFrame();
    unit->prepareDraw(mDraw);
    // At tick 0 with offsets 0 every m is 0: all sixteen are noise(0, 0).
    const f32* values = unit->getMaterial(0)->getConstantData(PARAM_NOISE_VALUES);
    ASSERT_NE(values, nullptr);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(values[i], noise(0.0f, 0.0f)) << i;
    endFrame();
}

TEST_F(ModelDrawTest, MaterialsRefreshOnceAFrameWhateverTheDraws) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    const u32 start = unit->getMaterialRefreshes();
    for (u32 frame = 1; frame <= 2; ++frame) {
        beginFrame();
        for (int i = 0; i < 3; ++i) unit->draw(mDraw);
        EXPECT_EQ(unit->getMaterialRefreshes(), start + frame);
        endFrame();
    }
}

TEST_F(ModelDrawTest, PrimitivesWithoutMaterialOrBuffersAreSkipped) {
    Model model = cube();
    model.materials = {"a", "b"};
    model.primitives.push_back(model.primitives[0]);
    model.primitives[1].material = 1;
    model.primitives[1].boundCount = 0;
    rModel* loaded = loadModel("model\\holes", model);
    ASSERT_NE(loaded, nullptr);
    uBaseModel* unit = makeUnit(loaded, {makeMaterial(1, 0, 0)});
    unit->setCacheMode(0);
    unit->setMaterial(nullptr, 1);
    beginFrame();
    EXPECT_EQ(drawnItems(unit), 1u) << "the primitive of the empty slot is skipped";
    // Without its vertex buffer the model draws nothing.
    nDraw::VertexBuffer* buffer = loaded->mpVertexBuffer;
    loaded->mpVertexBuffer = nullptr;
    EXPECT_EQ(drawnItems(unit), 0u);
    loaded->mpVertexBuffer = buffer;
    endFrame();
}
