#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/HeadlessRender.h"

namespace {

struct DrawSetupDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using DrawSetupOwned = std::unique_ptr<T, DrawSetupDeleter>;

// A bound billboard generator and a primitive context whose draw context
// takes command memory, as inside a frame.
class ParticleDrawSetupTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        render().beginFrame();
        mpPrim = mPrimitives.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mPrimitives.beginFrame();
        ASSERT_EQ(mPrimitives.beginContexts(mDraw, nullptr, 0, 1), 0u);
        mPrimitives.beginPrimitive(mDraw, 17, nullptr);
    }
    void TearDown() override {
        mpGenerator.reset();
        if (mpList != nullptr) state().mpResource[rEffectList::SLOT_TEXTURE0] = nullptr;
        mpEffect->setEffectList(nullptr);
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }
    cParticleGeneratorBillboard& bind(nEffectFixture::Block type) {
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.motion = 1;
        entry.common = nEffectFixture::commonBlock(4, 1);
        entry.typeBlock = type;
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock();
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpList.reset(kxNew<rEffectList>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        // The entry names no resources; the test hangs them on itself.
        state().mBindFlags &= ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
        mpGenerator.reset(kxNew<cParticleGeneratorBillboard>());
        EXPECT_TRUE(mpGenerator->cParticleGenerator::bindListEntry(mpEffect.get(), 0, 0));
        mJoint.mWorld = KxMatrix44::identity();
        mJoint.mWorld.m[3][0] = 2.0f, mJoint.mWorld.m[3][1] = 3.0f, mJoint.mWorld.m[3][2] = 4.0f;
        mpGenerator->mpJoint = &mJoint;
        return *mpGenerator;
    }
    rEffectList::EntryState& state() { return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0)); }
    static const f32* floats(const void* block) { return static_cast<const f32*>(block); }

    DrawSetupOwned<sEffect> mpSystem{kxNew<sEffect>()};
    DrawSetupOwned<uEffect> mpEffect{kxNew<uEffect>()};
    DrawSetupOwned<rEffectList> mpList;
    DrawSetupOwned<cParticleGeneratorBillboard> mpGenerator;
    DrawSetupOwned<rEffectList> mpTexture{kxNew<rEffectList>()};  // any resource serves as a texture record's entry
    cEffectJoint mJoint;
    std::vector<uint8_t> mBytes;
    sPrimitive mPrimitives;
    cDraw mDraw;
    cPrim* mpPrim = nullptr;
};

TEST_F(ParticleDrawSetupTest, TheDepthKeyStoresTheColourFilterInTheDrawingThreadsSlot) {
    nEffectFixture::Block type(624);
    type.u32(60, 100).u32(104, 7).f32(108, 0.25f).f32(112, 0.75f).f32(116, 1.5f).f32(120, 2.5f).f32(124, 0.5f);
    cParticleGeneratorBillboard& g = bind(type);
    sGpuParticle::cBillboardContext context(4);
    g.mpGpuContext = &context;
    mDraw.mThreadIndex = 2;
    g.calcDrawDepth(mDraw);
    const sGpuParticle::cThreadSlot& kept = context.getSlot(2);
    EXPECT_EQ(kept.mFilterMode, 7);
    EXPECT_EQ(kept.mFilterFactor0, 0.25f);
    EXPECT_EQ(kept.mFilterFactor1, 0.75f);
    EXPECT_EQ(kept.mFilterWeights[0], 1.5f);
    EXPECT_EQ(kept.mFilterWeights[1], 2.5f);
    EXPECT_EQ(kept.mFilterWeights[2], 0.5f);
    EXPECT_EQ(context.getSlot(1).mFilterFactor1, 1.0f) << "other threads' slots keep their defaults";
    EXPECT_EQ(context.getSlot(1).mFilterWeights[0], 0.2126f);
    // A drawing thread without a slot keeps nothing.
    mDraw.mThreadIndex = 16;
    g.calcDrawDepth(mDraw);
    g.mpGpuContext = nullptr;
}

TEST_F(ParticleDrawSetupTest, TheDrawStateAttachesTheSixConstantsInTheRenderersOrderAndTheLightRecord) {
    nEffectFixture::Block type(624);
    // The constant block at 100: mode 7, low 0.25, high 0.75, then 1.5, 2.5 and word 9.
    type.u32(60, 100).u32(104, 7).f32(108, 0.25f).f32(112, 0.75f).f32(116, 1.5f).f32(120, 2.5f).u32(124, 9).u16(20, 40);
    cParticleGeneratorBillboard& g = bind(type);
    g.mLightValue = 0x55;
    g.mDrawFlags = 2;
    EXPECT_EQ(g.setupDrawState(mDraw, *mpPrim), 40);
    ASSERT_TRUE(mpPrim->mRecordsAttached);
    ASSERT_NE(mpPrim->mpExtraConstants, nullptr);
    const f32* constants = floats(mpPrim->mpExtraConstants);
    EXPECT_EQ(constants[0], 0.25f);
    EXPECT_EQ(constants[1], 0.75f);
    u32 words[2];
    std::memcpy(&words[0], &constants[2], 4);
    std::memcpy(&words[1], &constants[5], 4);
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(constants[3], 1.5f);
    EXPECT_EQ(constants[4], 2.5f);
    EXPECT_EQ(words[1], 9u);
    ASSERT_NE(mpPrim->mpLightRecord, nullptr);
    const f32* light = floats(mpPrim->mpLightRecord);
    EXPECT_EQ(light[0], 2.0f);
    EXPECT_EQ(light[2], 4.0f);
    u32 value;
    std::memcpy(&value, &light[3], 4);
    EXPECT_EQ(value, 0x55u);
}

