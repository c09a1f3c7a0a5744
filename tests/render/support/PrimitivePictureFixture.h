#pragma once
// A 64 x 64 colour and depth target on the root package's headless render
// system with a scene and the primitive renderer: units added to the test
// draw one frame inside one primitive group, seen from (0, 0, 2) down -z
// with 90 degrees of view, so world (x, y, 0) lands on pixel
// (32 + 16 x, 32 - 16 y); the frame's RGBA rows are read back. With
// mOrthographic the camera is orthographic over a 4 x 4 view, so every
// world (x, y, z) in front of it lands on that pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "platform/gpu/SwapChain.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"

class PrimitivePictureFixture : public RootPackageRender {
protected:
    static constexpr u32 kSize = 64;
    static constexpr u32 kItems = 1024;
    static constexpr f32 kBackground = 64.0f / 255.0f;  // the viewer's clear colour 0xFF404040

    struct UnitDelete {
        void operator()(cUnit* unit) const { kxDelete(unit); }
    };

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        mPrimitive.emplace(1u << 20, 1u << 18);
        mpTarget = makeTexture(kSize, kSize, 7, nDraw::kUsageRenderTarget);
        mpDepth = makeTexture(kSize, kSize, 15, nDraw::kUsageDepthStencil);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mUnits.clear();
        mPrimitive.reset();
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        if (mpScene != nullptr) kxDelete(mpScene);
        RootPackageRender::TearDown();
    }

    static nDraw::Texture* makeTexture(u32 w, u32 h, u32 format, u32 usage) {
        return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, usage, 0u, static_cast<nDraw::Texture*>(nullptr),
                                               static_cast<const void*>(nullptr));
    }
    // A live unit of class T that the frame draws and the fixture deletes.
    template <class T>
    T* addUnit() {
        T* unit = kxNew<T>();
        unit->setBeFlag(cUnit::BE_ALIVE);
        mUnits.emplace_back(unit);
        return unit;
    }
    // Pixel (x, y) of a read-back frame, red in the low byte.
    static u32 pixel(const std::vector<u8>& rgba, u32 x, u32 y) {
        u32 value;
        std::memcpy(&value, &rgba[(size_t(y) * kSize + x) * 4], 4);
        return value;
    }
    // The frame written as `name` into the test folder (KX_TEST_TMP, else /tmp).
    static void keep(const std::vector<u8>& picture, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string written = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(written, nGpu::Image{kSize, kSize, picture})) << written;
    }
    std::vector<u8> drawFrame() {
        return drawFrameWith([this] {
            for (auto& unit : mUnits) unit->draw(mDraw);
        });
    }
    // Opens a frame of the device and of the primitive renderer whose draw
    // records up to `items` sort items into the fixture's target and depth.
    void beginTargetFrame(u32 items) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mPrimitive->beginFrame();
        mItems.assign(items, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), items);
        mDraw.setViewportNumber(0);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
    }
    // The frame with `draw` in place of the units' draws.
    template <class Draw>
    std::vector<u8> drawFrameWith(Draw&& draw) {
        beginTargetFrame(2 * kItems);
        KxMatrix44 view, projection;
        view.setLookAtRH({0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        if (mOrthographic) projection.setOrthoRH(4.0f, 4.0f, 0.1f, 100.0f);
        else projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
        const f32 clear[4] = {kBackground, kBackground, kBackground, 1.0f};
        mDraw.clear(0x31, clear, 1.0f, 0);
        // A material that culls nothing is current: its cull mode is slot
        // 464, the state of patches and solid primitives.
        if (mMaterialCullsNothing) mDraw.bindDefault(464, 479);
        EXPECT_EQ(primitiveBeginContexts(mDraw, nullptr, 0), 0u);
        draw();
        EXPECT_EQ(primitiveEndContexts(mDraw, nullptr, 0), 0u);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the primitive draw finds its program";
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
    }

    bool mMaterialCullsNothing = false;
    bool mOrthographic = false;
    sScene* mpScene = nullptr;
    std::optional<sPrimitive> mPrimitive;
    std::vector<std::unique_ptr<cUnit, UnitDelete>> mUnits;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};
