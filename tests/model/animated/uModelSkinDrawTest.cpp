// Skinned drawing of animated models on the headless render system: the
// joint-count variants, the palette written once a frame and bound by every
// draw, the GPU-update path and the passes that fall back from it, the
// motion-blur distance, and the joint attribute textures by frame parity.
#include <gtest/gtest.h>

#include <cstring>

#include "model/animated/uModel.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

namespace {

using namespace nModelFixture;
using namespace nModelDraw;

// The joint tree's cube drawn in every pass; with `extra` it carries an
// extra vertex block (one texel per vertex of its 8, two normal points).
Model skinnedCube(u32 joints, bool extra) {
    Model model = jointTree(joints);
    model.primitives[0].passMask = 0xFFFF;
    if (extra) {
        model.extra.points = 2;
        model.extra.offsets = {0};
        model.extra.a.assign(24, 1);
        model.extra.b.assign(8 * 4, 2);
    }
    return model;
}

class SkinDrawTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        ASSERT_NE(mpScene, nullptr);
        mBorder = render().mSkinningBorder;
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        render().mSkinningBorder = mBorder;
        for (uBaseModel* unit : mUnits) kxDelete(unit);
        mUnits.clear();
        if (mpScene != nullptr) kxDelete(mpScene);
        ModelDrawFixture::TearDown();
    }
    uModel* skinnedUnit(u32 joints, bool extra = false) {
        const std::string path = "model\\skin" + std::to_string(joints) + (extra ? "x" : "");
        rModel* model = loadModel(path.c_str(), skinnedCube(joints, extra));
        if (model == nullptr) return nullptr;
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMaterial(makeMaterial(0.5f, 0.5f, 0.5f), 0);
        unit->setCacheMode(0);
        unit->move();
        return unit;
    }
    // The frame object a slot was bound to (the low 12 bits of its identity word).
    u32 boundObject(u32 slot) const { return mDraw.getSlot(slot).mWord & 0xFFF; }
    const void* slotValue(u32 slot) const { return mDraw.getSlot(slot).mpValue; }
    u32 drawnItems(uBaseModel* unit) {
        const u32 before = mDraw.getItemCount();
        unit->draw(mDraw);
        return mDraw.getItemCount() - before;
    }
    u32 branchCount() const {
        u32 n = 0;
        while (mDraw.getBranch(n) != nullptr) ++n;
        return n;
    }
    // The first palette entry's first word in the scene's mapped palette (row 0, block 0).
    f32* paletteStart() const { return static_cast<f32*>(mpScene->getJointMapping()); }

    sScene* mpScene = nullptr;
    u32 mBorder = 0;
};

}  // namespace

TEST_F(SkinDrawTest, JointCountAndBorderChooseTheVariants) {
    struct Case {
        u32 joints;
        u32 border;
        u32 countVariant, countVariantB;
    };
    const Case cases[] = {
        {33, 64, 0x542, 0x53f},
        {20, 64, 0x540, 0x541},
        {100, 64, 0x53e, 0x53f},
        // With the border at its start-up value 0 every model is large.
        {20, 0, 0x53e, 0x53f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joints);
        uModel* unit = skinnedUnit(c.joints);
        ASSERT_NE(unit, nullptr);
        render().mSkinningBorder = c.border;
        beginFrame();
        unit->prepareDraw(mDraw);
        EXPECT_EQ(boundObject(SLOT_SKIN_COUNT), c.countVariant);
        EXPECT_EQ(boundObject(SLOT_SKIN_COUNT_B), c.countVariantB);
        // The morph block: the weights, then the joint count the programs clamp to.
        const f32* morph = static_cast<const f32*>(slotValue(BLOCK_MORPH));
        ASSERT_NE(morph, nullptr);
        EXPECT_EQ(morph[4], f32(c.joints));
        endFrame();
    }
}

TEST_F(SkinDrawTest, PaletteIsWrittenOnceAFrameAndBoundByEveryDraw) {
    uModel* unit = skinnedUnit(3);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->getPaletteHandle(), -1);
    unit->mPos = KxVector3{2.0f, 0.0f, 0.0f, 0.0f};
    unit->mMorphWeight[1] = 0.25f;
    unit->move();
    beginFrame();
    ASSERT_NE(paletteStart(), nullptr);
    unit->prepareDraw(mDraw);
    // Joint 0's skin matrix (identity inverse bind) carries the unit's x = 2:
    // the first transposed row is (1, 0, 0, 2).
    const f32* entry = paletteStart();
    EXPECT_FLOAT_EQ(entry[0], 1.0f);
    EXPECT_FLOAT_EQ(entry[3], 2.0f);
    EXPECT_FLOAT_EQ(static_cast<const f32*>(slotValue(BLOCK_MORPH))[1], 0.25f);
    // A second draw of the frame (another viewport) binds without writing.
    paletteStart()[3] = -7.0f;
    mDraw.setViewportNumber(1);
    mDraw.resetSlot(879);
    unit->prepareDraw(mDraw);
    EXPECT_EQ(paletteStart()[3], -7.0f);
    EXPECT_EQ(slotValue(879), mpScene->getJointTexture(sScene::JOINT_CURRENT));
    endFrame();
    // The next frame writes it again.
    beginFrame();
    unit->prepareDraw(mDraw);
    EXPECT_FLOAT_EQ(paletteStart()[3], 2.0f);
    endFrame();
}

