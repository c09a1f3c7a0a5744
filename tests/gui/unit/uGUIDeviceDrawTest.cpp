// A GUI unit bound to a generated layout, drawn on the headless device with
// the shader package and programs the build writes, and the picture read
// back: the scissor mask's rectangle, a stencil mask nested in it (its
// first use clears the stencil) and a mask-texture layer (which clears
// the mask texture).
#include <gtest/gtest.h>

#include <vector>

#include "gui/instance/cGUIInstRoot.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/support/RootPackageRender.h"

namespace {

using namespace nGuiLayoutFixture;

// Colours as the GUI vertex holds them: bytes R, G, B, A.
constexpr u32 kBlue = 0xFFFF0000;
constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kGreen = 0xFF00FF00;
constexpr u32 kWhite = 0xFFFFFFFF;

class GUIDeviceDrawTest : public RootPackageRender {
protected:
    static constexpr u32 kWidth = 64;
    static constexpr u32 kHeight = 32;
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpTarget = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget, nullptr);
        mpDepth = makeTexture(kWidth, kHeight, 15, nDraw::kUsageDepthStencil, nullptr);
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        RootPackageRender::TearDown();
    }

    static nDraw::Texture* makeTexture(u32 w, u32 h, u32 format, u32 usage, const void* data) {
        return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, usage, 0u, static_cast<nDraw::Texture*>(nullptr), data);
    }
    // Binds `loaded` to `unit` and plays it; false when no tree was built.
    static bool play(uGUI* unit, const LoadedLayout& loaded) {
        if (!loaded.ok) return false;
        unit->setResource(loaded.layout);
        unit->setPlay(true);
        return unit->getRoot() != nullptr;
    }
    static Layout screenLayout() {
        Layout layout;
        layout.width = kWidth;
        layout.height = kHeight;
        return layout;
    }
    cTestGUIQuadInst* addQuad(uGUI* unit, cGUIInstance* parent, cTestGUIQuadInst::Area area, u32 colour) {
        auto* quad = static_cast<cTestGUIQuadInst*>(unit->createInstance(&cTestGUIQuadInst::DTI));
        quad->mArea = area;
        quad->mColour = colour;
        if (parent != nullptr) parent->addChild(quad);
        return quad;
    }
    // Ends the frame, executing the context's items inline; the RGBA bytes of `texture`.
    std::vector<u8> executeAndRead(nDraw::Texture* texture) {
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "every GUI draw finds its program";
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(texture->getHandle(), 0, texture->getWidth() * 4, texture->getHeight());
    }
    static u32 pixelAt(const std::vector<u8>& bytes, u32 width, u32 x, u32 y) {
        const size_t at = (size_t(y) * width + x) * 4;
        return at + 3 < bytes.size() ? u32(bytes[at]) | u32(bytes[at + 1]) << 8 | u32(bytes[at + 2]) << 16 |
                                           u32(bytes[at + 3]) << 24
                                     : 0;
    }

    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

struct ScopedUnit {
    ScopedUnit() : unit(kxNew<uGUI>()) {}
    ~ScopedUnit() { kxDelete(unit); }
    uGUI* operator->() const { return unit; }
    uGUI* unit;
};

