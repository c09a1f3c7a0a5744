// Binding materials into a headless draw context: the colour binding's
// states, slots and draw-state words, the target adjustments, every pass
// kind that substitutes a technique, the extra binding of skinned and rigid
// materials, and a frame drawn with the default material.
#include <gtest/gtest.h>

#include <optional>

#include "render/material/DrawMaterial.h"
#include "render/objects/DrawState.h"
#include "render/scene/sScene.h"
#include "render/support/DrawContextFixture.h"
#include "render/support/MaterialBlocks.h"

namespace {

using nDraw::Material;
using nMaterialTest::ParameterBlock;

constexpr u32 kMaterialBlock = 0x222;
constexpr u32 kTechniqueSlotMask = 0xFFF;

// The binding of the classes that add slot 24, with their pass indexes.
class ExtrasMaterial : public Material {
public:
    ExtrasMaterial(u32 alphaPass, u32 plainPass) : Material(0x4AF70B74), mAlphaPass(alphaPass), mPlainPass(plainPass) {}
    void bindExtras(cDraw* draw) override { bindExtrasWithPasses(draw, mAlphaPass, mPlainPass); }
    u32 mAlphaPass;
    u32 mPlainPass;
};

class MaterialBindTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mMaterial.emplace(0x4AF70B74);
        prepareDraws(mDraw);
        std::vector<f32> data(44, 0.5f);
        data[12] = 1.0f;
        mBlock.addConstants(kMaterialBlock, data);
        mBlock.add(Material::KIND_TEXTURE, 0x386, mpTarget, (0xCD06F000u) | mpTarget->mCRC);
        ASSERT_TRUE(mBlock.buildInto(*mMaterial));
    }
    void TearDown() override {
        mMaterial->releaseParameters();
        mMaterial.reset();
        DrawContextTest::TearDown();
    }
    const cDraw::FixedDrawState& state() const { return mDraw.getState(); }
    u32 passIndex() const { return state().mPassWord >> 16; }
    void setAlpha(f32 alpha) {
        KxVector4 colour = mMaterial->getBaseColor();
        colour.w = alpha;
        mMaterial->setBaseColor(colour);
    }

    ParameterBlock mBlock;
    std::optional<Material> mMaterial;
};

TEST_F(MaterialBindTest, TheBaseAlphaDecidesWhetherAnythingIsDrawn) {
    for (const auto& [alpha, passes] : {std::pair{0.0009f, 0u}, std::pair{0.001f, 1u}, std::pair{1.0f, 1u}}) {
        setAlpha(alpha);
        EXPECT_EQ(mMaterial->begin(&mDraw, 12), passes) << alpha;
    }
}

TEST_F(MaterialBindTest, ARequestedTargetOf25OrMoreTakesTheMaterialsDefault) {
    struct Case {
        u32 requested;
        u32 defaultTarget;
        u32 expected;
    };
    for (const Case& c : {Case{25, 12, 12}, Case{31, 12, 12}, Case{25, 7, 7}, Case{3, 7, 3}, Case{24, 12, 24}}) {
        mMaterial->mRenderFlags = (mMaterial->mRenderFlags & ~(31u << 26)) | c.defaultTarget << 26;
        EXPECT_EQ(mMaterial->begin(&mDraw, c.requested), 1u);
        EXPECT_EQ(mDraw.getSceneTargetIndex(), c.expected) << c.requested << " " << c.defaultTarget;
    }
}

