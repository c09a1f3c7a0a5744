// The texture blend and the pixel scaling on the headless device: what they
// record (the blend's quads, faces, levels and viewports; the scaling's
// passes, sampler and size constants, and the settings that record
// nothing), and their pixels: two constant textures mixed by the package's
// linear blend at every level, and a 2 x 2 checker scaled into exact
// blocks (the pictures are written).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/uPixelScaling.h"
#include "fx/screen/uTextureBlend.h"
#include "render/device/DrawCommand.h"
#include "render/objects/DrawTexture.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/UniformTexture.h"
#include "fx/support/ScreenPictureSupport.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/shader/KxShaderProgram.h"

namespace {

class ScreenCopyUnitTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
    }
    void TearDown() override {
        mUnits.clear();
        for (cResource* r : mResources) sResource::getInstance()->release(r);
        for (nDraw::Texture* t : mTextures) t->release();
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    nDraw::Texture* texture(u32 w, u32 h, u32 levels, u32 arrays, u32 usage, u32 flags, const void* initial = nullptr) {
        nDraw::Texture* t = nDraw::allocate<nDraw::Texture>(w, h, levels, arrays, 7u, usage, flags,
                                                           static_cast<nDraw::Texture*>(nullptr), initial);
        mTextures.push_back(t);
        return t;
    }
    cResource* resourceOf(nDraw::Texture* t) {
        auto* r = kxNew<rRenderTargetTexture>();
        t->addRef();
        r->setTexture(t);
        mResources.push_back(r);
        return r;
    }
    cResource* uniform(u32 rgb) {
        auto* r = kxNew<rTexture>();
        nPictureTest::loadUniformTexture(*r, rgb);
        mResources.push_back(r);
        return r;
    }
    // One frame with the unit's draw; its draw commands in recorded order
    // (those of its branch when it opened one).
    std::vector<const nDraw::DrawCommand*> drawUnit(cUnit& unit) {
        mDraws.clear();
        drawFrameWith([&] {
            const u32 before = mDraw.getItemCount();
            unit.draw(mDraw);
            mRecorded = mDraw.getItemCount() - before;
            collect(mDraw.getItems() + before, mRecorded);
            EXPECT_EQ(mDraw.getStackDepth(), 0u);
        });
        return mDraws;
    }
    void collect(const nDraw::SortItem* items, u32 count) {
        for (u32 i = 0; i < count; ++i) {
            const u32 word = *static_cast<const u32*>(items[i].mpCommand);
            const u32 kind = nDraw::commandKindOf(word);
            if (kind == nDraw::kCommandDraw) mDraws.push_back(static_cast<const nDraw::DrawCommand*>(items[i].mpCommand));
            if (kind == nDraw::kCommandBranch) {
                const auto* branch = static_cast<const nDraw::BranchCommand*>(items[i].mpCommand);
                mBranchNames.push_back(branch->mpName);
                collect(branch->mpItems, branch->mItemCount);
            }
        }
    }
    // The value a recorded draw bound for package slot `slot`, or null.
    static const void* boundValue(const nDraw::DrawCommand& command, u32 slot) {
        const nDraw::ShaderBinding& binding = *command.mpShader;
        for (u32 i = 0; i < binding.mpProgram->mObjectCount; ++i) {
            if ((binding.mpProgram->mpObjects[i] & 0xFFF) == slot) return binding.values()[i];
        }
        return nullptr;
    }
    std::vector<u8> readLevel(nDraw::Texture* t, u32 subresource, u32 w, u32 h) {
        return readBack(t->getHandle(), subresource, w * 4, h);
    }

    std::vector<cResource*> mResources;
    std::vector<nDraw::Texture*> mTextures;
    std::vector<const nDraw::DrawCommand*> mDraws;
    std::vector<std::string> mBranchNames;
    u32 mRecorded = 0;
};

using TextureBlendTest = ScreenCopyUnitTest;
using PixelScalingTest = ScreenCopyUnitTest;

TEST_F(TextureBlendTest, SettingsAndPropertiesInOrder) {
    uTextureBlend unit;
    EXPECT_EQ(unit.getDrawMode(), 1u);
    EXPECT_EQ(unit.mBlendFactor, 0.5f);
    KxPropertyList list;
    unit.buildPropertyList(list);
    const char* names[] = {"mBlendMode", "mBlendFactor", "mpDestTex", "mpSrcTex0", "mpSrcTex1"};
    const u32 first = list.count() - 5;
    for (u32 i = 0; i < 5; ++i) EXPECT_STREQ(list.get(s32(first + i))->mName, names[i]) << i;
}

