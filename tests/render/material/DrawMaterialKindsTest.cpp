// The material classes: their class records and techniques, the extra
// bindings of the skinned and rigid families, the toon ramp, the outline
// settings, the standard material's scene extension and tangent pass, and
// the subsurface material's textures, kernel and passes.
#include <gtest/gtest.h>

#include "render/material/DrawMaterialKinds.h"
#include "render/material/DrawMaterialSSS.h"
#include "render/material/DrawMaterialStd.h"
#include "render/objects/DrawScene.h"
#include "render/support/DrawContextFixture.h"
#include "render/support/MaterialBlocks.h"

namespace {

using namespace nDraw;
using nMaterialTest::ParameterBlock;

class MaterialKindsTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        prepareDraws(mDraw);
    }
    // A material of `record` with the buffer `slot` of `words` words.
    template <class T>
    T* make(u32 slot = 0, std::vector<f32> words = {}) {
        auto* material = static_cast<T*>(T::DTI.newInstance());
        if (material != nullptr && slot != 0) {
            ParameterBlock block;
            block.addConstants(slot, std::move(words));
            EXPECT_TRUE(block.buildInto(*material));
        }
        return material;
    }
    u32 passIndex() const { return mDraw.getState().mPassWord >> 16; }
};

TEST_F(MaterialKindsTest, EveryClassHasItsRecordParentAndTechnique) {
    struct Case {
        KxDTI* record;
        KxDTI* parent;
        u32 technique;
    };
    const Case cases[] = {
        {&Material::DTI, &Resource::DTI, 0},
        {&MaterialNull::DTI, &Material::DTI, 0x4AF70B74},
        {&MaterialConstant::DTI, &Material::DTI, 0x56870B8B},
        {&MaterialStd::DTI, &Material::DTI, 0x25FCFB86},
        {&MaterialStdEst::DTI, &MaterialStd::DTI, 0xC111EB89},
        {&MaterialStdPN::DTI, &MaterialStd::DTI, 0x9F515B8C},
        {&MaterialStdDM::DTI, &MaterialStd::DTI, 0xE73FAB8E},
        {&MaterialSkin::DTI, &Material::DTI, 0x63B21B7A},
        {&MaterialSkinDecal::DTI, &MaterialSkin::DTI, 0x920F1B7B},
        {&MaterialSkinDecalVC::DTI, &MaterialSkin::DTI, 0xD4D85B7C},
        {&MaterialNonSkin::DTI, &Material::DTI, 3452230582u},
        {&MaterialNonSkinDecal::DTI, &MaterialNonSkin::DTI, 3358624695u},
        {&MaterialNonSkinDecalVC::DTI, &MaterialNonSkin::DTI, 3454102456u},
        {&MaterialToon::DTI, &Material::DTI, 550251449u},
        {&MaterialOutline::DTI, &Material::DTI, 0x90AF1B82},
        {&MaterialSSS::DTI, &Material::DTI, 0xA48A5B88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->getName());
        EXPECT_EQ(c.record->getParent(), c.parent);
        KxObject* made = c.record->newInstance();
        ASSERT_NE(made, nullptr);
        auto* material = static_cast<Material*>(made);
        EXPECT_EQ(material->getTechniqueId(), c.technique);
        EXPECT_EQ(KxDTI::findById(c.record->getId()), c.record);
        Material* copy = material->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getDTI(), c.record);
        copy->release();
        material->release();
    }
}

TEST_F(MaterialKindsTest, SkinnedAndRigidFamiliesBindTheirPassAfterBegin) {
    struct Case {
        KxDTI* record;
        u32 withAlphaTest;
        u32 without;
    };
    const Case cases[] = {{&MaterialSkin::DTI, 3, 2},         {&MaterialSkinDecal::DTI, 1, 0},
                          {&MaterialSkinDecalVC::DTI, 1, 0},  {&MaterialNonSkin::DTI, 1, 0},
                          {&MaterialNonSkinDecal::DTI, 1, 0}, {&MaterialNonSkinDecalVC::DTI, 1, 0},
                          {&MaterialToon::DTI, 1, 0},         {&MaterialStd::DTI, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->getName());
        auto* material = static_cast<Material*>(c.record->newInstance());
        for (bool alphaTest : {false, true}) {
            material->mRenderFlags = alphaTest ? material->mRenderFlags | Material::RF_ALPHA_TEST
                                               : material->mRenderFlags & ~Material::RF_ALPHA_TEST;
            EXPECT_EQ(material->begin(&mDraw, 12), 1u);
            EXPECT_EQ(passIndex(), alphaTest ? c.withAlphaTest : c.without) << alphaTest;
        }
        // Even a begin answering 0 binds the extra pass.
        mDraw.setPassMask(0x40);
        EXPECT_EQ(material->begin(&mDraw, 12), 0u);
        mDraw.setPassMask(1);
        material->release();
    }
}

