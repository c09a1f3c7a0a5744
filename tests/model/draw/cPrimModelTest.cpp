// Model primitives of a primitive context, driven with a model double that
// holds the primitive records, the vertex and index buffers and the
// material look-up a model offers: material selectors, opacity, the colour
// block, sort positions of the full, camera and depth variants, the model
// camera's save and restore, and the indexed draw of the model's buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/DrawContextFixture.h"

namespace {

// A material of one pass that notes the material selector it began with.
class SelectorMaterial : public nDraw::Material {
public:
    u32 begin(cDraw* draw, u32 selector) override {
        mSelectors.push_back(selector);
        return nDraw::Material::begin(draw, selector);
    }
    u32 getTechniqueId() const override { return DrawContextTest::kTechnique; }
    std::vector<u32> mSelectors;
};

// Two primitives over one quad of clear-quad vertices (indices 0-3, a
// strip): 0 of material 0 with priority byte 9, 1 hidden, of material 1.
class ModelDouble : public rModel {
public:
    ModelDouble(u32 layout, u32 stride, const std::vector<u8>& vertices) {
        static const u16 kIndices[4] = {0, 1, 2, 3};
        mpVertexBuffer = nDraw::allocate<nDraw::VertexBuffer>(u32(vertices.size()), 0u, static_cast<const void*>(vertices.data()));
        mpIndexBuffer = nDraw::allocate<nDraw::IndexBuffer>(u32(sizeof(kIndices)), 0u, static_cast<const void*>(kIndices));
        for (u32 p = 0; p < 2; ++p) {
            rModel::Primitive& primitive = mRecords[p];
            primitive = {};
            primitive.mAttr = p << 12;
            primitive.mFlags = 1;
            primitive.mPriority = 9;
            primitive.mStride = u8(stride);
            primitive.mTopology = u8(4 | (p == 1 ? 0x80 : 0));
            primitive.mVertexFormat = layout;
            primitive.mIndexNum = 4;
        }
        mpPrimitive = mRecords;
        mPrimitiveNum = 2;
    }
    ~ModelDouble() override { mpPrimitive = nullptr; }
    nDraw::Material* getMaterial(u32 slot) override {
        mLookups.push_back(slot);
        return slot < 2 ? &mMaterials[slot] : nullptr;
    }

    rModel::Primitive mRecords[2];
    SelectorMaterial mMaterials[2];
    std::vector<u32> mLookups;
};

class cPrimModelTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        if (HasFatalFailure()) return;
        prepareDraws(mDraw);
        lookAt({0, 0, 10}, {0, 0, 0});
        std::vector<u8> vertices(4 * stride());
        const f32 white[4] = {1, 1, 1, 1};
        fillQuad(vertices.data(), -1, 1, 1, -1, white);
        mModel.emplace(kClearLayout, stride(), vertices);
        mpPrim = mSystem.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mpPrim->setDrawContext(mDraw);
        mpPrim->setupModel(mDraw, &*mModel, KxSphere{}, 0, 0, nullptr);
    }
    void TearDown() override {
        mModel.reset();
        DrawContextTest::TearDown();
    }
    void lookAt(KxVector3 eye, KxVector3 target) {
        KxMatrix44 view, projection;
        view.setLookAtRH(eye, target, {0, 1, 0});
        projection.setPerspectiveFovRH(0.1f, 1000.0f, 1.0f, 1.0f);
        f32 v[16], p[16];
        std::memcpy(v, view.m, sizeof(v));
        std::memcpy(p, projection.m, sizeof(p));
        mDraw.setCamera(v, p, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 10.0f);
    }
    // A primitive drawn at `z` (so at depth 10 - z from the camera).
    cPrim::ModelDraw args(u32 colour, f32 z = 0.0f, u64 state = 0) {
        mWorld = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
        return cPrim::ModelDraw{0, mWorld.data(), colour, 256, state, 0.0f, 1.0f, nullptr};
    }
    const f32* block(u32 slot) const { return static_cast<const f32*>(mDraw.getSlot(slot).mpValue); }
    u32 lastKey() const { return mDraw.getItem(mDraw.getItemCount() - 1)->mKey; }

    sPrimitive mSystem{1u << 16, 1u << 16};
    std::optional<ModelDouble> mModel;
    cPrim* mpPrim = nullptr;
    std::vector<f32> mWorld;
};

TEST_F(cPrimModelTest, AnOpaquePrimitiveIsAnIndexedDrawOfTheModelsBuffers) {
    const u32 before = mDraw.getItemCount();
    mpPrim->drawModelPrimitive(mDraw, args(0xFFFFFFFF));
    ASSERT_EQ(mDraw.getItemCount(), before + 1);
    const nDraw::DrawCommand* command = commandOf(before);
    ASSERT_NE(command->mpVertices, nullptr);
    EXPECT_EQ(command->mpVertices->mpStreams[0], mModel->mpVertexBuffer);
    EXPECT_EQ(command->mpVertices->mpIndices, mModel->mpIndexBuffer);
    EXPECT_EQ(command->mArgs[0], 4u);
    EXPECT_EQ(mModel->mLookups, std::vector<u32>{0});
    EXPECT_EQ(mModel->mMaterials[0].mSelectors, std::vector<u32>{25});
    EXPECT_EQ(mDraw.getState().mPriorityWord & 31, 25u) << "the selector returns to 25";
    EXPECT_EQ(mDraw.getSlot(1680).mWord, boundTo(1680, 1683));
    // The world matrix, transposed.
    ASSERT_NE(block(381), nullptr);
    EXPECT_FLOAT_EQ(block(381)[3], 0.0f);
    // The frame runs the command with every record in frame memory.
    const u32 faults = render().getRecordFaultCount();
    execute(mDraw);
    EXPECT_EQ(render().getRecordFaultCount(), faults);
}