TEST_F(TextureBlendTest, CubeLevelsAndFacesAnd2DViewports) {
    auto* unit = addUnit<uTextureBlend>();
    nDraw::Texture* cube = texture(64, 64, 3, 6, nDraw::kUsageRenderTarget, nDraw::Texture::kFlagCube);
    ASSERT_EQ(cube->getKind(), u32(nDraw::Texture::kKindCube));
    unit->setDestTex(resourceOf(cube));
    unit->setSrcTex0(resourceOf(texture(8, 8, 1, 6, 0, nDraw::Texture::kFlagCube)));
    unit->setSrcTex1(resourceOf(texture(8, 8, 1, 6, 0, nDraw::Texture::kFlagCube)));
    for (const u32 mode : {0u, 7u}) {
        unit->mBlendMode = mode;
        mBranchNames.clear();
        const auto draws = drawUnit(*unit);
        ASSERT_EQ(draws.size(), 18u) << "mode " << mode;
        EXPECT_EQ(mBranchNames, std::vector<std::string>{"Texture Blend"});
        for (u32 i = 0; i < 18; ++i) {
            const u32 level = i / 6, face = i % 6, size = 64u >> level;
            EXPECT_EQ(draws[i]->mpTargets->mpColour[0], cube->getRenderTargetView(3 * face + level)) << i;
            EXPECT_EQ(draws[i]->mpTargets->mViewports[0][2], s32(size)) << i;
            EXPECT_EQ(draws[i]->mpTargets->mViewports[0][3], s32(size)) << i;
        }
    }
    const KxShaderProgram* cubeProgram = drawUnit(*unit)[0]->mpShader->mpProgram;
    // A 2D source with the cube destination records nothing, not even the branch.
    unit->setSrcTex1(uniform(0x0000FF));
    mBranchNames.clear();
    EXPECT_TRUE(drawUnit(*unit).empty());
    EXPECT_EQ(mRecorded, 0u);
    EXPECT_TRUE(mBranchNames.empty());

    nDraw::Texture* tall = texture(1, 8, 4, 1, nDraw::kUsageRenderTarget, 0);
    unit->setDestTex(resourceOf(tall));
    unit->setSrcTex0(uniform(0xFF0000));
    const auto draws = drawUnit(*unit);
    ASSERT_EQ(draws.size(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[i]->mpTargets->mViewports[0][2], 1) << i;
        EXPECT_EQ(draws[i]->mpTargets->mViewports[0][3], s32(8u >> i)) << i;
        EXPECT_EQ(draws[i]->mpTargets->mpColour[0], tall->getRenderTargetView(i)) << i;
        EXPECT_NE(draws[i]->mpShader->mpProgram, cubeProgram) << "the 2D pass has a program of its own";
    }
    // A destination that is no render target, or any texture missing,
    // records nothing.
    unit->setDestTex(resourceOf(texture(4, 4, 1, 1, 0, 0)));
    EXPECT_TRUE(drawUnit(*unit).empty());
    EXPECT_EQ(mRecorded, 0u);
    unit->setDestTex(resourceOf(tall));
    unit->setSrcTex0(nullptr);
    EXPECT_TRUE(drawUnit(*unit).empty());
    EXPECT_EQ(mRecorded, 0u);
}

TEST_F(TextureBlendTest, TheLinearMixOnEveryLevel) {
    auto* unit = addUnit<uTextureBlend>();
    nDraw::Texture* dest = texture(4, 4, 3, 1, nDraw::kUsageRenderTarget, 0);
    unit->setDestTex(resourceOf(dest));
    unit->setSrcTex0(uniform(0x0000FF));
    unit->setSrcTex1(uniform(0xFF0000));
    unit->mBlendFactor = 0.25f;
    ASSERT_EQ(drawUnit(*unit).size(), 3u);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
    // 255 x 0.75 = 191.25 and 255 x 0.25 = 63.75.
    for (u32 level = 0; level < 3; ++level) {
        const u32 size = 4u >> level;
        const std::vector<u8> texels = readLevel(dest, level, size, size);
        if (level == 0) nScreenPicture::writePicture(texels, size, size, "texture_blend.png");
        for (u32 i = 0; i < size * size; ++i) {
            const u8* p = &texels[i * 4];
            EXPECT_EQ((std::vector<u8>{p[0], p[1], p[2], p[3]}), (std::vector<u8>{191, 0, 64, 255}))
                << "level " << level << " texel " << i;
        }
    }
}