// The reflective shadow map's scene pass (mask 0x4000 alone) binds the map
// technique at pass 0 for the opaque colour targets, keeping it past the
// families' extra binding, with the default blend and depth states; the
// standard material keeps its own pass 3, other targets and a mask that
// also names another pass kind draw no map.
TEST_F(MaterialKindsTest, TheMapPassBindsTheMapTechniqueForOpaqueTargets) {
    constexpr u32 kMapTechnique = 3184;
    for (KxDTI* record : {&Material::DTI, &MaterialSkin::DTI, &MaterialNonSkin::DTI, &MaterialToon::DTI}) {
        SCOPED_TRACE(record->getName());
        auto* material = static_cast<Material*>(record->newInstance());
        material->mRenderFlags |= Material::RF_ALPHA_TEST;
        mDraw.setPassMask(0x4000);
        EXPECT_TRUE(Material::isReflectiveMapPass(mDraw));
        for (u32 target : {12u, 13u}) {
            EXPECT_EQ(material->begin(&mDraw, target), 1u) << target;
            EXPECT_EQ(mDraw.getState().mTechnique, mDraw.identityOf(kMapTechnique));
            EXPECT_EQ(passIndex(), 0u);
            EXPECT_EQ(mDraw.getState().mFixed.mpBlend, mDraw.getSlot(0x18F).mpValue);
            EXPECT_EQ(mDraw.getState().mFixed.mpDepthStencil, mDraw.getSlot(0x1C3).mpValue);
        }
        EXPECT_EQ(material->begin(&mDraw, 17), 0u) << "translucent surfaces reflect nothing into the map";
        mDraw.setPassMask(0x4000 | 0x104);
        EXPECT_FALSE(Material::isReflectiveMapPass(mDraw));
        material->begin(&mDraw, 12);
        EXPECT_NE(mDraw.getState().mTechnique, mDraw.identityOf(kMapTechnique)) << "the mode binding goes first";
        mDraw.setPassMask(1);
        material->release();
    }
    auto* standard = static_cast<Material*>(MaterialStd::DTI.newInstance());
    mDraw.setPassMask(0x4000);
    EXPECT_EQ(standard->begin(&mDraw, 12), 1u);
    EXPECT_EQ(mDraw.getState().mTechnique, MaterialStd::TECHNIQUE_ID);
    EXPECT_EQ(passIndex(), 3u);
    mDraw.setPassMask(1);
    standard->release();
}