TEST_F(MaterialBindTest, TheColourBindingWritesStatesSlotsAndTheDrawId) {
    // Alpha test on, comparison 5, reference 0x80, second bit set; stencil 9.
    mMaterial->mRenderFlags = (mMaterial->mRenderFlags & ~0x3FFFFFu) | 9 | 1u << 8 | 5u << 9 | 1u << 13 | 0x80u << 14;
    mMaterial->setBlendState(Material::DEFAULT_BLEND, KxVector4{1, 0.5f, 2, -1});
    mMaterial->setDrawId(42);
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    EXPECT_EQ(state().mTechnique, 0x4AF70B74u);
    EXPECT_EQ(state().mPassWord, 0x4AF70B74u & kTechniqueSlotMask);
    EXPECT_EQ(state().mFallback, Material::FALLBACK_TECHNIQUE);
    EXPECT_EQ(state().mFixed.mpDepthStencil, mMaterial->getDepthStencilState());
    EXPECT_EQ(state().mFixed.mRasterWord & 0xFF, 9u);
    EXPECT_EQ(state().mFixed.mpBlend, mDraw.getSlot(0x18F).mpValue);
    EXPECT_EQ((std::vector<u8>(state().mFixed.mBlendFactor, state().mFixed.mBlendFactor + 4)),
              (std::vector<u8>{255, 127, 255, 0}));
    EXPECT_EQ(state().mFixed.mpRasterizer, mMaterial->getRasterizerState());
    const u32 alphaFields = 0xFFu << 3 | 0xFFu << 11 | 3u << 19;
    EXPECT_EQ(state().mDrawState & alphaFields, 5u << 3 | 0x80u << 11 | 1u << 19 | 1u << 20);
    EXPECT_EQ(mDraw.getSlot(kMaterialBlock).mpValue, mMaterial->getConstantData(kMaterialBlock));
    EXPECT_EQ(mDraw.getSlot(0x386).mpValue, mpTarget);
    EXPECT_EQ(mDraw.getSlot(0x386).mWord, 0xCD06F000u | mpTarget->mCRC);
    const f32* drawId = static_cast<const f32*>(mDraw.getSlot(0x226).mpValue);
    ASSERT_NE(drawId, nullptr);
    EXPECT_EQ(drawId[0], 42.0f);
    EXPECT_EQ(mDraw.getSlot(955).mpValue, nullptr) << "no scene: no ambient mask";
    EXPECT_EQ(mDraw.getSlot(955).mWord, 0u);
    EXPECT_GE(mMaterial->mRefFrame, sRender::getFrameNumber()) << "stamped as used";
    // Without the draw-id pass bits the block is left alone.
    mDraw.setPassMask(0x10);
    mMaterial->setDrawId(43);
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    EXPECT_EQ(static_cast<const f32*>(mDraw.getSlot(0x226).mpValue)[0], 42.0f);
}

TEST_F(MaterialBindTest, TheColourBindingTakesTheScenesFog) {
    // Without a fog unit the scene writes its neutral fog block: no fog
    // colour and no distance terms, whatever frame memory held before.
    constexpr u32 kFogBlock = 553;
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    const void* withoutScene = mDraw.getSlot(kFogBlock).mpValue;
    sScene* scene = kxNew<sScene>();
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    const f32* fog = static_cast<const f32*>(mDraw.getSlot(kFogBlock).mpValue);
    ASSERT_NE(fog, nullptr);
    EXPECT_NE(static_cast<const void*>(fog), withoutScene) << "the binding wrote a fog block";
    for (u32 word : {0u, 1u, 2u, 17u, 18u, 19u}) EXPECT_EQ(fog[word], 0.0f) << word;
    kxDelete(scene);
}

TEST_F(MaterialBindTest, RebindingOnAnUnchangedContextRewritesNoFixedState) {
    const f32 red[4] = {1, 0, 0, 1};
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, red));
    ASSERT_EQ(state().mFixed.mRasterWord & cDraw::RASTER_REWRITE, 0u);
    ASSERT_EQ(state().mDrawState & 3u, 0u);
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    EXPECT_EQ(state().mFixed.mRasterWord & cDraw::RASTER_REWRITE, 0u);
    EXPECT_EQ(state().mDrawState & 3u, 3u) << "the parameter copy marks the slots every time";
    // A changed stencil reference marks the record again.
    mMaterial->setStencilRef(3);
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    EXPECT_NE(state().mFixed.mRasterWord & cDraw::RASTER_REWRITE, 0u);
}

