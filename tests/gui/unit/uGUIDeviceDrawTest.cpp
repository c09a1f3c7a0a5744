// A GUI unit bound to a generated layout, drawn on the headless device with
// the shader package and programs the build writes, and the picture read
// back: the scissor mask's rectangle, a stencil mask nested in it (its
// first use clears the stencil, read back too) and a mask-texture layer
// (which clears the mask texture); textured mask shapes, coloured,
// desaturated and outside-the-layer content; the sampling options.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/instance/cGUIInstRoot.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"

namespace {

using namespace nGuiLayoutFixture;

// Colours as the GUI vertex holds them: bytes R, G, B, A.
constexpr u32 kBlue = 0xFFFF0000;
constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kGreen = 0xFF00FF00;
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr u32 kBlack = 0xFF000000;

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

    // Each byte of two RGBA words within `tolerance`.
    static bool near(u32 a, u32 b, u32 tolerance) {
        for (u32 shift = 0; shift < 32; shift += 8) {
            const s32 d = s32((a >> shift) & 0xFF) - s32((b >> shift) & 0xFF);
            if (d > s32(tolerance) || -d > s32(tolerance)) return false;
        }
        return true;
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
    // The stencil: cleared to 0 inside the scissor by the mask's first use,
    // the reference 1 (B + 1 with B = 0) inside the mask's shape, world
    // 16..24 x 8..24. The device layer's staging copy keeps GL's packing of
    // depth-stencil texels: the depth in bits 8-31, the stencil in bits 0-7.
    // (A depth texture's device resource is its depth-stencil, not its handle.)
    const std::vector<u8> depthStencil = readBack(mpDepth->getDepthStencil(), 0, kWidth * 4, kHeight);
    ASSERT_EQ(depthStencil.size(), size_t(kWidth) * kHeight * 4) << "the depth-stencil target reads back";
    const auto stencilAt = [&](u32 x, u32 y) { return pixelAt(depthStencil, kWidth, x, y) & 0xFF; };
    EXPECT_EQ(stencilAt(17, 9), 1u);
    EXPECT_EQ(stencilAt(23, 23), 1u);
    EXPECT_EQ(stencilAt(10, 16), 0u) << "cleared inside the scissor";
    EXPECT_EQ(stencilAt(30, 4), 0u) << "cleared inside the scissor";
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

TEST_F(GUIDeviceDrawTest, TexturedMaskShapesMaskColouredAndDesaturatedContentInsideAndOutside) {
    ScopedGUI<> gui;
    ASSERT_NE(gui->acquireAlphaMask(), nullptr);
    LoadedLayout loaded(screenLayout());
    ScopedUnit unit;
    ASSERT_TRUE(play(unit.unit, loaded));
    // A mask shape of two texels, transparent then opaque, point sampled
    // over 32 pixels: each layer's left half is out, its right half in.
    const u32 shape[2] = {0x00FFFFFF, 0xFFFFFFFF};
    nDraw::Texture* texture = makeTexture(2, 1, 7, nDraw::kUsageStatic, shape);
    ASSERT_NE(texture, nullptr);
    unit->addInstance(addQuad(unit.unit, nullptr, {0, 0, 64, 32}, kBlue));
    // Left: red inside a kind-3 layer, with blue added by the colour stack.
    cTestGUIQuadInst* inside = addQuad(unit.unit, nullptr, {0, 0, 32, 32}, kRed);
    inside->mMaskKind = 3;
    inside->mMask = {0, 0, 32, 32};
    inside->mPushColour = true;
    inside->mAdd = {0, 0, 1, 0};
    // Right: green outside a kind-7 layer, saturation 0.
    cTestGUIQuadInst* outside = addQuad(unit.unit, nullptr, {32, 0, 64, 32}, kGreen);
    outside->mMaskKind = 7;
    outside->mMask = {32, 0, 64, 32};
    outside->mSaturation = 0.0f;
    for (cTestGUIQuadInst* quad : {inside, outside}) {
        quad->mpMaskTexture = texture;
        quad->mSampler = 2;
        unit->addInstance(quad);
    }
    unit->advanceFrame(1.0f);
    unit->draw(mDraw);
    const std::vector<u8> picture = executeAndRead(mpTarget);
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    // Green's grey: 0.587 of full.
    const u32 grey = 0xFF969696;
    struct Expect {
        u32 x, colour;
        const char* why;
    };
    for (Expect e : {Expect{8, kBlue, "the shape's transparent half masks the content out"},
                     Expect{24, 0xFFFF00FF, "red plus blue inside the layer"},
                     Expect{40, grey, "grey outside the layer"},
                     Expect{56, kBlue, "nothing where the outside layer is opaque"}}) {
        EXPECT_PRED3(near, pixelAt(picture, kWidth, e.x, 16), e.colour, 2u) << e.why << " at " << e.x;
    }
    unit->releaseResource();
    gui->releaseAlphaMask();
    texture->release();
}

TEST_F(GUIDeviceDrawTest, TheSamplingOptionsKeepAnEntrysTexelsInsideItsRectangle) {
    ScopedGUI<> gui;
    LoadedLayout loaded(screenLayout());
    ScopedUnit unit;
    ASSERT_TRUE(play(unit.unit, loaded));
    // Four texels; the layout's entry covers the first two. Each row spans
    // the whole texture over 64 pixels, 16 pixels a texel, point sampled.
    const u32 texels[4] = {kBlack, kWhite, kRed, kGreen};
    rTexture* resource = kxNew<rTexture>();
    resource->setTexture(makeTexture(4, 1, 7, nDraw::kUsageStatic, texels));
    ASSERT_NE(resource->getTexture(), nullptr);
    nGUI::Texture entry{};
    const f32 block[6] = {0.0f, 0.0f, 0.5f, 1.0f, 0.25f, 1.0f};
    std::memcpy(entry.mBlock, block, sizeof(block));
    entry.mpTexture = resource;
    struct Row {
        f32 top;
        u32 sampler;
        bool option;
        u32 colours[4];
        const char* why;
    };
    const Row rows[3] = {{0, 2, false, {kBlack, kWhite, kRed, kGreen}, "option 2490: the whole texture"},
                         {11, 2, true, {kBlack, kWhite, kWhite, kWhite}, "option 2491: clamped to the rectangle"},
                         {22, 3, true, {kBlack, kWhite, kBlack, kWhite}, "option 2492: repeated inside it"}};
    for (const Row& row : rows) {
        cTestGUIQuadInst* quad = addQuad(unit.unit, nullptr, {0, row.top, 64, row.top + 10}, kWhite);
        quad->mpEntry = &entry;
        quad->mSampler = row.sampler;
        quad->mSamplingOption = row.option;
        unit->addInstance(quad);
    }
    unit->advanceFrame(1.0f);
    unit->draw(mDraw);
    const std::vector<u8> picture = executeAndRead(mpTarget);
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    for (const Row& row : rows) {
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(pixelAt(picture, kWidth, 16 * i + 8, u32(row.top) + 5), row.colours[i]) << row.why << ", texel " << i;
        }
    }
    unit->releaseResource();
    kxDelete(resource);
}

}  // namespace