TEST_F(MaterialKindsTest, TheOutlineThicknessIsTheAlphaBeginTests) {
    MaterialOutline* outline = make<MaterialOutline>(0x28E, {1, 1, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(outline->begin(&mDraw, 12), 0u) << "thickness 0 draws nothing";
    outline->setThickness(2);
    outline->setEmphasis(0.5f);
    outline->setBaseColor(KxVector4{0.25f, 0.5f, 0.75f, 9});
    EXPECT_EQ(outline->getThickness(), 2.0f);
    EXPECT_EQ(outline->getEmphasis(), 0.5f);
    const KxVector4 colour = outline->getBaseColor();
    EXPECT_EQ((std::vector<f32>{colour.x, colour.y, colour.z, colour.w}), (std::vector<f32>{0.25f, 0.5f, 0.75f, 2}));
    EXPECT_EQ(outline->begin(&mDraw, 12), 1u);
    outline->release();
    MaterialOutline* bare = make<MaterialOutline>();
    EXPECT_EQ(bare->getThickness(), 0.0f);
    EXPECT_EQ(bare->getBaseColor().w, 1.0f);
    bare->setThickness(3);  // no buffer: nothing happens
    bare->release();
}

TEST_F(MaterialKindsTest, AConstantToonCurveFillsBothRampRows) {
    std::vector<f32> words(24, 0.0f);
    for (u32 i = 0; i < 8; ++i) {
        words[8 + 2 * i] = i == 0 ? 0.0f : 1.0f;  // keys 0, then 1.0 for the rest
        words[9 + 2 * i] = 0.5f;
    }
    MaterialToon* toon = make<MaterialToon>(0x350, words);
    ASSERT_NE(toon->getRampTexture(), nullptr);
    const std::vector<u8> texels = readBack(toon->getRampTexture()->getHandle(), 0, 256 * 4, 2);
    ASSERT_EQ(texels.size(), 256u * 4 * 2);
    EXPECT_EQ(texels, std::vector<u8>(texels.size(), 127));
    toon->bindExtras(&mDraw);
    EXPECT_EQ(mDraw.getSlot(MaterialToon::SLOT_RAMP).mpValue, toon->getRampTexture());
    EXPECT_EQ(mDraw.getSlot(MaterialToon::SLOT_RAMP).mWord, toon->getRampTexture()->mCRC | 0xA9D00000u);
    auto* copy = static_cast<MaterialToon*>(toon->clone());
    EXPECT_NE(copy->getRampTexture(), toon->getRampTexture()) << "a clone has its own ramp";
    EXPECT_EQ(readBack(copy->getRampTexture()->getHandle(), 0, 256 * 4, 2), texels);
    copy->release();
    toon->release();
}

class StandardMaterialTest : public MaterialKindsTest {
protected:
    void SetUp() override {
        MaterialKindsTest::SetUp();
        mScene.mSceneFlags = 0x4000 | 0x100000;
        mScene.mColorTargets[7][0] = mpTarget;
        mScene.mColorTargets[7][1] = mpOther;
        mDraw.setScene(&mScene);
        mDraw.bindDefault(0x595, 0x593);  // the lighting slot names the deferred function
        render().mTangentRendering = true;
        mpMaterial = make<MaterialStdPN>();
        mpMaterial->mOptions = Material::OPT_EXTRA_PASS;
    }
    void TearDown() override {
        render().mTangentRendering = false;
        mDraw.setScene(nullptr);
        mpMaterial->release();
        MaterialKindsTest::TearDown();
    }
    Scene mScene;
    Material* mpMaterial = nullptr;
};

TEST_F(StandardMaterialTest, TheSceneExtensionAndTheTangentPassAddPasses) {
    EXPECT_EQ(mpMaterial->begin(&mDraw, 13), 3u);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_EXTRA_PASSES, 0u);
    EXPECT_EQ(mpMaterial->getTechniqueId(), MaterialStdPN::TECHNIQUE_ID);
    mpMaterial->mOptions = 0;
    mDraw.bindDefault(0x595, 0x593);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 13), 2u) << "no tangent pass without option bit 0";
    mDraw.bindDefault(0x595, 0x595);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 13), 1u) << "the lighting slot must name the deferred function";
    mDraw.bindDefault(0x595, 0x593);
    mScene.mSceneFlags = 0;
    EXPECT_EQ(mpMaterial->begin(&mDraw, 13), 1u) << "no deferred lighting";
}

TEST_F(StandardMaterialTest, TheLightAccumulationCountChoosesTheTargetsBound) {
    for (s32 count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        mScene.mLightAccumulationCount = count;
        mDraw.bindDefault(0x595, 0x593);
        mDraw.setSlot(0x382, nullptr, 0);
        ASSERT_EQ(mpMaterial->begin(&mDraw, 12), 3u);
        EXPECT_EQ(mDraw.getSlot(0x381).mpValue, mpTarget);
        EXPECT_EQ(mDraw.getSlot(0x381).mWord, mpTarget->mCRC | 0x225B6000u);
        EXPECT_EQ(mDraw.getSlot(0x382).mpValue, count == 2 ? mpOther : nullptr);
        const u32 lighting[3] = {0x59B, 0x59C, 0x59D};
        EXPECT_EQ(mDraw.getSlot(0x595).mWord & 0xFFF, lighting[count]);
    }
}

