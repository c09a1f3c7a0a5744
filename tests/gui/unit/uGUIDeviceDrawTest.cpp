// A GUI unit bound to a generated layout, drawn on the headless device with
// the shader package and programs the build writes, and the picture read
// back: the GUI shader's programs colour the target, and a mask-texture
// layer clears the mask texture, writes its shape there and masks its quad.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/sShader2.h"
#include "render/support/HeadlessRender.h"

namespace {

using namespace nGuiLayoutFixture;

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// Colours as the GUI vertex holds them: bytes R, G, B, A.
constexpr u32 kBlue = 0xFFFF0000;
constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kWhite = 0xFFFFFFFF;

class GUIDeviceDrawTest : public HeadlessRender {
protected:
    static constexpr u32 kWidth = 64;
    static constexpr u32 kHeight = 32;
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        sRender::setHandshakeLimit(5000);
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        // The tests run in the data folder the build writes.
        kxSetCurrentDirectory(enginePathOf(std::filesystem::current_path().string()).c_str());
        if (!std::filesystem::exists("nativeDX11x64/sa/DX11_64/root.arc")) GTEST_SKIP() << "no root archive";
        mpManager.reset(kxNew<sResource>());
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mpShader.reset(::new (block) sShader2("custom_shaders\\CustomShaderPackage", true));
        ASSERT_NE(mpShader->getPackageSlot(0), nullptr) << "the root package loads at start-up";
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
        mpShader.reset();
        mpManager.reset();
        HeadlessRender::TearDown();
        sRender::setHandshakeLimit(~0u);
    }

    static nDraw::Texture* makeTexture(u32 w, u32 h, u32 format, u32 usage, const void* data) {
        return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, usage, 0u, static_cast<nDraw::Texture*>(nullptr), data);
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

    cCurrentDirectoryScope mScope;
    Owned<sResource> mpManager;
    Owned<sShader2> mpShader;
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

TEST_F(GUIDeviceDrawTest, AMaskLayerShapesTheQuadItMasks) {
    ScopedGUI<> gui;
    nDraw::Texture* mask = gui->acquireAlphaMask();
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->getRenderTargetView(0), nullptr) << "mask layers render into the mask texture";

    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{10, "frame", "cGUIInstNull", NONE, NONE, {floatParam("PosX", 0)}, {}},
    };
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    ScopedUnit unit;
    unit->setResource(loaded.layout);
    ASSERT_NE(unit->getRoot(), nullptr);
    unit->setPlay(true);
    cGUIInstance* frame = unit->findInstance(10);
    ASSERT_NE(frame, nullptr);
    frame->setActive(true);
    // Under the frame: the background; beside it, red through a
    // mask-texture layer shaped 40..56 x 8..24.
    addQuad(unit.unit, frame, {0, 0, 64, 32}, kBlue);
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
    // Where the layer's quad falls outside the mask the masked program
    // answers alpha 0, which only blending keeps off the target.
    for (Expect e : {Expect{2, 16, kBlue, "the background"}, Expect{20, 4, kBlue, "the background"},
                     Expect{44, 16, kRed, "inside the mask layer"}, Expect{54, 22, kRed, "the mask layer's far corner"}}) {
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

}  // namespace