TEST_F(cPrimModelTest, SelectorOpacityColourAndSortPositionFollowTheDrawsArguments) {
    // The material selector picks the scene target the material draws into.
    struct Case {
        u32 colour, intensity;
        u64 state;
        u32 selector, target;
        f32 opacity, red;
        bool byDepth;
    };
    const Case cases[] = {
        // Alpha 200, no flags: translucent, sorted by depth.
        {0xC8FFFFFF, 256, 0, 17, 17, 200.0f / 255.0f, 1.0f, true},
        // Opaque: the owner's priority (0 here) in the main target.
        {0xFFFFFFFF, 256, 0, 25, 12, 1.0f, 1.0f, false},
        // Intensity 512 with colour byte 255: 2.0 in the colour block.
        {0xFFFF80FF, 512, 0, 25, 12, 1.0f, 2.0f, false},
        // High bit 21: the overlay selector, the plain colour, slot 700.
        {0xFFFFFFFF, 512, 1ull << 53, 21, 21, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        mModel->mMaterials[0].mSelectors.clear();
        cPrim::ModelDraw draw = args(c.colour, 2.0f, c.state);
        draw.mIntensity = c.intensity;
        mpPrim->drawModelPrimitive(mDraw, draw);
        ASSERT_EQ(mModel->mMaterials[0].mSelectors.size(), 1u) << c.colour;
        EXPECT_EQ(mModel->mMaterials[0].mSelectors[0], c.selector) << c.colour;
        EXPECT_FLOAT_EQ(mDraw.getOpacity(), c.opacity);
        ASSERT_NE(block(546), nullptr);
        EXPECT_FLOAT_EQ(block(546)[0], c.red) << c.colour;
        const u32 word = mDraw.getState().mSceneWord;
        EXPECT_EQ(word & 31, c.target) << c.colour;
        // Depth 8 from the camera: 0x7FFF000 - 8 x 4096 over the owner bits.
        EXPECT_EQ(word >> 5, c.byDepth ? 0x7FFF000u - 8 * 4096 : 0u) << c.colour;
    }
    EXPECT_FLOAT_EQ(block(700)[0], 2.0f) << "the intensity of the overlay case";
}

TEST_F(cPrimModelTest, TheColourBlockTakesTheFirstThreeOfFourLayerOffsets) {
    // Four texture layers' (u, v) offsets: pair i is (i + 0.25, i + 0.5).
    cPrim::LightList layers{};
    for (u32 i = 0; i < cPrim::LightList::PAIR_NUM; ++i) {
        const f32 uv[2] = {f32(i) + 0.25f, f32(i) + 0.5f};
        std::memcpy(&layers.mValues[2 * i], uv, sizeof(uv));
    }
    layers.mPairs = 4;
    cPrim::ModelDraw draw = args(0xFFFFFFFF);
    draw.mpLights = &layers;
    mpPrim->drawModelPrimitive(mDraw, draw);
    const f32* colour = block(546);
    ASSERT_NE(colour, nullptr);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(colour[23 + 8 * i], f32(i) + 0.25f) << "pair " << i;
        EXPECT_EQ(colour[27 + 8 * i], f32(i) + 0.5f) << "pair " << i;
    }
}

TEST_F(cPrimModelTest, TheModelDepthBiasIsClampedAndMovesTranslucentPrimitives) {
    mpPrim->setupModel(mDraw, &*mModel, KxSphere{}, 0, 0x7FFFFFFF, nullptr);
    EXPECT_EQ(mpPrim->mModelDepthBias, 0x7FFF0000);
    mpPrim->setupModel(mDraw, &*mModel, KxSphere{}, 0, -4096 * 3, nullptr);
    mpPrim->drawModelPrimitive(mDraw, args(0x80FFFFFF, 2.0f));
    EXPECT_EQ(mDraw.getState().mSceneWord >> 5, 0x7FFF000u - 11 * 4096);
}

TEST_F(cPrimModelTest, ALightOverrideWritesItsBlockAndChoosesItsVariant) {
    mpPrim->setModelLightOverride(mDraw, cPrim::LightOverride{3, {0.25f, 0.75f}});
    ASSERT_NE(block(699), nullptr);
    EXPECT_FLOAT_EQ(block(699)[1], 0.75f);
    mpPrim->drawModelPrimitive(mDraw, args(0xFFFFFFFF));
    EXPECT_EQ(mDraw.getSlot(2101).mWord, boundTo(2101, 2104));
    EXPECT_EQ(mModel->mMaterials[0].mSelectors.back(), 17u) << "an override is translucent";
    mpPrim->setModelLightOverride(mDraw, cPrim::LightOverride{});
    mpPrim->drawModelPrimitive(mDraw, args(0xFFFFFFFF));
    EXPECT_EQ(mDraw.getSlot(2101).mWord, 2101u);
}