TEST_F(PixelScalingTest, SettingsAndWhatRecordsNothing) {
    auto* unit = addUnit<uPixelScaling>();
    EXPECT_EQ(unit->getDrawMode(), 1u);
    EXPECT_EQ(unit->mDrawPass, 1);
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* names[] = {"mScale", "mFilter", "mDrawPass", "mDrawPriority", "mpTexture", "mpTexture2x", "mpTexture4x"};
    const u32 first = list.count() - 7;
    for (u32 i = 0; i < 7; ++i) EXPECT_STREQ(list.get(s32(first + i))->mName, names[i]) << i;
    // No source: nothing at all.
    EXPECT_TRUE(drawUnit(*unit).empty());
    EXPECT_EQ(mRecorded, 0u);
    unit->setTexture(texture(2, 2, 1, 1, 0, 0));
    unit->setTexture2x(texture(4, 4, 1, 1, nDraw::kUsageRenderTarget, 0));
    unit->setTexture4x(texture(8, 8, 1, 1, nDraw::kUsageRenderTarget, 0));
    struct Case {
        s32 scale, filter;
        u32 draws;
    };
    const Case cases[] = {{-1, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 7, 0}, {0, -1, 0}, {0, 6, 1}, {1, 1, 2}};
    for (const Case& c : cases) {
        unit->mScale = c.scale;
        unit->mFilter = c.filter;
        EXPECT_EQ(drawUnit(*unit).size(), c.draws) << c.scale << "/" << c.filter;
    }
    // A 2x texture that is no render target ends the chain before it.
    unit->setTexture2x(texture(4, 4, 1, 1, 0, 0));
    EXPECT_TRUE(drawUnit(*unit).empty());
}

TEST_F(PixelScalingTest, TheCopysSamplerAndTheVariantsSizes) {
    auto* unit = addUnit<uPixelScaling>();
    nDraw::Texture* source = texture(2, 2, 1, 1, 0, 0);
    nDraw::Texture* twice = texture(4, 4, 1, 1, nDraw::kUsageRenderTarget, 0);
    nDraw::Texture* four = texture(8, 8, 1, 1, nDraw::kUsageRenderTarget, 0);
    unit->setTexture(source);
    unit->setTexture2x(twice);
    unit->setTexture4x(four);
    unit->mFilter = 1;
    auto draws = drawUnit(*unit);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->mpTargets->mpColour[0], twice->getRenderTargetView(0));
    EXPECT_EQ(draws[0]->mpTargets->mViewports[0][2], 4);
    EXPECT_EQ(boundValue(*draws[0], uPixelScaling::SAMPLER), mDraw.getDefault(uPixelScaling::SAMPLER_LINEAR));
    EXPECT_EQ(boundValue(*draws[0], uPixelScaling::SOURCE_TEXTURE), source);
    EXPECT_EQ(mDraw.getSlot(uPixelScaling::SAMPLER).mpValue, mDraw.getDefault(uPixelScaling::SAMPLER))
        << "later copies sample through the slot's own sampler again";
    unit->mScale = 1;
    unit->mFilter = 4;
    draws = drawUnit(*unit);
    ASSERT_EQ(draws.size(), 2u);
    const nDraw::Texture* inputs[2] = {source, twice};
    for (u32 pass = 0; pass < 2; ++pass) {
        const auto* size = static_cast<const f32*>(boundValue(*draws[pass], uPixelScaling::SIZE_BLOCK));
        ASSERT_NE(size, nullptr) << pass;
        const f32 w = f32(inputs[pass]->getWidth());
        EXPECT_EQ(size[0], w) << pass;
        EXPECT_EQ(size[1], w) << pass;
        EXPECT_EQ(size[2], 1.0f / w) << pass;
        EXPECT_EQ(boundValue(*draws[pass], uPixelScaling::SOURCE_TEXTURE), inputs[pass]) << pass;
    }
    EXPECT_EQ(draws[1]->mpTargets->mpColour[0], four->getRenderTargetView(0));
}

TEST_F(PixelScalingTest, ACheckerScalesIntoExactBlocks) {
    const u32 checker[4] = {0xFF0000FFu, 0xFFFFFFFFu, 0xFF00FF00u, 0xFF000000u};
    auto* unit = addUnit<uPixelScaling>();
    unit->setTexture(texture(2, 2, 1, 1, 0, 0, checker));
    nDraw::Texture* twice = texture(4, 4, 1, 1, nDraw::kUsageRenderTarget, 0);
    nDraw::Texture* four = texture(8, 8, 1, 1, nDraw::kUsageRenderTarget, 0);
    unit->setTexture2x(twice);
    unit->setTexture4x(four);
    struct Case {
        s32 scale, filter;
        nDraw::Texture* target;
        u32 block;
    };
    const Case cases[] = {{0, 0, twice, 2}, {1, 0, four, 4}, {0, 2, twice, 2}};
    for (const Case& c : cases) {
        unit->mScale = c.scale;
        unit->mFilter = c.filter;
        ASSERT_FALSE(drawUnit(*unit).empty());
        const u32 size = 2 * c.block;
        const std::vector<u8> texels = readLevel(c.target, 0, size, size);
        if (c.scale == 1) nScreenPicture::writePicture(texels, size, size, "pixel_scaling_4x.png");
        for (u32 y = 0; y < size; ++y) {
            for (u32 x = 0; x < size; ++x) {
                u32 got;
                std::memcpy(&got, &texels[(y * size + x) * 4], 4);
                EXPECT_EQ(got, checker[(y / c.block) * 2 + x / c.block]) << c.filter << ": " << x << "," << y;
            }
        }
    }
}

}  // namespace