TEST_F(ParticleDrawSetupTest, TheMaterialTakesTheTexturesAndWritesTheThirdTexturesParametersAndThePointLight) {
    nEffectFixture::Block type(624);
    cParticleGeneratorBillboard& g = bind(type.u32(24, 3u << 8));  // point-light type 3
    g.setupDrawMaterial(*mpPrim);
    EXPECT_EQ(mpPrim->mRecordIndex, 0u) << "no first texture: untextured";
    state().mpResource[rEffectList::SLOT_TEXTURE0] = mpTexture.get();
    state().mpResource[rEffectList::SLOT_TEXTURE0 + 2] = mpTexture.get();
    state().mThirdTexture[0] = 0.5f, state().mThirdTexture[1] = 0.25f, state().mThirdTexture[2] = 5.0f;
    // Offset (1, 0, -1), colour R 255 G 0 B 51, parameters 3 and 4.
    u8 pointLight[28] = {};
    const f32 offset[3] = {1.0f, 0.0f, -1.0f}, parameters[2] = {3.0f, 4.0f};
    const u32 colour = 0xFF | 51u << 16;
    std::memcpy(pointLight, offset, 12);
    std::memcpy(pointLight + 16, &colour, 4);
    std::memcpy(pointLight + 20, parameters, 8);
    g.mpPointLightBlock = pointLight;
    g.setupDrawMaterial(*mpPrim);
    EXPECT_NE(mpPrim->mRecordIndex, 0u);
    EXPECT_EQ(mpPrim->mStaging.mpEntries[0], mpTexture.get());
    EXPECT_EQ(mpPrim->mStaging.mpEntries[1], nullptr);
    EXPECT_EQ(mpPrim->mStaging.mpEntries[2], mpTexture.get());
    EXPECT_TRUE(mpPrim->mSlotsChanged);
    const f32* textureParams = floats(mpPrim->mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS]);
    ASSERT_NE(textureParams, nullptr);
    EXPECT_EQ(textureParams[0], 0.5f);
    EXPECT_EQ(textureParams[1], 0.25f);
    EXPECT_EQ(textureParams[2], 5.0f);
    const f32* light = floats(mpPrim->mpConstantSlots[cPrim::SLOT_POINT_LIGHT]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light[0], 3.0f);
    EXPECT_EQ(light[2], 3.0f);
    EXPECT_FLOAT_EQ(light[4], 1.0f);
    EXPECT_EQ(light[5], 0.0f);
    EXPECT_FLOAT_EQ(light[6], 0.2f);
    EXPECT_EQ(light[8], 3.0f);
    EXPECT_EQ(light[9], 4.0f);
    u32 lightType;
    std::memcpy(&lightType, &light[10], 4);
    EXPECT_EQ(lightType, 1u) << "a point-light type of 3 becomes 1";
    // The texture omit mode takes the first texture alone and no parameters.
    g.mpPointLightBlock = nullptr;
    mpPrim->mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS] = nullptr;
    mpEffect->mMode |= uBaseEffect::MODE_TEXTURE_OMIT;
    g.setupDrawMaterial(*mpPrim);
    EXPECT_EQ(mpPrim->mStaging.mpEntries[2], nullptr);
    EXPECT_EQ(mpPrim->mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS], nullptr);
}

TEST_F(ParticleDrawSetupTest, TheTessellationBlocksCarryTheJointAndTheOwnersProperties) {
    cParticleGeneratorBillboard& g = bind(nEffectFixture::Block(624));
    g.setTessellationHeightBlock(*mpPrim);
    g.setTessellationDisplaceBlock(*mpPrim);
    const f32* height = floats(mpPrim->mpConstantSlots[cPrim::SLOT_TESS_HEIGHT]);
    const f32* displace = floats(mpPrim->mpConstantSlots[cPrim::SLOT_TESS_DISPLACE]);
    ASSERT_NE(height, nullptr);
    ASSERT_NE(displace, nullptr);
    EXPECT_EQ(height[1], 3.0f);
    EXPECT_EQ(height[4], mpEffect->mTessEdgeDivision);
    EXPECT_EQ(height[9], mpEffect->mTessNegativeHeight);
    EXPECT_EQ(height[11], mpEffect->mTessCenter);
    EXPECT_EQ(displace[9], mpEffect->mTessDisplaceRatio);
    EXPECT_EQ(displace[10], mpEffect->mTessSurfaceNormal);
    EXPECT_EQ(displace[11], 0.0f) << "the last word is not written";
}

}  // namespace