TEST_F(cPrimModelTest, TheDepthVariantSkipsHiddenPrimitivesAndSortsByThePriorityByte) {
    mDraw.setPassMask(0x8);
    const u32 before = mDraw.getItemCount();
    cPrim::ModelDraw hidden = args(0xFFFFFFFF);
    hidden.mPrimitive = 1;
    mpPrim->drawModelPrimitive(mDraw, hidden);
    EXPECT_EQ(mDraw.getItemCount(), before);
    EXPECT_TRUE(mModel->mLookups.empty());
    mpPrim->drawModelPrimitive(mDraw, args(0xFFFFFFFF));
    EXPECT_EQ(mModel->mLookups, std::vector<u32>{0});
    EXPECT_EQ(mDraw.getState().mSceneWord >> 5, 9u);
    EXPECT_EQ(mDraw.getSlot(1680).mWord, boundTo(1680, 1681));
    mDraw.setPassMask(1);
}

TEST_F(cPrimModelTest, AModelCameraDrawsThroughItsOwnCameraAndGivesTheContextsOneBack) {
    std::vector<f32> view(mDraw.getViewMatrix(), mDraw.getViewMatrix() + 16);
    std::vector<f32> projection(mDraw.getProjectionMatrix(), mDraw.getProjectionMatrix() + 16);
    const cDraw::Rect viewport{0, 0, s32(kSize), s32(kSize)};
    const cPrim::ModelCamera camera{{0, 0, 5, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, 0.5f, 50.0f, 60.0f};
    mpPrim->beginModelCamera(mDraw, &*mModel, KxSphere{}, 0, camera, 7);
    EXPECT_EQ(mpPrim->mModelLightWord, 7u);
    mModel->mMaterials[0].mSelectors.clear();
    mDraw.setSceneTarget(1, false);
    mpPrim->drawModelPrimitiveWithCamera(mDraw, cDraw::Rect{2, 2, 6, 6}, args(0xFFFFFFFF), cPrim::NO_LAYER, false);
    EXPECT_EQ(mDraw.getState().mTargets.mViewports[0][2], 6);
    EXPECT_EQ(mModel->mMaterials[0].mSelectors, std::vector<u32>{23});
    EXPECT_EQ(mDraw.getState().mSceneWord & ~31u, 0x1800000u) << "opaque, no layer";
    mpPrim->endModelCamera(mDraw);
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(mDraw.getViewMatrix()[i], view[i]) << i;
        EXPECT_FLOAT_EQ(mDraw.getProjectionMatrix()[i], projection[i]) << i;
    }
    const s32* restored = mDraw.getState().mTargets.mViewports[0];
    EXPECT_EQ((cDraw::Rect{restored[0], restored[1], restored[2], restored[3]}), viewport);
}

TEST_F(cPrimModelTest, TheCameraVariantSortsByLayerOrByTheWholeDepth) {
    const cPrim::ModelCamera camera{{0, 0, 10, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, 0.5f, 500.0f, 60.0f};
    mpPrim->beginModelCamera(mDraw, &*mModel, KxSphere{}, 0, camera, 0);
    const cDraw::Rect viewport{0, 0, s32(kSize), s32(kSize)};
    mDraw.setSceneTarget(17, false);
    // Translucent with layer 5: the layer bits over 0x220.
    mpPrim->drawModelPrimitiveWithCamera(mDraw, viewport, args(0x80FFFFFF), 5, false);
    EXPECT_EQ(mDraw.getState().mSceneWord >> 17, ~5u << 17 >> 17);
    // Without a layer, by depth: depths 0 and 16 sort apart (all 15 bits kept).
    mpPrim->drawModelPrimitiveWithCamera(mDraw, viewport, args(0x80FFFFFF, 10.0f), cPrim::NO_LAYER, false);
    const u32 atZero = mDraw.getState().mSceneWord;
    mpPrim->drawModelPrimitiveWithCamera(mDraw, viewport, args(0x80FFFFFF, -6.0f), cPrim::NO_LAYER, false);
    const u32 atSixteen = mDraw.getState().mSceneWord;
    EXPECT_GT(atZero, atSixteen) << "nearer draws later";
    EXPECT_EQ(atZero - atSixteen, 16u << 5);
    // A depth and stencil clear after the draw when asked.
    const u32 clears = mDraw.getClearCount();
    mpPrim->drawModelPrimitiveWithCamera(mDraw, viewport, args(0xFFFFFFFF), cPrim::NO_LAYER, true);
    ASSERT_EQ(mDraw.getClearCount(), clears + 1);
    EXPECT_EQ(mDraw.getClear(clears).mFlags, 0x30u);
    mpPrim->endModelCamera(mDraw);
}

}  // namespace
