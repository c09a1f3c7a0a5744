// A model unit on the headless device: a generated cube with one flat-colour
// material of the model technique, drawn in the scene pass of viewport 0,
// executed and read back, directly and from its draw-command cache over
// several frames; and the command stream of one draw as the GPU layer's
// call log shows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "render/device/DrawCommandCache.h"
#include "render/scene/sScene.h"

namespace {

using namespace nModelFixture;

class ModelPictureTest : public ModelDrawFixture {
protected:
    std::vector<u8> drawOnce(uBaseModel* unit) {
        unit->maintainDrawCache();
        beginFrame();
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the model finds its program";
        return endFrame();
    }
    static size_t count(const std::vector<std::string>& calls, const std::string& prefix) {
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

}  // namespace

TEST_F(ModelPictureTest, ACubeShowsItsMaterialColourDirectlyAndFromTheCache) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(1.0f, 0.5f, 0.25f)});
    unit->setCacheMode(0);
    const std::vector<u8> direct = drawOnce(unit);
    ASSERT_EQ(direct.size(), size_t(kSize) * kSize * 4);
    // The cube's side 2 at distance 4 covers the middle quarter of the picture.
    const u32 expected[3] = {255, 128, 64};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_NEAR(pixel(direct, kSize / 2, kSize / 2, k), expected[k], 1) << "channel " << k;
        EXPECT_NEAR(pixel(direct, 1, 1, k), 64, 1) << "corner channel " << k;
    }

    unit->setCacheMode(1);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "cached frame " << frame);
        EXPECT_EQ(drawOnce(unit), direct);
        EXPECT_EQ(recordedEntries(unit), 1u) << "the draw was recorded once";
    }
}

TEST_F(ModelPictureTest, AMovedCubeReplaysWithItsNewWorldMatrix) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(0.0f, 1.0f, 0.0f)});
    drawOnce(unit);
    ASSERT_EQ(recordedEntries(unit), 1u);
    const nDraw::CommandCache* recorded = nullptr;
    for (u32 i = 0; i < uBaseModel::CACHE_ENTRIES; ++i) {
        if (unit->getCacheEntry(i).mpCommands != nullptr) recorded = unit->getCacheEntry(i).mpCommands;
    }
    // Moved left out of the middle: the replayed commands read the new block 381.
    unit->mPos = KxVector3{-2.5f, 0.0f, 0.0f, 0.0f};
    unit->move();
    const std::vector<u8> moved = drawOnce(unit);
    EXPECT_NEAR(pixel(moved, kSize / 2, kSize / 2, 1), 64, 1);
    EXPECT_NEAR(pixel(moved, kSize / 2 - 20, kSize / 2, 1), 255, 1);
    EXPECT_EQ(unit->getCacheEntry(0).mpCommands, recorded) << "replayed, not recorded again";
}

TEST_F(ModelPictureTest, OneDrawOpensEachRunOfAMaterialOnceAndBindsStreamsOnChange) {
    // Four primitives of the cube's index range: materials 0, 0, 1, 0; the
    // third also starts at another vertex offset.
    Model model = cube();
    model.materials = {"a", "b"};
    Primitive first = model.primitives[0];
    first.indexCount = 6;
    model.primitives = {first, first, first, first};
    for (u32 i = 0; i < 4; ++i) model.primitives[i].firstIndex = 6 * i;
    for (u32 i = 1; i < 4; ++i) model.primitives[i].boundCount = 0;
    model.primitives[2].material = 1;
    model.primitives[2].vertexOffset = kStrideRigid;
    appendRigidVertex(model.vertices, 0, 0, 0, 0, 0);
    model.vertexCount = 9;
    rModel* loaded = loadModel("model\\runs", model);
    ASSERT_NE(loaded, nullptr);
    ModelTestMaterial* a = makeMaterial(1, 0, 0);
    ModelTestMaterial* b = makeMaterial(0, 0, 1);
    uBaseModel* unit = makeUnit(loaded, {a, b});
    unit->setCacheMode(0);
    unit->setDissolveEnable(true);
    beginFrame();
    const u32 before = mDraw.getItemCount();
    unit->draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount() - before, 4u) << "one indexed draw per primitive";
    EXPECT_EQ(a->mOpenedIn.size(), 2u) << "runs 0-1 and 3";
    EXPECT_EQ(b->mOpenedIn.size(), 1u);
    // The state the per-draw set-up changed is back at the frame's objects.
    using namespace nModelDraw;
    EXPECT_EQ(mDraw.getSlot(SLOT_RESET_A).mpValue, mDraw.getDefault(SLOT_RESET_A));
    EXPECT_EQ(mDraw.getSlot(SLOT_AMBIENT_TEXTURE).mpValue, nullptr);
    EXPECT_EQ(mDraw.getSlot(SLOT_DISSOLVE_VARIANT).mpValue, mDraw.getDefault(SLOT_DISSOLVE_VARIANT));
    device().callLog().clear();
    endFrame();
    const std::vector<std::string> calls = device().callLog().entries();
    EXPECT_EQ(count(calls, "DrawIndexed"), 4u);
    // The offsets change at the third primitive and back at the fourth.
    EXPECT_EQ(count(calls, "IASetVertexBuffers"), 3u);
    EXPECT_EQ(count(calls, "IASetIndexBuffer"), 1u);
}

// With brute-force lighting the material binds the lighting function to the
// scene system's brute-force or approximate function; the cube still finds a
// model program and shows its colour lit as without it.
TEST_F(ModelPictureTest, BruteForceLightingFindsTheModelProgramInBothForms) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(1.0f, 0.5f, 0.25f)});
    unit->setCacheMode(0);
    sScene* scenes = kxNew<sScene>();
    const std::vector<u8> plain = drawOnce(unit);
    scenes->mUseBruteForceLighting = true;
    for (const bool approximate : {false, true}) {
        SCOPED_TRACE(approximate ? "approximate" : "brute force");
        scenes->setUseApproximateLighting(approximate);
        EXPECT_TRUE(drawOnce(unit) == plain) << "the picture is the one without brute-force lighting";
    }
    kxDelete(scenes);
}