TEST_F(GUIDeviceDrawTest, ScissorStencilAndMaskLayersShapeThePicture) {
    ScopedGUI<> gui;
    nDraw::Texture* mask = gui->acquireAlphaMask();
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->getRenderTargetView(0), nullptr) << "mask layers render into the mask texture";

    Layout layout = screenLayout();
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{10, "frame", "cGUIInstNull", 1, NONE, {floatParam("PosX", 0)}, {}},
        Instance{11, "clip", "cGUIInstScissorMask", NONE, NONE, {floatParam("PosX", 8), vectorParam("Size", {24, 32, 0, 0})},
                 {}},
    };
    LoadedLayout loaded(layout);
    ScopedUnit unit;
    ASSERT_TRUE(play(unit.unit, loaded));
    cGUIInstance* frame = unit->findInstance(10);
    cGUIInstance* clip = unit->findInstance(11);
    ASSERT_NE(clip, nullptr);
    frame->setActive(true);
    clip->setActive(true);
    clip->setPriority(5);
    // Under the frame: the background, then (by priority) the clip (x 8..32)
    // holding green over the whole target (world x 0..64, for the clip
    // moves it by 8). Beside the frame: red through a mask-texture layer
    // shaped 40..56 x 8..24, over x 32..64; blending keeps the background
    // where the layer's alpha is 0.
    addQuad(unit.unit, frame, {0, 0, 64, 32}, kBlue);
    addQuad(unit.unit, clip, {-8, 0, 56, 32}, kGreen);
    // Then white through a stencil mask shaped 8..16 x 8..24 of the clip.
    cTestGUIQuadInst* stencilled = addQuad(unit.unit, clip, {-8, 0, 56, 32}, kWhite);
    stencilled->mMaskKind = 1;
    stencilled->mMask = {8, 8, 16, 24};
    cTestGUIQuadInst* layered = addQuad(unit.unit, nullptr, {32, 0, 64, 32}, kRed);
    layered->mMaskKind = 3;
    layered->mMask = {40, 8, 56, 24};
    unit->addInstance(layered);
    for (u32 i = 0; i < 3; ++i) unit->advanceFrame(1.0f);

    unit->draw(mDraw);
    const std::vector<u8> picture = executeAndRead(mpTarget);
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    struct Expect {
        u32 x, y, colour;
        const char* why;
    };
    for (Expect e : {Expect{2, 16, kBlue, "left of the scissor"}, Expect{9, 16, kGreen, "inside the scissor"},
                     Expect{31, 2, kGreen, "inside the scissor"}, Expect{17, 9, kWhite, "inside the stencil mask"},
                     Expect{23, 23, kWhite, "the stencil mask's far corner"}, Expect{25, 16, kGreen, "past the stencil mask"},
                     Expect{20, 4, kGreen, "above the stencil mask"}, Expect{44, 16, kRed, "inside the mask layer"},
                     Expect{55, 23, kRed, "the mask layer's far corner"}, Expect{44, 28, kBlue, "below the mask layer"},
                     Expect{34, 16, kBlue, "left of the mask layer"}, Expect{60, 16, kBlue, "right of both"}}) {
        EXPECT_EQ(pixelAt(picture, kWidth, e.x, e.y), e.colour) << e.why << " at " << e.x << "," << e.y;
    }
    // The layer cleared the mask texture and wrote its shape into it.
    const std::vector<u8> layer = readBack(mask->getHandle(), 0, mask->getWidth() * 4, mask->getHeight());
    ASSERT_EQ(layer.size(), size_t(mask->getWidth()) * mask->getHeight() * 4);
    EXPECT_EQ(pixelAt(layer, mask->getWidth(), 44, 16), kWhite);
    EXPECT_EQ(pixelAt(layer, mask->getWidth(), 20, 16), 0u);
    EXPECT_EQ(pixelAt(layer, mask->getWidth(), 60, 28), 0u);
    unit->releaseResource();
    gui->releaseAlphaMask();
}

TEST_F(GUIDeviceDrawTest, TheMainTexturesSamplerIsTheOneTheDrawSelects) {
    ScopedGUI<> gui;
    LoadedLayout loaded(screenLayout());
    ScopedUnit unit;
    ASSERT_TRUE(play(unit.unit, loaded));
    // Two texels, black and white, stretched over 32 pixels: point sampling
    // (index 2) keeps them apart, linear (index 0) blends between them.
    const u32 texels[2] = {0xFF000000, 0xFFFFFFFF};
    nDraw::Texture* texture = makeTexture(2, 1, 7, nDraw::kUsageStatic, texels);
    ASSERT_NE(texture, nullptr);
    struct Half {
        f32 left;
        u32 sampler;
    };
    for (Half h : {Half{0, 2}, Half{32, 0}}) {
        cTestGUIQuadInst* quad = addQuad(unit.unit, nullptr, {h.left, 0, h.left + 32, 32}, kWhite);
        quad->mpTexture = texture;
        quad->mSampler = h.sampler;
        unit->addInstance(quad);
    }
    unit->advanceFrame(1.0f);
    unit->draw(mDraw);
    const std::vector<u8> picture = executeAndRead(mpTarget);
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    const auto red = [&](u32 x) { return pixelAt(picture, kWidth, x, 16) & 0xFF; };
    EXPECT_EQ(red(12), 0u) << "point sampling: the black texel";
    EXPECT_EQ(red(20), 255u) << "point sampling: the white texel";
    EXPECT_GT(red(32 + 12), 20u) << "linear sampling blends";
    EXPECT_LT(red(32 + 12), 235u) << "linear sampling blends";
    unit->releaseResource();
    texture->release();
}

}  // namespace