TEST_F(SkinDrawTest, GpuUpdatePathNeedsTheExtraBlockAndPassesWithoutBits21And28) {
    uModel* plain = skinnedUnit(3);
    uModel* extra = skinnedUnit(3, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(extra, nullptr);
    plain->mIsRCNEnable = extra->mIsRCNEnable = true;
    struct Case {
        const char* name;
        uModel* unit;
        u16 pass;
        bool tangents;
        u32 setup;        // slot 0x65c's object
        bool palette;     // the palette path's variants were bound
        bool textures;    // the update textures were bound
    };
    const Case cases[] = {
        {"no extra block", plain, 1, false, SLOT_SETUP_A, true, false},
        {"GPU path", extra, 1, false, OBJECT_GPU_SKIN, false, true},
        {"pass-word bit 21", extra, 0x20, false, SLOT_SETUP_A, true, false},
        {"pass-word bit 28", extra, 0x1000, false, SLOT_SETUP_A, true, false},
        {"palette with texture tangents", extra, 1, true, OBJECT_TEXTURE_TANGENT, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.unit->mIsFromTextureCalcTangent = c.tangents;
        beginFrame(0, c.pass);
        for (u32 slot : {BLOCK_MORPH, SLOT_SKIN_POSITION, SLOT_SKIN_NORMAL, SLOT_SKIN_POSITION2}) mDraw.resetSlot(slot);
        c.unit->prepareDraw(mDraw);
        EXPECT_EQ(boundObject(SLOT_SETUP_A), c.setup);
        // The palette path writes the morph block; the GPU path leaves it.
        EXPECT_EQ(slotValue(BLOCK_MORPH) != mDraw.getDefault(BLOCK_MORPH), c.palette);
        EXPECT_EQ(slotValue(SLOT_SKIN_POSITION), c.textures ? c.unit->getSkinTexture(uModel::SKIN_POSITION) : nullptr);
        EXPECT_EQ(slotValue(SLOT_SKIN_NORMAL), c.textures ? c.unit->getSkinTexture(uModel::SKIN_NORMAL) : nullptr);
        endFrame();
    }
    // Viewport 9: only the model with the block does update work, and no
    // model draws its primitives there.
    EXPECT_EQ(plain->getSkinTexture(uModel::SKIN_POSITION), nullptr);
    beginFrame(VIEWPORT_SKIN_UPDATE);
    const u32 branches = branchCount();
    EXPECT_EQ(drawnItems(plain), 0u);
    EXPECT_EQ(branchCount(), branches);
    drawnItems(extra);
    EXPECT_EQ(branchCount(), branches + 2);  // the position and the normal pass
    endFrame();
}

TEST_F(SkinDrawTest, MotionBlurPassesDrawSkinnedModelsUpToTheirDistance) {
    uModel* skinned = skinnedUnit(3);
    ASSERT_NE(skinned, nullptr);
    rModel* cubeModel = loadModel("model\\plain", skinnedCube(0, false));
    ASSERT_NE(cubeModel, nullptr);
    uBaseModel* plain = makeUnit(cubeModel, {makeMaterial(0.5f, 0.5f, 0.5f)});
    plain->setCacheMode(0);
    // The camera stands at z = 5: the models are 5 deep.
    struct Case {
        f32 distance;
        u32 skinnedItems;
    };
    for (const Case& c : {Case{2000.0f, 1}, Case{6.0f, 1}, Case{4.0f, 0}}) {
        SCOPED_TRACE(c.distance);
        skinned->mMotionBlurDist = c.distance;
        beginFrame(0, PASS_VELOCITY | PASS_SCENE);
        EXPECT_EQ(drawnItems(skinned), c.skinnedItems);
        EXPECT_EQ(drawnItems(plain), 0u);
        endFrame();
    }
}

TEST_F(SkinDrawTest, JointAttributeTexturesFollowTheFrameParity) {
    uModel* unit = skinnedUnit(3);
    ASSERT_NE(unit, nullptr);
    unit->findJoint(1)->mShaderAttributes = KxColor{255, 0, 51, 255};
    unit->setShaderAttributes(true);
    beginFrame();
    const u32 first = render().getParity();
    unit->move();
    nDraw::Texture* current = unit->getJointAttributeTexture(first);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getWidth(), 256u);
    unit->prepareDraw(mDraw);
    EXPECT_EQ(boundObject(SLOT_SETUP_B), OBJECT_JOINT_ATTRIBUTES);
    EXPECT_EQ(slotValue(SLOT_JOINT_ATTRIBUTE_TEXTURE), current);
    endFrame();
    beginFrame();
    unit->move();
    ASSERT_NE(unit->getJointAttributeTexture(first ^ 1), nullptr);
    endFrame();
    // Off: this parity's texture goes at once, the other one a frame later.
    unit->setShaderAttributes(false);
    beginFrame();
    const u32 now = render().getParity();
    unit->move();
    EXPECT_EQ(unit->getJointAttributeTexture(now), nullptr);
    EXPECT_NE(unit->getJointAttributeTexture(now ^ 1), nullptr);
    unit->prepareDraw(mDraw);
    EXPECT_EQ(boundObject(SLOT_SETUP_B), SLOT_SETUP_B);
    endFrame();
    beginFrame();
    unit->move();
    EXPECT_EQ(unit->getJointAttributeTexture(now ^ 1), nullptr);
    endFrame();
}

TEST_F(SkinDrawTest, OwnSortPointIsPlacedByTheJointOfTheBoundingRecord) {
    uModel* unit = skinnedUnit(3);
    ASSERT_NE(unit, nullptr);
    rModel::Primitive& prim = unit->getModel()->mpPrimitive[0];
    ASSERT_NE(prim.mpBound, nullptr);
    prim.mpBound->mJoint = 1;
    EXPECT_EQ(&unit->getPrimitiveSortMatrix(prim), &unit->findJoint(1)->mWorldMatrix);
    // A joint index past the joints falls back to the unit's own matrix.
    prim.mpBound->mJoint = 200;
    EXPECT_EQ(&unit->getPrimitiveSortMatrix(prim), &unit->worldMatrix());
}
