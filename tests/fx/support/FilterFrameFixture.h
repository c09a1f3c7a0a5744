#pragma once
// Filter picture tests over a generated frame: the 16 x 16 frame target set
// of FilterSceneTest with sRGB off (the shaders work on the stored bytes),
// the screen size equal to the frame (the filters' half- and third-size
// textures then match it), a readable depth texture and the copy whose
// size the screen quads use. The frame starts from a picture given by a
// function of the pixel, and the frame after one filter draw is read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "fx/support/FilterSceneFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/QuadrantTexture.h"

// A filter drawn under a viewport's tone-map block (slot 385: encode scale,
// decode scale), set in the context first as the camera system does.
template <class Filter>
class cToneMapped : public Filter {
public:
    f32 mToneMap[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    void draw(cDraw& draw) override {
        draw.setConstants(nFilterSlots::TONE_MAP_BLOCK, mToneMap, 4);
        Filter::draw(draw);
    }
};

class FilterFrameTest : public FilterSceneTest {
public:
    static constexpr u32 kSide = kFilterSide;
    // Bytes R, G, B, A of pixel (x, y).
    using Picture = std::function<u32(u32 x, u32 y)>;
    // An 8-bit target's rounding of a value from 0 to 1.
    static f32 stored(f32 value) { return std::round(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f) / 255.0f; }
    // A bilinear read of `row` (n texels) at texel position x (u x n - 0.5),
    // clamped to the edge texels.
    static f32 bilinear(const std::vector<f32>& row, f32 x) {
        const s32 n = s32(row.size());
        const f32 first = std::floor(x);
        const f32 f = x - first;
        auto texel = [&](s32 i) { return row[size_t(i < 0 ? 0 : i >= n ? n - 1 : i)]; };
        return texel(s32(first)) * (1.0f - f) + texel(s32(first) + 1) * f;
    }


protected:
    void SetUp() override {
        FilterSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mSavedScreen[0] = render().mScreenSize[0];
        mSavedScreen[1] = render().mScreenSize[1];
        mSide = frameSide();
        render().mScreenSize[0] = render().mScreenSize[1] = s32(mSide);
        if (mSide != kFilterSide) {
            // A larger frame and copy than the scene fixture's.
            mpColour->release();
            mpCopy->release();
            mpColour = makeTarget(mSide, mSide);
            mpCopy = makeTarget(mSide, mSide);
            mScene.mColorTargets[22][0] = mScene.mpMainTarget = mpColour;
            mScene.mResultTextures[22] = mpCopy;
        }
        mpDepth = makeTarget(mSide, mSide);
        mScene.mpReadDepth = mpDepth;
        mScene.mResultTextures[nFilterSlots::QUAD_SIZE_INDEX] = mpCopy;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpReadDepth = nullptr;
            mScene.mResultTextures[nFilterSlots::QUAD_SIZE_INDEX] = nullptr;
            if (mpDepth != nullptr) mpDepth->release();
            render().mSRGBEnable = true;
            render().mScreenSize[0] = mSavedScreen[0];
            render().mScreenSize[1] = mSavedScreen[1];
        }
        FilterSceneTest::TearDown();
    }

    // The side of the square frame (and of the screen).
    virtual u32 frameSide() const { return kSide; }

    // One frame: the target made `picture`, then `filter` (a filter or any
    // unit that draws in the scene branch) drawn in a camera
    // branch; the frame's RGBA rows (empty when it could not be drawn).
    std::vector<u8> drawFrame(const Picture& picture, cUnit& filter) {
        std::vector<u32> texels(size_t(mSide) * mSide);
        for (u32 y = 0; y < mSide; ++y) {
            for (u32 x = 0; x < mSide; ++x) texels[size_t(y) * mSide + x] = picture(x, y);
        }
        nDraw::Texture* image = nDraw::allocate<nDraw::Texture>(mSide, mSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                                nPictureTest::kPlainTextureFlags,
                                                                static_cast<nDraw::Texture*>(nullptr),
                                                                static_cast<const void*>(texels.data()));
        if (image == nullptr) return {};
        beginRenderFrame();
        beginContext();
        if (mSide != kFilterSide) {
            const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, s32(mSide), s32(mSide)}, 1.0f);
        }
        drawImage(image);
        mDraw.setScene(&mScene);
        filter.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the filter's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        image->release();
        return readBack(mpColour->getHandle(), 0, mSide * 4, mSide);
    }
    f32 at(const std::vector<u8>& rgba, u32 x, u32 y, u32 k) const {
        return f32(rgba[(size_t(y) * mSide + x) * 4 + k]) / 255.0f;
    }
    void writePicture(const std::vector<u8>& rgba, const char* name) const {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{mSide, mSide, rgba})) << path;
    }
    nDraw::Texture* mpDepth = nullptr;
    u32 mSide = kSide;

private:
    // The picture copied over the frame with the plain offset quad work.
    void drawImage(nDraw::Texture* image) {
        using namespace nFilterSlots;
        mDraw.pushState(false);
        uFilter::setScreenPassStates(mDraw, BLEND_DEFAULT, 0xFFFFFFFFu);
        mDraw.setTexture(SOURCE_TEXTURE, image);
        mDraw.setTechnique(mDraw.identityOf(FILTER_SHADER), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(mSide), s32(mSide)});
        mDraw.drawOffsetScreenQuad(0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        mDraw.popState(false);
    }

    s32 mSavedScreen[2] = {};
};
