#pragma once
// A headless frame with the primitive renderer's first context bound to a
// draw context whose view puts world z on depth -z - 5, one tag group open
// on it: the tests read back the tags and vertices a builder records.
#include <gtest/gtest.h>

#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/HeadlessRender.h"

class PrimitiveContextFixture : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        render().beginFrame();
        for (u32 i = 0; i < 4; ++i) mView.mView[i * 5] = 1.0f;
        mView.mView[14] = 5.0f;
        mDraw.setSlot(cDraw::SLOT_VIEW, &mView, 0);
        mpPrim = mSystem.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mSystem.beginFrame();
        ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }

    sPrimitive mSystem;
    cDraw::ViewConstants mView{};
    cDraw mDraw;
    cPrim* mpPrim = nullptr;
};
