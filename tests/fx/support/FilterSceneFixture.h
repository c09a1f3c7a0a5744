#pragma once
// A 16 x 16 frame target set (its scene-copy texture and main colour) on
// the root package's headless render system, and a draw context whose
// camera stands at the origin looking down +z with the identity view and
// projection, so world points land on clip space as they are.
#include <gtest/gtest.h>

#include <vector>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/support/RootPackageRender.h"

class FilterSceneTest : public RootPackageRender {
public:
    static constexpr u32 kFilterSide = 16;
    static constexpr u32 kFilterItems = 2048;

protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpColour = makeTarget(kFilterSide, kFilterSide);
        mpCopy = makeTarget(kFilterSide, kFilterSide);
        mScene.mColorTargets[22][0] = mpColour;
        mScene.mResultTextures[22] = mpCopy;
        mScene.mpMainTarget = mpColour;
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mScene.mColorTargets[22][0] = nullptr;
        mScene.mResultTextures[22] = nullptr;
        mScene.mpMainTarget = nullptr;
        for (nDraw::Texture* texture : {mpColour, mpCopy}) {
            if (texture != nullptr) texture->release();
        }
        RootPackageRender::TearDown();
    }
    // A frame of the render system (its command and vertex memory).
    void beginRenderFrame() {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
    }
    // The context's frame begins with its camera over the whole target.
    void beginContext() {
        mItems.assign(kFilterItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), kFilterItems);
        mDraw.setViewportNumber(0);
        mDraw.setRenderTarget(mpColour->getRenderTargetView(0), nullptr, 0);
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, s32(kFilterSide), s32(kFilterSide)}, 1.0f);
    }
    const f32* block(u32 slot) const { return static_cast<const f32*>(mDraw.getSlot(slot).mpValue); }
    u32 valueOf(u32 slot) const { return mDraw.getSlot(slot).mWord & 0xFFF; }

    nDraw::Texture* mpColour = nullptr;
    nDraw::Texture* mpCopy = nullptr;
    nDraw::Scene mScene;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};