TEST_F(MaterialBindTest, ColourTargetsAdjustToTranslucencyAndTheDeferredTarget) {
    struct Case {
        const char* what;
        u32 requested;
        f32 opacity;
        bool translucentDefault;
        u32 target;
    };
    const Case cases[] = {{"17 kept by default", 17, 1, true, 17},
                          {"17 moved to 13", 17, 1, false, 13},
                          {"translucent 12 to 17", 12, 0.5f, true, 17},
                          {"translucent 12 to 13", 12, 0.5f, false, 13},
                          {"opaque 12 stays", 12, 1, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mDraw.setOpacity(c.opacity);
        if (c.translucentDefault) {
            mDraw.bindDefault(0x61A, 0x61A);
        } else {
            mDraw.setSlot(0x61A, mpTarget, 0x12345000u | 0x61A);
        }
        EXPECT_EQ(mMaterial->begin(&mDraw, c.requested), 1u);
        EXPECT_EQ(mDraw.getSceneTargetIndex(), c.target);
        if (c.requested == 12 && c.target == 17) {
            EXPECT_EQ(state().mFixed.mpBlend, mDraw.getSlot(0x192).mpValue);
            EXPECT_EQ((std::vector<u8>(state().mFixed.mBlendFactor, state().mFixed.mBlendFactor + 4)),
                      (std::vector<u8>(4, 255)));
        }
    }
}

TEST_F(MaterialBindTest, SubstitutedPassKindsBindTheirTechniques) {
    struct Case {
        const char* what;
        u16 passMask;
        u32 target;
        u32 contextFlags;
        u32 passes;
        u32 technique;
        u32 pass;
    };
    const Case cases[] = {
        {"fixed technique", 0x20, 12, 0, 1, 0x76B01B80, 1},
        {"fixed technique with context bit 10", 0x20, 13, 0x400, 1, 0x76B01B80, 0},
        {"fixed technique elsewhere", 0x20, 5, 0, 0, 0, 0},
        {"depth in 12", 0x208, 12, 0, 1, 0x17E15B90, 0},
        {"depth in 13", 0x8, 13, 0, 1, 0x17E15B90, 1},
        {"depth in 21", 0x200, 21, 0, 1, 0x17E15B90, 1},
        {"depth elsewhere", 0x208, 3, 0, 0, 0, 0},
        {"mode in 12", 0x100, 12, 0, 1, 0x66F2AB79, 1},
        {"mode in 13 with pass bit 2", 0x4, 13, 0, 1, 0x66F2AB79, 2},
        {"mode in 17", 0x100, 17, 0, 1, 0x66F2AB79, 5},
        {"mode elsewhere", 0x100, 3, 0, 0, 0, 0},
        {"no pass kind", 0x40, 12, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mDraw.setTechnique(0, 0);
        mDraw.setPassMask(c.passMask);
        mDraw.setContextFlags((mDraw.getContextFlags() & ~0x400u) | c.contextFlags);
        EXPECT_EQ(mMaterial->begin(&mDraw, c.target), c.passes);
        if (c.passes == 0) continue;
        EXPECT_EQ(state().mTechnique, c.technique);
        EXPECT_EQ(passIndex(), c.pass);
        EXPECT_EQ(state().mFallback, Material::SUBSTITUTE_FALLBACK);
        EXPECT_EQ(mDraw.getSceneTargetIndex(), (c.passMask & 0x104) != 0 ? 6u : c.target);
    }
    // The motion blur's reconstruction marks its velocity pass in the pass flags.
    mDraw.setPassMask(0x20);
    mDraw.setContextFlags(mDraw.getContextFlags() & ~0x400u);
    mDraw.setPassFlags(mDraw.getPassFlags() | cDraw::PASS_VELOCITY_RECONSTRUCT);
    ASSERT_EQ(mMaterial->begin(&mDraw, 12), 1u);
    EXPECT_EQ(state().mTechnique, 0x76B01B80u);
    EXPECT_EQ(passIndex(), 0u);
    mDraw.setPassFlags(mDraw.getPassFlags() & ~cDraw::PASS_VELOCITY_RECONSTRUCT);
}

TEST_F(MaterialBindTest, TheModePassChoosesItsBlendByModeAndTarget) {
    u32 mode[4] = {1, 0, 0, 0};
    mDraw.setSlot(0x269, mode, 0x269);
    mDraw.setPassMask(0x100);  // bit 2 clear: a = 1
    ASSERT_EQ(mMaterial->begin(&mDraw, 13), 1u);
    EXPECT_EQ(state().mFixed.mpBlend, mDraw.getSlot(0x37FF827E).mpValue);
    ASSERT_EQ(mMaterial->begin(&mDraw, 21), 1u);
    EXPECT_EQ(state().mFixed.mpBlend, mDraw.getSlot(0xAABA5280).mpValue);
    // Skipped in 12 and 13 when the block of slot 0x26a says so.
    u32 skip[4] = {1, 0, 0, 0};
    mDraw.setSlot(0x26A, skip, 0x26A);
    EXPECT_EQ(mMaterial->begin(&mDraw, 13), 0u);
    mMaterial->mRenderFlags &= ~Material::RF_MODE_SKIP;
    EXPECT_EQ(mMaterial->begin(&mDraw, 13), 1u);
    // The deferred targets need the object of slot 0x7ca.
    mDraw.setSlot(0x7CA, mpTarget, 0x7CA ^ 0x55555000u);
    EXPECT_EQ(mMaterial->begin(&mDraw, 21), 0u);
}

TEST_F(MaterialBindTest, TheMaskPassMatchesTheStencilReferenceAgainstEnabledChannels) {
    struct Case {
        const char* what;
        f32 enables[4];
        f32 range1[2];
        f32 second;
        u32 passes;
        f32 channels[4];
    };
    const Case cases[] = {
        {"a matching channel", {0, 1, 1, 0}, {0.5f, 0.6f}, 0, 1, {0, 1, 0, 0}},
        {"pass 1 on element 41", {0, 1, 0, 0}, {0.5f, 0.6f}, 1, 1, {0, 1, 0, 0}},
        {"no channel matches", {0, 1, 1, 0}, {0.6f, 0.7f}, 0, 0, {}},
        {"every channel off", {0, 0, 0, 0}, {0.5f, 0.6f}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f32 ranges[44] = {};
        ranges[4] = c.range1[0];
        ranges[5] = c.range1[1];
        ranges[8] = 0.0f;  // channel 2 covers only 0
        ranges[9] = 0.1f;
        ranges[41] = c.second;
        f32 masks[8] = {9, 9, 9, 9, c.enables[0], c.enables[1], c.enables[2], c.enables[3]};
        mDraw.setSlot(0x28C, ranges, 0x28C);
        mDraw.setSlot(0x28D, masks, 0x28D);
        mDraw.setPassMask(0x1000);
        mMaterial->setStencilRef(128);
        EXPECT_EQ(mMaterial->begin(&mDraw, 12), c.passes);
        if (c.passes == 0) continue;
        EXPECT_EQ(state().mTechnique, 0x90AF1B82u);
        EXPECT_EQ(passIndex(), c.second != 0 ? 1u : 0u);
        const f32* written = static_cast<const f32*>(mDraw.getSlot(0x28D).mpValue);
        ASSERT_NE(written, masks);
        EXPECT_EQ((std::vector<f32>(written, written + 8)),
                  (std::vector<f32>{c.channels[0], c.channels[1], c.channels[2], c.channels[3], c.enables[0],
                                    c.enables[1], c.enables[2], c.enables[3]}));
        EXPECT_EQ(state().mFixed.mRasterWord & 0xFF, 128u);
        EXPECT_EQ(state().mFixed.mpDepthStencil, mDraw.getSlot(c.second != 0 ? 0x1C3 : 0x1C6).mpValue);
    }
}

TEST_F(MaterialBindTest, ExtraBindingsTakeThePassOfTheAlphaTest) {
    struct Case {
        const char* what;
        u32 alphaPass, plainPass;
        bool alphaTest;
        f32 opacity;
        u32 pass;
        u32 target;
    };
    const Case cases[] = {{"rigid with the alpha test", 1, 0, true, 0.5f, 1, 12},
                          {"rigid without", 1, 0, false, 1, 0, 12},
                          {"rigid translucent", 1, 0, false, 0.5f, 0, 17},
                          {"skinned with the alpha test", 3, 2, true, 1, 3, 12},
                          {"skinned without", 3, 2, false, 1, 2, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtrasMaterial material(c.alphaPass, c.plainPass);
        if (c.alphaTest) material.mRenderFlags |= Material::RF_ALPHA_TEST;
        mDraw.setOpacity(c.opacity);
        mDraw.setSceneTarget(12, true);
        material.bindExtras(&mDraw);
        EXPECT_EQ(passIndex(), c.pass);
        EXPECT_EQ(mDraw.getSceneTargetIndex(), c.target);
    }
}

TEST_F(MaterialBindTest, TheDefaultMaterialDrawsWithItsGeneratedProgram) {
    const f32 green[4] = {0, 1, 0, 1};
    nDraw::MaterialNull* material = mpShader->getDefaultMaterial();
    mDraw.beginMaterial(material);
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, green));
    mDraw.endMaterial();
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    execute(mDraw);
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(pixels[0], (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixels[kSize * kSize - 1], (Rgba{0, 255, 0, 255}));
}

}  // namespace