TEST_F(StandardMaterialTest, ATangentOnlyPassDrawsWithPassIndexThree) {
    mDraw.setPassMask(0x4000);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 12), 1u);
    EXPECT_EQ(passIndex(), 3u);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 13), 1u);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 17), 0u);
}

TEST_F(StandardMaterialTest, ExtraPassesDrawIntoTheGBufferAndTangentTargets) {
    mDraw.setBasePriority(100);
    mDraw.setSceneTarget(17, true);
    EXPECT_TRUE(mpMaterial->beginExtraPass(&mDraw, 0));
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 8u);
    EXPECT_EQ(s32(mDraw.getState().mSceneWord) >> 5, -100 - 4096);
    EXPECT_EQ(passIndex(), 2u);
    EXPECT_EQ(mDraw.getState().mFixed.mpDepthStencil, mDraw.getSlot(0x292).mpValue);
    mDraw.setSceneTarget(13, true);
    EXPECT_TRUE(mpMaterial->beginExtraPass(&mDraw, 0));
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 4u);
    EXPECT_EQ(passIndex(), 1u);
    mDraw.setContextFlags(mDraw.getContextFlags() | 0x200);
    EXPECT_FALSE(mpMaterial->beginExtraPass(&mDraw, 0)) << "context bit 9 skips the G-buffer pass";
    EXPECT_TRUE(mpMaterial->beginExtraPass(&mDraw, 1));
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 11u);
    EXPECT_EQ(mDraw.getSlot(0x621).mWord, 0x88F81919u);
    mpMaterial->endExtraPass(&mDraw, 1);
    EXPECT_EQ(mDraw.getSlot(0x621).mWord, 0x621u);
}

class SubsurfaceTest : public MaterialKindsTest {
protected:
    void SetUp() override {
        MaterialKindsTest::SetUp();
        mpMaterial = make<MaterialSSS>(0x2A5, {0, 0, 0, 3, 16, 0, 0, 0});
        mpMaterial->updateAnimation(0);
    }
    void TearDown() override {
        mpMaterial->release();
        MaterialKindsTest::TearDown();
    }
    f32* settings() { return mpMaterial->getConstantData(MaterialSSS::SETTINGS); }
    MaterialSSS* mpMaterial = nullptr;
};

TEST_F(SubsurfaceTest, SettingsMakeTheTexturesAndAnyChangeRemakesThemAll) {
    ASSERT_EQ(mpMaterial->getPassCount(), 3u);
    ASSERT_EQ(mpMaterial->getTextureSize(), 16u);
    Texture* before[3] = {mpMaterial->getLightMaskTexture(), mpMaterial->getPassTexture(0), mpMaterial->getTempTexture()};
    for (Texture* texture : before) {
        ASSERT_NE(texture, nullptr);
        texture->addRef();  // kept, so a new texture cannot take its address
    }
    EXPECT_EQ(mpMaterial->getPassTexture(2)->getWidth(), 16u);
    EXPECT_EQ(mpMaterial->getPassTexture(3), nullptr);
    settings()[3] = 4;
    mpMaterial->updateAnimation(0);
    EXPECT_NE(mpMaterial->getLightMaskTexture(), before[0]);
    EXPECT_NE(mpMaterial->getPassTexture(0), before[1]);
    EXPECT_NE(mpMaterial->getPassTexture(3), nullptr);
    for (Texture* texture : before) texture->release();
    struct Case {
        f32 count, size;
        u32 passes, edge;
        bool textures;
    };
    for (const Case& c : {Case{9, 16, 6, 16, true}, Case{3, 1e9f, 3, 4096, true}, Case{0, 16, 0, 16, false},
                          Case{3, -5, 3, 0, false}, Case{3, 0, 3, 0, false}}) {
        settings()[3] = c.count;
        settings()[4] = c.size;
        mpMaterial->updateAnimation(0);
        EXPECT_EQ(mpMaterial->getPassCount(), c.passes) << c.count;
        EXPECT_EQ(mpMaterial->getTextureSize(), c.edge) << c.size;
        EXPECT_EQ(mpMaterial->getLightMaskTexture() != nullptr, c.textures) << c.count << " " << c.size;
        if (c.edge == 4096) settings()[4] = 16;  // keep the test small
    }
}

