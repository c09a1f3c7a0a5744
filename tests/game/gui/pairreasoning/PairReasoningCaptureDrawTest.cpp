// The still picture's capture drawn headless with the programs the build
// writes: the capture quad puts the scene's colour into the lower left part
// of the capture target (1920 of 2048 columns, 1080 of 2048 rows) and the
// rest becomes opaque black; the colour of an HDR scene's main target,
// which holds it scaled by the tone map's encode word, comes back as it
// shows on screen, and a plain scene colour is copied as it is. The picture
// is opaque whatever alpha the scene's colour holds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "render/support/RootPackageRender.h"

namespace {

class PairReasoningCaptureDrawTest : public RootPackageRender {
protected:
    static constexpr u32 kScene = 32, kCapture = 64;
    static constexpr u32 kItems = 64;
    // The main target's flags of an HDR scene (output encoding 1).
    static constexpr u32 kHDRMainFlags = 0x10D000;
    // The neutral tone map: encode word 0.5, decode word 2.
    static constexpr f32 kToneMap[4] = {0.5f, 2.0f, 1.0f, 1.0f};
    static constexpr u32 kToneMapSlot = 385;
    // What the capture target held before, and what the capture leaves outside its part.
    static constexpr f32 kBoard[4] = {0.0f, 1.0f, 0.0f, 0.5f};
    static constexpr f32 kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpCapture = makeTarget(kCapture, kCapture);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpCapture != nullptr) mpCapture->release();
        RootPackageRender::TearDown();
    }
    // One frame: the scene cleared to `held`, the capture target to a green
    // of alpha 0.5, then the capture; the capture target read back (empty
    // when a draw found no program).
    std::vector<u8> capture(nDraw::Texture& scene, const f32 (&held)[4]) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(scene.getRenderTargetView(0), nullptr, 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kScene), s32(kScene)});
        mDraw.clear(0x1, held, 1.0f, 0);
        mDraw.setRenderTarget(mpCapture->getRenderTargetView(0), nullptr, 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kCapture), s32(kCapture)});
        mDraw.clear(0x1, kBoard, 1.0f, 0);
        mDraw.setConstants(kToneMapSlot, kToneMap, 4, true);
        EXPECT_TRUE(uPairReasoningCtrl::copyScene(mDraw, scene, *mpCapture));
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpCapture->getHandle(), 0, kCapture * 4, kCapture);
        if (!programs) picture.clear();
        return picture;
    }
    static nDraw::Texture* makeScene(u32 flags) {
        return nDraw::allocate<nDraw::Texture>(kScene, kScene, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget), flags,
                                               static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    static std::vector<u32> texel(const std::vector<u8>& picture, u32 x, u32 y) {
        const size_t at = (size_t(y) * kCapture + x) * 4;
        return {picture[at], picture[at + 1], picture[at + 2], picture[at + 3]};
    }
    // The bytes of an opaque colour.
    static std::vector<u32> opaqueBytesOf(const f32 (&colour)[4]) {
        std::vector<u32> bytes;
        for (u32 k = 0; k < 3; ++k) bytes.push_back(u32(std::lround(colour[k] * 255.0f)));
        bytes.push_back(255);
        return bytes;
    }
    static void expectNear(const std::vector<u32>& got, const std::vector<u32>& want, const char* where) {
        for (u32 k = 0; k < 4; ++k) EXPECT_NEAR(f32(got[k]), f32(want[k]), 1.0f) << where << " channel " << k;
    }

    nDraw::Texture* mpCapture = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

TEST_F(PairReasoningCaptureDrawTest, TheCaptureHoldsTheSceneAsItShowsOpaqueInTheLowerLeftPart) {
    // The scene shows (0.2, 0.3, 0.4) where a translucent quad left alpha
    // 0.6; its HDR main target holds half of that colour.
    const f32 shown[4] = {0.2f, 0.3f, 0.4f, 0.6f};
    const f32 halved[4] = {0.1f, 0.15f, 0.2f, 0.6f};
    struct Case {
        const char* name;
        u32 flags;
        const f32 (&held)[4];
    };
    for (const Case& c : {Case{"an HDR main target", kHDRMainFlags, halved}, Case{"a plain colour target", 0u, shown}}) {
        SCOPED_TRACE(c.name);
        nDraw::Texture* scene = makeScene(c.flags);
        ASSERT_NE(scene, nullptr);
        const std::vector<u8> picture = capture(*scene, c.held);
        scene->release();
        if (picture.empty()) FAIL() << "the root package has no program for the capture";
        ASSERT_EQ(picture.size(), size_t(kCapture) * kCapture * 4);
        // The texels whose centres lie in the part: columns 0-59 and rows
        // 30-63 of 64 (33.75 rows from the bottom); rows run from the top.
        constexpr u32 right = 60, top = 30;
        for (const auto& [x, y] : {std::pair{0u, kCapture - 1}, std::pair{right - 1, top}, std::pair{right / 2, (top + kCapture) / 2}})
            expectNear(texel(picture, x, y), opaqueBytesOf(shown), "inside");
        for (const auto& [x, y] : {std::pair{right, top}, std::pair{right - 1, top - 1}, std::pair{kCapture - 1, 0u}})
            expectNear(texel(picture, x, y), opaqueBytesOf(kBlack), "outside");
    }
}

}  // namespace