TEST_F(SubsurfaceTest, BeginBindsThePassTexturesAndANormalisedKernel) {
    f32 weights[24] = {};
    for (u32 k = 0; k < 6; ++k) {
        weights[4 * k] = f32(k + 1);  // red 1..6, sum 21
        weights[4 * k + 1] = 1.0f;    // green sum 6
    }
    mDraw.setSlot(MaterialSSS::SLOT_KERNEL, weights, MaterialSSS::SLOT_KERNEL);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 12), 3u) << "colour, distortion, irradiance";
    const f32* kernel = static_cast<const f32*>(mDraw.getSlot(MaterialSSS::SLOT_KERNEL).mpValue);
    ASSERT_NE(kernel, weights);
    const f32 red[6] = {1 / 21.0f, 2 / 21.0f, 18 / 21.0f, 0, 0, 0};
    const f32 green[6] = {1 / 6.0f, 1 / 6.0f, 4 / 6.0f, 0, 0, 0};
    for (u32 k = 0; k < 6; ++k) {
        EXPECT_NEAR(kernel[4 * k], red[k], 1e-6f) << k;
        EXPECT_NEAR(kernel[4 * k + 1], green[k], 1e-6f) << k;
        EXPECT_EQ(kernel[4 * k + 2], 0.0f) << "a zero sum writes zeros";
    }
    for (u32 k = 0; k < 6; ++k) {
        const sShader2::Slot& slot = mDraw.getSlot(0x3BF + k);
        EXPECT_EQ(slot.mpValue, mpMaterial->getPassTexture(k)) << k;
        if (k >= 3) {
            EXPECT_EQ(slot.mWord, 0u);
        }
    }
    mDraw.setPassMask(0x104);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 12), 2u) << "the light mask pass";
    settings()[3] = 0;
    mpMaterial->updateAnimation(0);
    mDraw.setPassMask(1);
    EXPECT_EQ(mpMaterial->begin(&mDraw, 12), 0u) << "no passes: not drawn";
}

TEST_F(SubsurfaceTest, ExtraPassesOpenTheirBranchesAndBlurThePassTextures) {
    mDraw.setPassMask(1);
    ASSERT_TRUE(mpMaterial->beginExtraPass(&mDraw, 0));
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], mpMaterial->getDistortionTexture()->getRenderTargetView(0));
    EXPECT_EQ(passIndex(), 2u);
    mpMaterial->endExtraPass(&mDraw, 0);
    ASSERT_TRUE(mpMaterial->beginExtraPass(&mDraw, 1));
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], mpMaterial->getPassTexture(0)->getRenderTargetView(0));
    EXPECT_EQ(passIndex(), 1u);
    mpMaterial->endExtraPass(&mDraw, 1);
    EXPECT_TRUE(mpMaterial->beginExtraPass(&mDraw, 2)) << "later passes repeat the draws";
    std::vector<std::string> names;
    for (u32 i = 0; i < mDraw.mBranchNum; ++i) names.push_back(mDraw.getBranch(i)->mpName);
    EXPECT_EQ(names, (std::vector<std::string>{"SSSLightMaskClear", "SSSDist", "SSSIrradiance"}));
    // A blur step: the second half draws the temp texture into the target.
    mpMaterial->blurNext(&mDraw, mpMaterial->getPassTexture(1), mpMaterial->getPassTexture(0));
    EXPECT_EQ(mDraw.getState().mTechnique, 2776873837u);
    EXPECT_EQ(mDraw.getState().mFallback, 0u);
    EXPECT_EQ(mDraw.getStreamLayout(0), 0xABEE5001u);
    EXPECT_EQ(mDraw.getSlot(0x433).mWord, 0x0450B79Fu);
    EXPECT_EQ(mDraw.getSlot(0x351).mpValue, mpMaterial->getTempTexture());
    EXPECT_EQ(mDraw.getSlot(0x366).mpValue, mpMaterial->getDistortionTexture());
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], mpMaterial->getPassTexture(1)->getRenderTargetView(0));
    mpMaterial->blurFirst(&mDraw, mpMaterial->getPassTexture(0));
    EXPECT_EQ(mDraw.getSlot(0x433).mWord, 0x0F25079Du);
}

}  // namespace
